/*
 * Adds up frame times and frame counts, and once enough time has passed prints a report to
 * standard output and starts counting afresh. The button line comes before the frame-rate line and
 * is left out while its text stays the same.
 */
#include "Apps/handhold/Web/PageStatus.h"

#include "Apps/Sim/SimFrame.h"
#include "Engine/Core/FixedFormat.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/UIButton.h"

#include <iostream>

namespace hh
{

namespace
{
constexpr float ReportSeconds = 0.5f;
} // namespace

void PageStatus::Report(Scene& scene, const SimFrame& frame, float frameSeconds)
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
    ReportButtons(scene);
    // The early return above keeps _elapsed at 0.5 or more here, so the division is never by zero:
    // four frames of 0.125 s give 4 / 0.5 = 8.0.
    std::cout << "handhold-page: fps " << FormatFixed(_frames / _elapsed, 1) << " position ["
              << FormatFixed(frame.position.x, 3) << ", " << FormatFixed(frame.position.y, 3) << ", "
              << FormatFixed(frame.position.z, 3) << "] ability " << frame.ability << std::endl;
    _elapsed = 0.0f;
    _frames = 0;
}

void PageStatus::ReportButtons(Scene& scene)
{
    std::string buttons;
    for (const GameObject* root : scene.RootObjects())
    {
        for (const UIButton* button : root->GetComponentsInChildren<UIButton>())
        {
            const Vec2 centre = button->ScreenRect().Center();
            buttons += (buttons.empty() ? "" : ", ") + button->label + " [" + FormatFixed(centre.x, 1) +
                       ", " + FormatFixed(centre.y, 1) + "]";
        }
    }
    // The text holds positions too, so a button that only moved is reported again.
    if (buttons != _lastButtons)
    {
        _lastButtons = buttons;
        std::cout << "handhold-page: buttons " << buttons << std::endl;
    }
}

} // namespace hh
