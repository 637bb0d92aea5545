/*
 * Samples one clip at normalised times. Pose points and root motion are evaluated independently,
 * and nothing is cached, so calls can come in any order. Root motion is the difference of two
 * samples, or velocity times elapsed seconds when there are no root keys.
 */
#include "Engine/Animation/AnimationClip.h"

#include "Engine/Core/Quat.h"

namespace hh
{

AnimationPose AnimationClip::EvaluatePose(float t, const AnimationPose& rest) const
{
    AnimationPose result = rest;
    for (size_t index = 0; index < pose.size(); ++index)
    {
        if (!pose[index].IsEmpty())
        {
            result.points[index] = pose[index].Evaluate(t);
        }
    }
    return result;
}

RootDelta AnimationClip::RootMotionBetween(float from, float to) const
{
    if (rootKeys.empty())
    {
        // From 0.25 to 0.75 of a 2 second clip is 1 second of travel.
        const float seconds = (to - from) * length;
        return {rootVelocity * seconds, rootYawSpeed * seconds};
    }
    const RootMotionKey start = SampleRoot(from);
    const RootMotionKey end = SampleRoot(to);
    // The keys are in the clip's starting frame; the character has turned by start.yaw since then.
    const Quat heading = Quat::AngleAxis(start.yaw, Vec3::Up());
    // After a 90 degree turn, a step along the clip's +X comes out as +Z, the character's own
    // forward.
    return {heading.Inverse() * (end.position - start.position), end.yaw - start.yaw};
}

// The first match wins; the pointer is into curves, so changing that vector can invalidate it.
const ParameterCurve* AnimationClip::FindCurve(int parameter) const
{
    for (const ParameterCurve& curve : curves)
    {
        if (curve.parameter == parameter)
        {
            return &curve;
        }
    }
    return nullptr;
}

// Needs at least one key, in ascending time; RootMotionBetween handles the empty case first.
RootMotionKey AnimationClip::SampleRoot(float t) const
{
    if (t <= rootKeys.front().time)
    {
        return rootKeys.front();
    }
    for (size_t index = 1; index < rootKeys.size(); ++index)
    {
        const RootMotionKey& next = rootKeys[index];
        // Strict comparison makes the later of two inner keys sharing a time win at that time.
        if (t < next.time)
        {
            const RootMotionKey& previous = rootKeys[index - 1];
            const float span = next.time - previous.time;
            const float s = span > 0.0f ? (t - previous.time) / span : 1.0f;
            return {t, Vec3::LerpUnclamped(previous.position, next.position, s),
                    previous.yaw + (next.yaw - previous.yaw) * s};
        }
    }
    return rootKeys.back();
}

} // namespace hh
