#pragma once

#include "Engine/Scene/SceneSystem.h"

#include <vector>

namespace hh
{

class Scene;
class UIButton;

/// Lets a game controller or the keyboard work the on-screen buttons: the navigable buttons that are
/// showing form a ring in the order they appeared; the pad's stick or cross moves the focus through it and
/// its south button (the Jump action) presses the focused one; on the keyboard Tab and Down step forward,
/// Shift+Tab and Up back, and Enter presses. The keyboard's first menu key only shows the focus where it is.
/// Touch and mouse leave the focus alone and hide it again, so that a player who taps or clicks never sees
/// a highlighted button. A `SceneSystem` after the input system.
class UiFocus : public SceneSystem
{
public:
    /// The scene's focus, added on first use.
    static UiFocus& Of(Scene& scene);

    void Add(UIButton& button);
    void Remove(const UIButton& button);

    /// The focused button, or nullptr when no navigable button shows.
    UIButton* Focused() const;
    /// Whether the focus is drawn: once the pad or a menu key has been used, until another device (or the
    /// mouse, or a finger) is.
    bool IsShown() const { return _shown; }
    /// Moves the focus by steps through the ring (down is +1).
    void Move(int steps);
    /// Presses the focused button, if any.
    void Confirm();

    void OnInput(Scene& scene) override;

    /// How far the stick must go before it moves the focus once; it must come back under it before the next.
    static constexpr float StickThreshold = 0.5f;

private:
    void FollowPad(const class InputSystem& input);
    void FollowKeyboard(const InputSystem& input);

    std::vector<UIButton*> _buttons;
    std::size_t _focused = 0;
    bool _shown = false;
    /// A menu key was pressed since the mouse or a finger was last used.
    bool _keyboardFocus = false;
    bool _stickHeld = false;
    bool _confirmHeld = false;
};

} // namespace hh
