/*
 * Blends a start pose, captured by Begin, into the pose of a goal node that is read afresh on each
 * Advance, so a moving goal is followed. Advance raises a linear weight, which HasEnded tests
 * together with the clock. HasEnded and End leave the running flag alone; Stop clears it.
 */
#include "Assets/Scripts/Abilities/ClimbTween.h"

#include "Engine/Core/MathUtil.h"
#include "Engine/Scene/SceneNode.h"

namespace hh
{

namespace
{

/// Squared length below which a goal counts as the world origin.
constexpr float ZeroSqr = 1e-10f;
constexpr float TweenTimeout = 0.1f;
// For unit quaternions a dot of 0.85 is a turn of about 64 degrees.
constexpr float CurvedTweenMaxDot = 0.85f;

} // namespace

void ClimbTween::Begin(const hh::SceneNode& goal, const hh::Vec3& startPosition,
                       const hh::Quat& startRotation, float duration, const hh::Curve& curve, float now)
{
    _running = true;
    _duration = duration;
    _weight = 0.0f;
    _startPosition = startPosition;
    _startRotation = startRotation;
    _startTime = now;
    _curve = curve;
    _step = 1.0f / duration;

    // The curved path bows away from the direction the character faces halfway through the turn.
    const hh::Quat halfway = hh::Quat::Lerp(_startRotation, goal.Rotation(), 0.5f);
    const hh::Vec3 halfwayForward = halfway * hh::Vec3::Forward();
    // Fixed here even if the goal moves later. From (0,0,0) to (2,0,0) with a halfway facing of +z
    // it is (1,0,-1), and the path passes through (1,0,-0.5) at its middle.
    _bezierPoint = _startPosition + (goal.Position() - _startPosition) * 0.5f - halfwayForward;
}

bool ClimbTween::HasEnded(float now) const
{
    return now - _startTime > _duration + TweenTimeout || hh::MathUtil::Approximately(_weight, 1.0f);
}

ClimbTween::Pose ClimbTween::Advance(const hh::SceneNode& goal, float deltaTime)
{
    // A paused frame advances nothing (and keeps a zero-length tween's infinite step from making NaN).
    const float step = deltaTime > 0.0f ? _step * deltaTime : 0.0f;
    // The weight stays linear and the curve shapes only the pose, so easing does not change when
    // the tween ends. A 0.15 s tween at 0.03 s a frame gains 0.2 each time.
    _weight = hh::MathUtil::MoveTowards(_weight, 1.0f, step);
    const float eased = _curve.Evaluate(_weight);
    const hh::Vec3 targetPosition = goal.Position();
    const hh::Quat targetRotation = goal.Rotation();
    Pose pose;
    pose.hasPosition = targetPosition.SqrLength() >= ZeroSqr;
    if (pose.hasPosition)
    {
        const bool smallTurn = hh::Quat::Dot(_startRotation, targetRotation) > CurvedTweenMaxDot;
        pose.position = smallTurn ? hh::Vec3::Lerp(_startPosition, targetPosition, eased)
                                  : BezierLerp(_startPosition, targetPosition, _bezierPoint, eased);
    }
    pose.rotation = hh::Quat::Lerp(_startRotation, targetRotation, eased);
    return pose;
}

ClimbTween::Pose ClimbTween::End(const hh::SceneNode& goal)
{
    Pose pose;
    pose.position = goal.Position();
    pose.hasPosition = pose.position.SqrLength() >= ZeroSqr;
    pose.rotation = goal.Rotation();
    return pose;
}

hh::Vec3 ClimbTween::BezierLerp(const hh::Vec3& start, const hh::Vec3& end, const hh::Vec3& bezier, float t)
{
    const float u = 1.0f - t;
    return start * (u * u) + bezier * (2.0f * u * t) + end * (t * t);
}

} // namespace hh
