/*
 * Turns a finger's position on a rectangle into a stick vector, and draws the ring and handle.
 * While enabled it is registered with the scene's UiTouchInput; each OnTouches updates `_pointer`
 * and then either reports the held position or resets to zero. A held position passes through
 * LocalPoint, ApplySizeDelta and ClampValuesToMagnitude, after which the event and the handle each
 * get their own version of the result. LateUpdate draws from the handle position stored by that
 * path.
 */
#include "Assets/Scripts/Inputs/VirtualInputs/UIVirtualJoystick.h"

#include "Assets/Scripts/Inputs/VirtualInputs/TouchControlsLook.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/UiCanvas.h"

#include <algorithm>

namespace hh
{

namespace
{

/// A local point is relative to the rectangle's pivot with y up, as a stick is read.
hh::Vec2 LocalPoint(hh::Vec2 screenPosition, const hh::UiRect& rect, hh::Vec2 pivot)
{
    // With a 200 by 200 rectangle starting at (100, 500) and pivot (0.5, 0.5), the pivot point is
    // (200, 600), and a touch at (240, 520) gives (40, 80).
    const hh::Vec2 size = rect.Size();
    const hh::Vec2 pivotPoint(rect.min.x + size.x * pivot.x, rect.min.y + size.y * pivot.y);
    return {screenPosition.x - pivotPoint.x, pivotPoint.y - screenPosition.y};
}

} // namespace

void UIVirtualJoystick::OnEnable()
{
    hh::UiTouchInput::Of(GetScene()).AddHandler(*this);
}

void UIVirtualJoystick::OnDisable()
{
    if (hh::UiTouchInput* input = GetScene().FindSystem<hh::UiTouchInput>())
    {
        input->RemoveHandler(*this);
    }
    if (_pointer.IsHeld())
    {
        // Forgets the finger before reporting zero, so listeners are not left with the last
        // deflection and the stick starts unheld when enabled again.
        _pointer = hh::UiTouchPointer(this);
        OnPointerUp();
    }
}

void UIVirtualJoystick::SetupHandle()
{
    if (handleRect)
    {
        handleRect->anchoredPosition = hh::Vec2::Zero();
    }
}

hh::UiRect UIVirtualJoystick::Container(const hh::UiTouchInput& input) const
{
    return containerRect.Scaled(input.LayoutScale()).Resolve(input.Screen().Rect());
}

void UIVirtualJoystick::OnTouches(hh::UiTouchInput& input)
{
    const hh::UiRect container = Container(input);
    const hh::PointerEvents events = _pointer.Update(input, container);
    // Release is tested first, so the zero vector is not followed by a drag position in the same
    // update.
    if (events.released)
    {
        OnPointerUp();
    }
    else if (events.held)
    {
        OnPointerDownOrDrag(events.position, container);
    }
}

void UIVirtualJoystick::OnPointerDownOrDrag(hh::Vec2 screenPosition, const hh::UiRect& container)
{
    const hh::Vec2 local = LocalPoint(screenPosition, container, containerRect.pivot);
    // Clamping comes before the multiplier, so a multiplier above 1 can send vectors longer than
    // 1. The handle uses the value without inversion or multiplier, which keeps it under the
    // finger's direction even when the output is flipped.
    const hh::Vec2 position = ClampValuesToMagnitude(ApplySizeDelta(local, container));
    OutputPointerEventValue(ApplyInversionFilter(position) * magnitudeMultiplier);
    UpdateHandleRectPosition(position * joystickRange);
}

void UIVirtualJoystick::OnPointerUp()
{
    OutputPointerEventValue(hh::Vec2::Zero());
    UpdateHandleRectPosition(hh::Vec2::Zero());
}

hh::Vec2 UIVirtualJoystick::ApplySizeDelta(hh::Vec2 localPoint, const hh::UiRect& container) const
{
    // 2.5 rather than 2: full deflection comes a fifth short of the rim, where a thumb still reaches.
    const hh::Vec2 size = container.Size();
    // Each axis is scaled by its own size: on a 200-pixel side, 80 pixels from the pivot already
    // gives 1, and (40, 80) becomes (0.5, 1). An axis without size yields 0 instead of dividing by
    // zero.
    return {size.x > 0.0f ? localPoint.x / size.x * 2.5f : 0.0f,
            size.y > 0.0f ? localPoint.y / size.y * 2.5f : 0.0f};
}

hh::Vec2 UIVirtualJoystick::ClampValuesToMagnitude(hh::Vec2 position)
{
    // Limits the length rather than each axis, so the direction is kept: (0.5, 1) has squared
    // length 1.25 and becomes about (0.45, 0.89).
    return position.SqrLength() > 1.0f ? position.Normalized() : position;
}

hh::Vec2 UIVirtualJoystick::ApplyInversionFilter(hh::Vec2 position) const
{
    return {invertXOutputValue ? InvertValue(position.x) : position.x,
            invertYOutputValue ? InvertValue(position.y) : position.y};
}

void UIVirtualJoystick::OutputPointerEventValue(hh::Vec2 pointerPosition)
{
    joystickOutputEvent.Invoke(pointerPosition);
}

void UIVirtualJoystick::UpdateHandleRectPosition(hh::Vec2 newPosition)
{
    if (handleRect)
    {
        // The stick's y is up; the screen's is down.
        handleRect->anchoredPosition = hh::Vec2(newPosition.x, -newPosition.y);
    }
}

void UIVirtualJoystick::LateUpdate()
{
    const hh::UiTouchInput* input = GetScene().FindSystem<hh::UiTouchInput>();
    if (input == nullptr || !input->ControlsShown())
    {
        return;
    }
    const hh::UiRect container = Container(*input);
    const float radius = std::min(container.Size().x, container.Size().y) * 0.5f;
    hh::UiCanvas::FilledCircle(container.Center(), radius, TouchControlsLook::Well);
    hh::UiCanvas::Circle(container.Center(), radius, TouchControlsLook::Rim, 3.0f);
    if (handleRect)
    {
        // Resolved against the ring's rectangle rather than the screen, so the handle stays with
        // the stick wherever that is placed.
        const hh::UiRect handle = handleRect->Scaled(input->LayoutScale()).Resolve(container);
        const float handleRadius = std::min(handle.Size().x, handle.Size().y) * 0.5f;
        hh::UiCanvas::FilledCircle(handle.Center(), handleRadius,
                                   _pointer.IsHeld() ? TouchControlsLook::Pressed : TouchControlsLook::Face);
        hh::UiCanvas::Circle(handle.Center(), handleRadius, TouchControlsLook::Rim, 2.0f);
    }
}

} // namespace hh
