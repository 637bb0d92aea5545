#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/UI/UiPanel.h"

namespace hh
{

class Window;

/// The windowed game's help overlay: lists the keys in the bottom right corner of the safe area while a game
/// is in play, and only then, so that it never lies over the menu, the pause, settings or game-over panel or
/// an ad. It keeps below the tutorial's prompt, with smaller text where the room is short (a small window),
/// and gives way to the prompt where even that does not fit. It is off on a touch screen (whose on-screen
/// controls speak for themselves) and follows the player's "Controls help" setting, which F1 switches and the
/// preferences keep. Draws nothing headless (no UI frame is open there).
class ControlsHelp : public Component
{
public:
    static constexpr std::string_view ToggleKey = "F1";

    explicit ControlsHelp(Window& window);

    /// Whether the help was drawn in the last frame, and where (UI pixels, y down).
    bool IsShown() const { return _shown; }
    const UiRect& ShownRect() const { return _rect; }

    /// The help's text is made smaller to fit the room it has, down to this; with less room it does not show.
    static constexpr float SmallestTextScale = 0.6f;

protected:
    void Update() override;

private:
    bool IsWanted() const;
    bool IsTouchScreen() const;
    bool IsGameInPlay() const;
    UiRect Room(const UiRect& safe) const;
    bool FitInto(const UiRect& room);
    void Toggle();

    Window& _window;
    UiPanel _panel{"Controls"};
    /// Without the settings (a level that has none) F1 switches this instead.
    bool _wanted = true;
    bool _shown = false;
    UiRect _rect;
};

} // namespace hh
