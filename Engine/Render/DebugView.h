#pragma once

#include "Engine/Core/Vec2.h"
#include "Engine/UI/UiPanel.h"

#include <string>
#include <string_view>
#include <vector>

namespace hh
{

class Renderer;
class Scene;

/// The development-only debug view, toggled with `ToggleKey`. While shown, each frame it draws the scene's
/// debug-draw records (lines, wire spheres, and text labels at their world points) and an overlay panel in
/// the top-left corner of the safe area: the frame time first, then the lines that code added to the
/// scene's `DebugOverlay` during the frame (current ability, climbing state), then the watched animation
/// parameters of the watched character ("HangWeight 0.75").
class DebugView
{
public:
    /// SDL's name of the key that shows and hides the view.
    static constexpr std::string_view ToggleKey = "F3";

    DebugView();

    /// The character whose animation parameters the overlay lists: the first active object with this tag
    /// (its animation controller may sit on a child).
    std::string watchedTag = "Player";
    /// Its float parameters listed, in this order; those its controller lacks are left out.
    std::vector<std::string> watchedParameters = {"HangWeight", "Horizontal", "Vertical"};

    bool IsVisible() const { return _visible; }
    void SetVisible(bool visible) { _visible = visible; }
    void Toggle() { _visible = !_visible; }

    /// Adds the debug records to the renderer's frame and the labels and overlay to the open UI frame.
    /// frameSeconds: real duration of the last frame. Does nothing while hidden.
    void Draw(Scene& scene, Renderer& renderer, Vec2 screenSize, float frameSeconds);

    /// The overlay's lines for this frame, in the order shown.
    std::vector<UiLabel> OverlayLines(const Scene& scene, float frameSeconds) const;

private:
    void DrawRecords(Scene& scene, Renderer& renderer, Vec2 screenSize) const;
    void DrawOverlay(Scene& scene, float frameSeconds);

    UiPanel _overlay;
    bool _visible = false;
};

} // namespace hh
