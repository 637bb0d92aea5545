/*
 * Turns one finger's touches into pointer events for a rectangle. While nothing is held, Update
 * looks for a touch that began inside and can be claimed; from then on it follows that finger id
 * alone, until a lift, a cancel or its disappearance yields one release.
 */
#include "Engine/UI/UiTouchPointer.h"

#include "Engine/UI/UiTouchInput.h"

#include <algorithm>

namespace hh
{

PointerEvents UiTouchPointer::Update(UiTouchInput& input, const UiRect& rect)
{
    PointerEvents events;
    const std::vector<Touch>& touches = input.Touches();
    if (!_holding)
    {
        for (const Touch& touch : touches)
        {
            const Vec2 position = input.ToUi(touch.position);
            // Claim comes last because it takes the finger: a touch that began elsewhere must not
            // be claimed.
            if (touch.phase == TouchPhase::Began && rect.Contains(position) &&
                input.Claim(touch.fingerId, _owner))
            {
                _holding = true;
                _finger = touch.fingerId;
                _lastPosition = position;
                events.pressed = true;
                events.held = true;
                events.position = position;
                return events;
            }
        }
        return events;
    }
    const auto mine = std::find_if(touches.begin(), touches.end(),
                                   [this](const Touch& touch) { return touch.fingerId == _finger; });
    if (mine == touches.end())
    {
        // The finger vanished without a lift (the controls were hidden, the input went away): let go.
        _holding = false;
        events.released = true;
        events.position = _lastPosition;
        return events;
    }
    events.position = input.ToUi(mine->position);
    if (mine->phase == TouchPhase::Ended || mine->phase == TouchPhase::Cancelled)
    {
        _holding = false;
        events.released = true;
        // Only a true lift inside the rectangle is a click; a cancelled touch, or one dragged out
        // and lifted, just releases.
        events.clicked = mine->phase == TouchPhase::Ended && rect.Contains(events.position);
        return events;
    }
    events.held = true;
    events.dragDelta = events.position - _lastPosition;
    _lastPosition = events.position;
    return events;
}

} // namespace hh
