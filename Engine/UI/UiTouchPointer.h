#pragma once

#include "Engine/UI/UiPointer.h"
#include "Engine/UI/UiRect.h"

namespace hh
{

class UiTouchInput;

/// Press, release, click and drag of one rectangle by one finger at a time, with several fingers on the
/// screen: a control keeps one and updates it in its `OnTouches`. The first finger that comes down inside
/// the rectangle while no other control owns it becomes this rectangle's finger until it is lifted or taken
/// away, wherever it moves meanwhile. Positions in the events are UI pixels (y down).
class UiTouchPointer
{
public:
    /// owner names the control in the touch input's claims.
    explicit UiTouchPointer(const void* owner) : _owner(owner) {}

    PointerEvents Update(UiTouchInput& input, const UiRect& rect);
    bool IsHeld() const { return _holding; }

private:
    const void* _owner;
    long long _finger = 0;
    Vec2 _lastPosition;
    bool _holding = false;
};

} // namespace hh
