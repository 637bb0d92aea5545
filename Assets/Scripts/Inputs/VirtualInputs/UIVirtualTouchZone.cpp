/*
 * Turns a finger's movement inside a screen area into look deltas. It registers no handler but
 * reads the scene's touch list each frame in `TouchLook`, taking the first touch that no handler
 * owns and that lies inside the area. `lastTouchPosition` carries the previous position from frame
 * to frame.
 */
#include "Assets/Scripts/Inputs/VirtualInputs/UIVirtualTouchZone.h"

#include "Engine/Scene/Scene.h"
#include "Engine/UI/UiTouchInput.h"

namespace QUIL::Mobile::Inputs
{

void UIVirtualTouchZone::Awake()
{
    hh::UiTouchInput::Of(GetScene());
}

bool UIVirtualTouchZone::IsInside(const hh::UiTouchInput& input, hh::Vec2 touchPosition) const
{
    // The area is resolved in UI coordinates, so the raw touch position must go through `ToUi`
    // before the test.
    return containerRect.Scaled(input.LayoutScale())
        .Resolve(input.Screen().Rect())
        .Contains(input.ToUi(touchPosition));
}

void UIVirtualTouchZone::TouchLook()
{
    const hh::UiTouchInput* input = GetScene().FindSystem<hh::UiTouchInput>();
    if (input == nullptr || input->Touches().empty())
    {
        return;
    }
    for (const hh::Touch& touch : input->Touches())
    {
        if (input->OwnerOf(touch.fingerId) != nullptr || !IsInside(*input, touch.position))
        {
            continue;
        }
        switch (touch.phase)
        {
        case hh::TouchPhase::Began:
            // Only the starting point is recorded, so touching down does not make the view jump.
            lastTouchPosition = touch.position;
            break;
        case hh::TouchPhase::Moved:
            // From (300, 200) to (312, 195) the delta is (12, -5) before inversion.
            OutputPointerEventValue(ApplyInversionFilter(touch.position - lastTouchPosition));
            lastTouchPosition = touch.position;
            break;
        case hh::TouchPhase::Stationary:
        case hh::TouchPhase::Ended:
            // An explicit zero is needed because `MobileInputs` keeps the last look value; without
            // it a resting or lifted finger would leave the view turning.
            OutputPointerEventValue(hh::Vec2::Zero());
            break;
        case hh::TouchPhase::Cancelled:
            break;
        }
        // The first accepted touch ends the loop, so a second finger in the zone adds nothing.
        return;
    }
}

hh::Vec2 UIVirtualTouchZone::ApplyInversionFilter(hh::Vec2 position) const
{
    return {invertXOutputValue ? InvertValue(position.x) : position.x,
            invertYOutputValue ? InvertValue(position.y) : position.y};
}

} // namespace QUIL::Mobile::Inputs
