#pragma once

#include "Engine/Scene/SceneSystem.h"

#include <vector>

namespace hh
{

class Scene;
class UIButton;

/// Lets a game controller work the on-screen buttons: the navigable buttons that are showing form a ring
/// in the order they appeared; the pad's stick or cross moves the focus through it and its south button
/// (the Jump action) presses the focused one. Touch, mouse and keyboard leave the focus alone, so that a
/// player who taps never sees a highlighted button. A `SceneSystem` after the input system.
class UiFocus : public SceneSystem
{
public:
    /// The scene's focus, added on first use.
    static UiFocus& Of(Scene& scene);

    void Add(UIButton& button);
    void Remove(const UIButton& button);

    /// The focused button, or nullptr when no navigable button shows.
    UIButton* Focused() const;
    /// Whether the focus is drawn: only once the pad has been used, and until another device is.
    bool IsShown() const { return _shown; }
    /// Moves the focus by steps through the ring (down is +1).
    void Move(int steps);
    /// Presses the focused button, if any.
    void Confirm();

    void OnInput(Scene& scene) override;

    /// How far the stick must go before it moves the focus once; it must come back under it before the next.
    static constexpr float StickThreshold = 0.5f;

private:
    std::vector<UIButton*> _buttons;
    std::size_t _focused = 0;
    bool _shown = false;
    bool _stickHeld = false;
    bool _confirmHeld = false;
};

} // namespace hh
