#include "Apps/handhold/Web/PageStatus.h"

#include "Apps/Sim/FixedFormat.h"
#include "Apps/Sim/SimFrame.h"

#include <iostream>

namespace hh
{

namespace
{
constexpr float ReportSeconds = 0.5f;
} // namespace

void PageStatus::Report(const SimFrame& frame, float frameSeconds)
{
    if (!_announced)
    {
        _announced = true;
        std::cout << "handhold-page: running" << std::endl;
    }
    _elapsed += frameSeconds;
    ++_frames;
    if (_elapsed < ReportSeconds)
    {
        return;
    }
    std::cout << "handhold-page: fps " << FormatFixed(_frames / _elapsed, 1) << " position ["
              << FormatFixed(frame.position.x, 3) << ", " << FormatFixed(frame.position.y, 3) << ", "
              << FormatFixed(frame.position.z, 3) << "] ability " << frame.ability << std::endl;
    _elapsed = 0.0f;
    _frames = 0;
}

} // namespace hh
