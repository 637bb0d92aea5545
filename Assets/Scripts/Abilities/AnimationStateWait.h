#pragma once

#include <string>

namespace hh
{

class AnimationController;

/// Waits for an animation state of layer 0 to play to a normalised time, for the abilities that end a move
/// when its animation has (the climb's finish, the drop into a hang). Only the current pass of a looping
/// state counts. A long frame may carry a state past its end, or out of it to the next, between two looks:
/// a state that does not loop counts as played through once its time passes 1, and a state seen current
/// and then left counts as played through, so that no such frame leaves the move waiting for ever. A state
/// never seen is waited for as long as it takes.
class AnimationStateWait
{
public:
    /// Starts waiting for state to reach targetNormalizedTime; an empty name waits for whatever state layer 0
    /// plays.
    void Begin(std::string state, float targetNormalizedTime);
    /// Looks at layer 0 this frame; answers whether the awaited state has played to the target time.
    bool IsReached(const hh::AnimationController& animator);
    /// Whether the awaited state has been current (or the target of a cross-fade) since `Begin`.
    bool HasSeenState() const { return _seen; }
    const std::string& State() const { return _state; }

private:
    std::string _state;
    float _targetNormalizedTime = 0.0f;
    bool _seen = false;
};

} // namespace hh
