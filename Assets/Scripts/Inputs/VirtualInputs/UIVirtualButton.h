#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/Scene/LevelEvent.h"
#include "Engine/UI/UiRectTransform.h"
#include "Engine/UI/UiTouchInput.h"
#include "Engine/UI/UiTouchPointer.h"

#include <string>

namespace hh
{

/// An on-screen button: true when a finger comes down on it, false when that finger lets go, and a click
/// when it lets go still on the button.
class UIVirtualButton : public hh::Component, public hh::IUiTouchHandler
{
public:
    UIVirtualButton() : _pointer(this) {}

    /// The button's area, placed in the screen's safe area; drawn as the circle inside it.
    hh::UiRectTransform containerRect;
    /// The word on the button.
    std::string label;
    /// Raised with true on press and false on release (heading "Output").
    hh::LevelEvent buttonStateOutputEvent;
    hh::LevelEvent buttonClickOutputEvent;

    void OutputButtonStateValue(bool buttonState) { buttonStateOutputEvent.Invoke(buttonState); }
    void OutputButtonClickEvent() { buttonClickOutputEvent.Invoke(); }

    void OnTouches(hh::UiTouchInput& input) override;

    /// Where the button is on the screen this frame (the screen's safe area, at the controls' scale).
    hh::UiRect ScreenRect() const;
    /// The label's text scale this frame: the controls' scale, smaller where the word would reach past
    /// `LabelRoom` of the circle's width.
    float LabelScale() const;
    /// The part of the circle's width the label may take, clear of its rim.
    static constexpr float LabelRoom = 0.8f;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    static hh::UiRect Resolve(const hh::UiRectTransform& rect, const hh::UiTouchInput& input);

    hh::UiTouchPointer _pointer;
};

} // namespace hh
