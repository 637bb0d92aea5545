/*
 * Turns touches on a rectangle into press, release and click events, and draws the button. While
 * enabled it is registered with the scene's UiTouchInput; OnTouches feeds `_pointer`, whose held
 * state also picks the face colour in LateUpdate. Touch handling, drawing and label fitting share
 * Resolve, so they agree on where the button is.
 */
#include "Assets/Scripts/Inputs/VirtualInputs/UIVirtualButton.h"

#include "Assets/Scripts/Inputs/VirtualInputs/TouchControlsLook.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/UiCanvas.h"

#include <algorithm>

namespace hh
{
namespace
{

/// The label's text scale on the desktop window's layout (a 110-pixel button).
constexpr float WrittenLabelScale = 1.6f;

} // namespace

hh::UiRect UIVirtualButton::Resolve(const hh::UiRectTransform& rect, const hh::UiTouchInput& input)
{
    return rect.Scaled(input.LayoutScale()).Resolve(input.Screen().Rect());
}

hh::UiRect UIVirtualButton::ScreenRect() const
{
    return Resolve(containerRect, hh::UiTouchInput::Of(GetScene()));
}

float UIVirtualButton::LabelScale() const
{
    const hh::UiTouchInput& input = hh::UiTouchInput::Of(GetScene());
    const hh::UiRect rect = Resolve(containerRect, input);
    const float scale = WrittenLabelScale * input.LayoutScale();
    const float width = hh::UiCanvas::TextSize(label, scale).x;
    const float room = std::min(rect.Size().x, rect.Size().y) * LabelRoom;
    // Shrinks in proportion to the overshoot. On a 110-pixel button at layout scale 1 the room is
    // 88, so a word measuring 100 at scale 1.6 is drawn at 1.6 * 88 / 100 = 1.408.
    return width > room ? scale * room / width : scale;
}

void UIVirtualButton::OnEnable()
{
    hh::UiTouchInput::Of(GetScene()).AddHandler(*this);
}

void UIVirtualButton::OnDisable()
{
    if (hh::UiTouchInput* input = GetScene().FindSystem<hh::UiTouchInput>())
    {
        input->RemoveHandler(*this);
    }
    // A button switched off under a finger must not leave its action held.
    if (_pointer.IsHeld())
    {
        // A fresh pointer forgets the finger, so the button is not still held when enabled again.
        // Only the release goes out, without a click.
        _pointer = hh::UiTouchPointer(this);
        OutputButtonStateValue(false);
    }
}

void UIVirtualButton::OnTouches(hh::UiTouchInput& input)
{
    const hh::PointerEvents events = _pointer.Update(input, Resolve(containerRect, input));
    // These are separate checks because one update may report several events; they go out as true,
    // false, then click.
    if (events.pressed)
    {
        OutputButtonStateValue(true);
    }
    if (events.released)
    {
        OutputButtonStateValue(false);
    }
    if (events.clicked)
    {
        OutputButtonClickEvent();
    }
}

void UIVirtualButton::LateUpdate()
{
    const hh::UiTouchInput* input = GetScene().FindSystem<hh::UiTouchInput>();
    if (input == nullptr || !input->ControlsShown())
    {
        return;
    }
    const hh::UiRect rect = Resolve(containerRect, *input);
    const float radius = std::min(rect.Size().x, rect.Size().y) * 0.5f;
    hh::UiCanvas::FilledCircle(rect.Center(), radius,
                               _pointer.IsHeld() ? TouchControlsLook::Pressed : TouchControlsLook::Face);
    hh::UiCanvas::Circle(rect.Center(), radius, TouchControlsLook::Rim, 2.0f);
    hh::UiCanvas::TextCentered(rect.Center(), label, TouchControlsLook::Label, LabelScale());
}

} // namespace hh
