#pragma once

#include "Engine/Scene/SceneSystem.h"

#include <string>
#include <vector>

namespace hh
{

class Scene;

/// The text lines of the debug view's overlay for this frame ("Ability: Climb", "HangWeight 0.75"). Any
/// code adds lines during the frame's updates; the debug view shows them in the render step, and the
/// next frame starts empty (the lines are dropped in its input step), so headless runs keep nothing.
class DebugOverlay : public SceneSystem
{
public:
    /// The scene's overlay, added to the scene if it has none yet.
    static DebugOverlay& Of(Scene& scene);

    /// Adds one line at the bottom. At most `MaxLines` are kept per frame; later ones are dropped.
    void AddLine(std::string line);
    /// Adds "name value" with the value in fixed notation with the given number of decimals.
    void AddValue(const std::string& name, float value, int decimals = 2);
    const std::vector<std::string>& Lines() const { return _lines; }

    static constexpr size_t MaxLines = 64;

    void OnInput(Scene&) override { _lines.clear(); }

private:
    std::vector<std::string> _lines;
};

} // namespace hh
