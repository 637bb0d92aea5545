#pragma once

#include <string_view>

namespace hh
{

class AnimationController;

/// Whether layer 0 has played the named state through the given share of one pass (0.95 for the wall run
/// and the ladder's climb-off), outside any cross-fade into it. A state it has already left counts as
/// played through: a frame longer than the last 5 % of a pass (0.06 s of a 1.2 s run, less than a
/// stalled phone's 0.1 s frame) can step from before that share straight into the state's exit, and the
/// move must not wait for the next state's pass to end it. A state that the controller never reached
/// (the asset lacks it) counts the same way.
bool HasPlayedPass(const hh::AnimationController& animator, std::string_view state, float share);

} // namespace hh
