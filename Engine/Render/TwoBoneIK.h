#pragma once

#include "Engine/Core/Vec3.h"

namespace hh
{

/// The joints of a two-segment limb (shoulder-elbow-hand, hip-knee-foot).
struct LimbPose
{
    Vec3 root;
    Vec3 middle;
    Vec3 end;
};

/// Analytic two-bone inverse kinematics: places the middle joint of a limb of fixed segment lengths so that
/// its end reaches a target, bending towards a pole point (the side the elbow or knee points to).
namespace TwoBoneIK
{

/// The limb from root towards target. A target beyond reach straightens the limb towards it; one closer
/// than the segments can fold to is kept at that closest distance along the same direction. The middle
/// joint bends towards the pole's side of the root-target line; with the pole on that line (or the target
/// on the root) it bends towards fallbackBend. Lengths in metres, raised to at least 1 mm.
LimbPose Solve(const Vec3& root, const Vec3& target, const Vec3& pole, float upperLength, float lowerLength,
               const Vec3& fallbackBend = Vec3::Forward());

} // namespace TwoBoneIK
} // namespace hh
