#pragma once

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
};
