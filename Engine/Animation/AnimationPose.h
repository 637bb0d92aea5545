#pragma once

#include "Engine/Core/Vec3.h"

#include <array>

namespace hh
{

/// The points of the body that a pose places. The first four have the numbers of the `IKGoal`s.
enum class PosePoint
{
    LeftFoot = 0,
    RightFoot = 1,
    LeftHand = 2,
    RightHand = 3,
    Hips = 4,
    Head = 5,
    Count
};

inline constexpr int PosePointCount = static_cast<int>(PosePoint::Count);

/// A body pose: each point's position in metres relative to the character's root, in the character's own
/// frame (+X right, +Y up, +Z forward). Poses blend by weighted sums.
struct AnimationPose
{
    std::array<Vec3, PosePointCount> points{};

    Vec3& operator[](PosePoint point) { return points[static_cast<size_t>(point)]; }
    const Vec3& operator[](PosePoint point) const { return points[static_cast<size_t>(point)]; }

    /// Adds weight times other, point by point.
    void AddWeighted(const AnimationPose& other, float weight)
    {
        for (size_t index = 0; index < points.size(); ++index)
        {
            points[index] += other.points[index] * weight;
        }
    }

    /// The pose seen in a mirror along the character's forward axis: x is negated and left and right swap.
    AnimationPose Mirrored() const
    {
        AnimationPose mirrored;
        for (size_t index = 0; index < points.size(); ++index)
        {
            const Vec3& p = points[index];
            mirrored.points[MirrorIndex(index)] = Vec3(-p.x, p.y, p.z);
        }
        return mirrored;
    }

private:
    static size_t MirrorIndex(size_t index)
    {
        constexpr std::array<size_t, PosePointCount> swapped = {1, 0, 3, 2, 4, 5};
        return swapped[index];
    }
};

} // namespace hh
