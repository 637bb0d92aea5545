#pragma once

#include <string_view>

namespace hh
{

class AnimationController;

/// Tells an ability that waits for its animation to reach a late normalised time (the roll's 95 %, the
/// vault's 90 %, the short climb's 95 %) that the animation is over even when no frame showed that time: a
/// frame longer than the last stretch steps past the state's end, where its exit transition takes over, and
/// the ability would then wait on the next state's time instead (with collision off, for the vault and the
/// short climb). Reset it when the ability starts and ask it once per frame.
class StatePlayout
{
public:
    void Reset() { _seen = false; }

    /// True once the state, after having been seen on layer 0, has reached the end of its first pass or is
    /// no longer layer 0's current state.
    bool HasPlayedOut(const hh::AnimationController& animator, std::string_view state);

private:
    bool _seen = false;
};

} // namespace hh
