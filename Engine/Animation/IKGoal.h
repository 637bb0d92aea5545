#pragma once

namespace hh
{

/// The four limbs whose end points can be pinned during the IK pass. The values are fixed: gameplay data
/// and the network stream refer to the goals by number.
enum class IKGoal
{
    LeftFoot = 0,
    RightFoot = 1,
    LeftHand = 2,
    RightHand = 3
};

inline constexpr int IKGoalCount = 4;

} // namespace hh
