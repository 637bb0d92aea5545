#pragma once

#include "Engine/Scene/LevelEvent.h"
#include "Engine/UI/UIElement.h"
#include "Engine/UI/UiPointer.h"
#include "Engine/UI/UiTouchInput.h"
#include "Engine/UI/UiTouchPointer.h"

#include <string>

namespace hh
{

/// A button of a panel: a click (a press and release on it) with the mouse or a finger, or the controller's
/// confirm while it has the focus, raises `onClick`. While its object is active it is drawn, takes part in
/// the controller's focus when `navigable`, and gets the first pick of the fingers, ahead of the on-screen
/// controls beneath it.
class UIButton : public UIElement, public IUiTouchHandler
{
public:
    UIButton() : _finger(this) {}

    std::string label;
    /// Reached by the controller's focus (the HUD's own corner buttons are not: the pad plays the game
    /// there).
    bool navigable = true;
    LevelEvent onClick;

    /// Raises `onClick`, as a click does.
    void Click();
    /// Whether the controller's focus is on this button and shown.
    bool HasFocus() const;

    void OnTouches(UiTouchInput& input) override;
    bool ReceiveMessage(std::string_view operation, const Message& message) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    UiTouchPointer _finger;
    UiPointer _mouse;
    /// A click already raised this frame: the mouse standing in for a finger must not click twice.
    bool _clickedThisFrame = false;
};

} // namespace hh
