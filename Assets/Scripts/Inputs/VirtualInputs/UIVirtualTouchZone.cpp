/*
 * Turns the scene's touches into look deltas. Each update takes the first unowned touch inside the
 * zone, and its phase decides what is sent. lastTouchPosition links one frame's delta to the next,
 * while _lastOutput lets the closing zero go out once.
 */
#include "Assets/Scripts/Inputs/VirtualInputs/UIVirtualTouchZone.h"

#include "Engine/Scene/Scene.h"
#include "Engine/UI/UiTouchInput.h"

namespace hh
{

void UIVirtualTouchZone::Awake()
{
    hh::UiTouchInput::Of(GetScene());
}

bool UIVirtualTouchZone::IsInside(const hh::UiTouchInput& input, hh::Vec2 touchPosition) const
{
    return containerRect.Scaled(input.LayoutScale())
        .Resolve(input.Screen().Rect())
        .Contains(input.ToUi(touchPosition));
}

void UIVirtualTouchZone::TouchLook()
{
    if (!ReportFirstTouchInside())
    {
        StopLooking();
    }
}

bool UIVirtualTouchZone::ReportFirstTouchInside()
{
    const hh::UiTouchInput* input = GetScene().FindSystem<hh::UiTouchInput>();
    if (input == nullptr)
    {
        return false;
    }
    for (const hh::Touch& touch : input->Touches())
    {
        // Skipping rather than returning lets a later finger steer while an earlier one holds
        // another control.
        if (input->OwnerOf(touch.fingerId) != nullptr || !IsInside(*input, touch.position))
        {
            continue;
        }
        switch (touch.phase)
        {
        case hh::TouchPhase::Began:
            // A new touch has no earlier position to measure from, so it only sets the baseline;
            // returning false lets TouchLook clear a delta left by a previous finger.
            lastTouchPosition = touch.position;
            return false;
        case hh::TouchPhase::Moved:
            // From (100, 200) to (110, 195) the delta is (10, -5), or (10, 5) with
            // invertYOutputValue set.
            OutputPointerEventValue(ApplyInversionFilter(touch.position - lastTouchPosition));
            lastTouchPosition = touch.position;
            return true;
        case hh::TouchPhase::Stationary:
        case hh::TouchPhase::Ended:
            OutputPointerEventValue(hh::Vec2::Zero());
            return true;
        case hh::TouchPhase::Cancelled:
            return false;
        }
    }
    return false;
}

void UIVirtualTouchZone::StopLooking()
{
    // The receiver keeps the last value it was given, and a look delta stands for one frame only: a finger
    // that slid out, was cancelled or is gone must not leave the camera turning.
    if (_lastOutput != hh::Vec2::Zero())
    {
        OutputPointerEventValue(hh::Vec2::Zero());
    }
}

void UIVirtualTouchZone::OutputPointerEventValue(hh::Vec2 pointerPosition)
{
    // Stored before the event is raised, so a listener that disables the zone makes StopLooking
    // see this value.
    _lastOutput = pointerPosition;
    touchZoneOutputEvent.Invoke(pointerPosition);
}

hh::Vec2 UIVirtualTouchZone::ApplyInversionFilter(hh::Vec2 position) const
{
    return {invertXOutputValue ? InvertValue(position.x) : position.x,
            invertYOutputValue ? InvertValue(position.y) : position.y};
}

} // namespace hh
