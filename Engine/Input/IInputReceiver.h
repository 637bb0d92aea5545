#pragma once

#include "Engine/Core/Vec2.h"

namespace hh
{

/// Implemented by a component that takes the player's actions (the character's input state). A
/// `PlayerInput` on the same object calls it in frame step 1 whenever an action's value changes, with the
/// action's current value, and once with every value when it first sees the receiver. Each call reports a
/// value as it is: no filtering, no latching.
class IInputReceiver
{
public:
    virtual ~IInputReceiver() = default;

    /// Movement stick, x = right, y = forward, each in [-1, 1].
    virtual void OnMove(Vec2) {}
    /// Look delta of this frame in screen pixels, x = yaw (right), y = pitch (up).
    virtual void OnLook(Vec2) {}
    virtual void OnJump(bool) {}
    virtual void OnSprint(bool) {}
    virtual void OnCrouch(bool) {}
    virtual void OnDrop(bool) {}
    virtual void OnCrawl(bool) {}
    virtual void OnRoll(bool) {}
    virtual void OnInteract(bool) {}

protected:
    IInputReceiver() = default;
    IInputReceiver(const IInputReceiver&) = default;
    IInputReceiver& operator=(const IInputReceiver&) = default;
};

} // namespace hh
