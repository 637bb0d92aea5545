/*
 * Steers a state's root motion so that a body part meets a requested point and rotation. Start
 * turns the requested window into absolute state times and remembers the serial of the state
 * playing then. Each Apply predicts the end of the window from the current root, measures what is
 * still off and adds part of it to the caller's deltas.
 */
#include "Engine/Animation/TargetMatcher.h"

#include "Engine/Animation/AnimationLayerPlayback.h"

#include <algorithm>
#include <cmath>

namespace hh
{
namespace
{

Vec3 PartOffset(const AnimationPose& pose, AvatarTarget target)
{
    switch (target)
    {
    case AvatarTarget::Root:
        return Vec3::Zero();
    case AvatarTarget::Body:
        return pose[PosePoint::Hips];
    case AvatarTarget::LeftFoot:
        return pose[PosePoint::LeftFoot];
    case AvatarTarget::RightFoot:
        return pose[PosePoint::RightFoot];
    case AvatarTarget::LeftHand:
        return pose[PosePoint::LeftHand];
    case AvatarTarget::RightHand:
        return pose[PosePoint::RightHand];
    }
    return Vec3::Zero();
}

} // namespace

bool TargetMatcher::Start(const Request& request, const AnimationLayerPlayback& base)
{
    if (_active || base.IsInTransition())
    {
        return false;
    }
    const float start = std::clamp(request.startNormalizedTime, 0.0f, 1.0f);
    const float end = std::clamp(request.targetNormalizedTime, 0.0f, 1.0f);
    if (!(end >= start))
    {
        return false;
    }
    const PlayingState& current = base.Current();
    const bool loop = base.Definition().states[static_cast<size_t>(current.state)].loop;
    // A looping state's time keeps counting across passes: at time 2.3 a window of 0.4 to 0.7
    // becomes 2.4 to 2.7.
    const float passStart = loop ? std::floor(current.time) : 0.0f;
    if (current.time - passStart >= end)
    {
        return false;
    }
    _request = request;
    _serial = current.serial;
    _start = passStart + start;
    _end = passStart + end;
    _active = true;
    _completeNow = false;
    return true;
}

void TargetMatcher::Apply(const AnimationLayerPlayback& base, const Vec3& rootPosition,
                          const Quat& rootRotation, Vec3& deltaPosition, Quat& deltaRotation)
{
    if (!_active)
    {
        return;
    }
    // The matched state stays current while its own exit transition fades it out, so a window that ends
    // where the exit begins still gets its last correction.
    const PlayingState& current = base.Current();
    if (current.serial != _serial)
    {
        _active = false;
        return;
    }
    if (current.time <= _start && !_completeNow)
    {
        return;
    }
    // A frame that straddles the window's start counts only from the start. For a window ending at
    // 0.6, a step from 0.3 to 0.4 takes a third of the error, and the next step, to 0.5, takes
    // half of what is left.
    const float from = std::max(current.previousTime, _start);
    const float remainingWindow = _end - from;
    const bool last = _completeNow || current.time >= _end || remainingWindow <= 0.0f;
    const float share = last ? 1.0f : (current.time - from) / remainingWindow;

    // Where the natural motion would leave the root and the part at the window's end.
    const RootDelta remaining = base.StateRootMotion(current, current.previousTime, _end);
    const Vec3 endPosition = rootPosition + rootRotation * remaining.position;
    const Quat endRotation = rootRotation * Quat::AngleAxis(remaining.yaw, Vec3::Up());

    const Quat rotationError =
        Quat::Slerp(Quat::Identity(), (_request.rotation * endRotation.Inverse()).Normalized(),
                    _request.mask.rotationWeight);
    const Quat correctedEndRotation = rotationError * endRotation;
    // The part swings with the root, so its offset is turned by the corrected rotation; otherwise
    // the rotation correction would itself push the part off target.
    const Vec3 partAtEnd =
        endPosition + correctedEndRotation * PartOffset(base.StatePose(current, _end), _request.target);
    const Vec3 positionError = Vec3::Scale(_request.position - partAtEnd, _request.mask.positionXYZWeight);

    const Quat frameRotation = Quat::Slerp(Quat::Identity(), rotationError, share);
    deltaPosition += positionError * share;
    // The correction is a world-space turn, so it is conjugated into the root's frame:
    // rootRotation times this delta equals frameRotation * rootRotation * the natural delta.
    deltaRotation = (rootRotation.Inverse() * frameRotation * rootRotation * deltaRotation).Normalized();
    if (last)
    {
        _active = false;
        _completeNow = false;
    }
}

} // namespace hh
