#pragma once

#include "Engine/Core/Vec3.h"
#include "Engine/Physics/CastHit.h"

#include <string>

namespace hh
{

class Scene;

class ClimbStateContext;

/// One state of the hanging character's state machine. The climb ability never switches states itself: it
/// sends each request to whichever state is current, and the state decides whether the request means a
/// switch (through `ClimbStateContext::SetState`). States hold no reference to the context; every operation
/// receives it. The requests do nothing unless a state overrides them.
class ClimbStateBase
{
public:
    virtual ~ClimbStateBase() = default;

    virtual void Idle(ClimbStateContext& context);
    virtual void ClimbUp(ClimbStateContext& context);
    virtual void Drop(ClimbStateContext& context);
    virtual void Jump(ClimbStateContext& context);
    virtual void CornerOut(ClimbStateContext& context);
    virtual void CornerIn(ClimbStateContext& context);
    /// Runs when the state becomes current; may switch straight on to another state.
    virtual void EnterState(ClimbStateContext& context) = 0;
    /// Runs when another state (or this one again) is about to become current.
    virtual void ExitState(ClimbStateContext& context) = 0;

protected:
    ClimbStateBase() = default;
    ClimbStateBase(const ClimbStateBase&) = default;
    ClimbStateBase& operator=(const ClimbStateBase&) = default;

    // What the states' searches and animations share.

    /// The scene the hanging character lives in.
    static hh::Scene& SceneOf(const ClimbStateContext& context);
    /// Where the ledge searches start: the grab reference at hand height, else the character's position.
    static hh::Vec3 Hands(const ClimbStateContext& context);
    /// Cross-fades the character's animator (if it has one) to state in 0.1 s.
    static void CrossFade(const ClimbStateContext& context, const std::string& state);
    /// Sends both hands' IK back to the held ledge (if the character has climbing IK).
    static void HandsBackToLedge(const ClimbStateContext& context);
};

} // namespace hh
