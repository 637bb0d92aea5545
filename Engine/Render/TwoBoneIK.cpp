#include "Engine/Render/TwoBoneIK.h"

#include "Engine/Core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace hh::TwoBoneIK
{

namespace
{

constexpr float MinLength = 0.001f;
/// Keeps the limb from going perfectly straight or folded, where the bend direction stops being defined.
constexpr float ReachMargin = 1e-4f;

/// A unit vector perpendicular to axis, from the preferred direction's part across it, or any one.
Vec3 Across(const Vec3& axis, const Vec3& preferred, const Vec3& fallback)
{
    for (const Vec3& candidate : {preferred, fallback, Vec3::Up(), Vec3::Right()})
    {
        const Vec3 across = Vec3::ProjectOnPlane(candidate, axis).Normalized();
        if (across != Vec3::Zero())
        {
            return across;
        }
    }
    return Vec3::Forward();
}

} // namespace

LimbPose Solve(const Vec3& root, const Vec3& target, const Vec3& pole, float upperLength, float lowerLength,
               const Vec3& fallbackBend)
{
    const float upper = std::max(upperLength, MinLength);
    const float lower = std::max(lowerLength, MinLength);
    const float longest = upper + lower - ReachMargin;
    const float shortest = std::abs(upper - lower) + ReachMargin;

    Vec3 direction = (target - root).Normalized();
    if (direction == Vec3::Zero())
    {
        direction = Across(Vec3::Up(), fallbackBend, Vec3::Forward());
    }
    const float distance = std::clamp(Vec3::Distance(root, target), shortest, longest);
    const Vec3 bend = Across(direction, pole - root, fallbackBend);

    // Law of cosines for the angle at the root between the limb's line and the upper segment.
    const float cosine = MathUtil::Clamp(
        (upper * upper + distance * distance - lower * lower) / (2.0f * upper * distance), -1.0f, 1.0f);
    const float sine = std::sqrt(std::max(0.0f, 1.0f - cosine * cosine));

    LimbPose pose;
    pose.root = root;
    pose.end = root + direction * distance;
    pose.middle = root + direction * (upper * cosine) + bend * (upper * sine);
    return pose;
}

} // namespace hh::TwoBoneIK
