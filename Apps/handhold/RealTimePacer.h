#pragma once

#include "Engine/Scene/SceneSystem.h"

#include <chrono>

namespace hh
{

/// Holds each frame back until the wall clock has caught up with the game clock, so that a headless run
/// online sends at its real rate: other players see it move at its speed, and the server does not take it
/// for a flood.
class RealTimePacer : public SceneSystem
{
public:
    void OnInput(Scene& scene) override;

private:
    std::chrono::steady_clock::time_point _start;
    bool _started = false;
};

} // namespace hh
