/*
 * Keeps a ring of button pointers and an index into it, and moves or presses through them once per
 * OnInput. The last used device decides the path: the pad acts at once, while the keyboard must
 * first reveal the focus. Buttons add and remove themselves as they are enabled and disabled.
 */
#include "Engine/UI/UiFocus.h"

#include "Engine/Input/InputSystem.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/UIButton.h"

#include <algorithm>
#include <cmath>

namespace hh
{

UiFocus& UiFocus::Of(Scene& scene)
{
    if (UiFocus* existing = scene.FindSystem<UiFocus>())
    {
        return *existing;
    }
    return scene.AddSystem<UiFocus>();
}

void UiFocus::Add(UIButton& button)
{
    // The pointer isn't owned, so the button must be removed before it is destroyed.
    _buttons.push_back(&button);
}

void UiFocus::Remove(const UIButton& button)
{
    const auto found = std::find(_buttons.begin(), _buttons.end(), &button);
    if (found == _buttons.end())
    {
        return;
    }
    const auto index = static_cast<std::size_t>(found - _buttons.begin());
    _buttons.erase(found);
    // Removing button 0 while 2 is focused makes the index 1, still the same button. Removing the
    // focused one passes the focus to its successor.
    if (index < _focused)
    {
        --_focused;
    }
}

UIButton* UiFocus::Focused() const
{
    // The index may point past the end after the last button goes, so it is clamped on reading.
    return _buttons.empty() ? nullptr : _buttons[std::min(_focused, _buttons.size() - 1)];
}

void UiFocus::Move(int steps)
{
    if (_buttons.empty())
    {
        return;
    }
    const auto count = static_cast<long long>(_buttons.size());
    const long long current = static_cast<long long>(std::min(_focused, _buttons.size() - 1));
    // The second modulo wraps negative steps: from 0 by -1 in a ring of 3 gives 2.
    _focused = static_cast<std::size_t>(((current + steps) % count + count) % count);
}

void UiFocus::Confirm()
{
    if (UIButton* button = Focused())
    {
        button->Click();
    }
}

void UiFocus::OnInput(Scene& scene)
{
    const InputSystem* input = InputSystem::Of(scene);
    if (input == nullptr)
    {
        _shown = false;
        return;
    }
    if (input->LastUsedDevice() == InputDevice::Gamepad)
    {
        _shown = true;
        FollowPad(*input);
        return;
    }
    FollowKeyboard(*input);
}

void UiFocus::FollowKeyboard(const InputSystem& input)
{
    const bool pointerUsed = std::any_of(input.Touches().begin(), input.Touches().end(),
                                         [](const Touch& touch) { return touch.phase == TouchPhase::Began; });
    const MenuKeys& keys = input.MenuKeysPressed();
    // Read before both flags change, so the key that reveals the focus neither moves nor confirms.
    const bool wasShown = _shown && _keyboardFocus;
    _keyboardFocus = !pointerUsed && (_keyboardFocus || keys.Any());
    _shown = _keyboardFocus && input.LastUsedDevice() == InputDevice::KeyboardMouse;
    if (!_shown || !wasShown)
    {
        return;
    }
    // Moving first means a confirm in the same frame presses the newly focused button.
    Move(keys.steps);
    if (keys.confirm)
    {
        Confirm();
    }
}

void UiFocus::FollowPad(const InputSystem& input)
{
    const float vertical = input.Actions().Stick(InputAction::Move).y;
    const bool stickOut = std::abs(vertical) >= StickThreshold;
    // Only the crossing of the threshold counts; a stick held out moves one step.
    if (stickOut && !_stickHeld)
    {
        // Up on the stick is towards the top of the screen: the previous button.
        Move(vertical > 0.0f ? -1 : 1);
    }
    _stickHeld = stickOut;
    const bool confirm = input.Actions().IsPressed(InputAction::Jump);
    // Confirms on the press, not again while the button stays down.
    if (confirm && !_confirmHeld)
    {
        Confirm();
    }
    _confirmHeld = confirm;
}

} // namespace hh
