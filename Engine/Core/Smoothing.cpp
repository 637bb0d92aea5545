/*
 * Eases a value towards a target like a critically damped spring, for floats, vectors and angles.
 * A call builds one Step from the timing, advances each component with it, then snaps to the
 * target if the result went past. Nothing is stored here, so the caller must hand the same
 * velocity back on the next call.
 */
#include "Engine/Core/Smoothing.h"

#include <algorithm>

namespace hh::Smoothing
{
namespace
{

/// The coefficients every form shares for one step.
struct Step
{
    float omega = 0.0f;
    float decay = 0.0f;
    float maxChange = 0.0f;
    float deltaTime = 0.0f;
};

Step MakeStep(float smoothTime, float deltaTime, float maxSpeed)
{
    const float time = std::max(MinSmoothTime, smoothTime);
    const float omega = 2.0f / time;
    const float x = omega * deltaTime;
    // A polynomial stand-in for exp(-x), accurate enough for the step sizes of a frame.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Capping the gap caps the speed: a spring trailing by maxSpeed * time settles at maxSpeed.
    return {omega, decay, maxSpeed * time, deltaTime};
}

/// Advances one component; returns the unchecked result and updates velocity.
float Advance(const Step& step, float current, float target, float& velocity)
{
    const float change = MathUtil::Clamp(current - target, -step.maxChange, step.maxChange);
    const float movedTarget = current - change;
    // Needs the old velocity, so it comes before the update. From 0 to 10 at rest, with omega 2
    // and deltaTime 0.1, temp is -2, decay about 0.819 and the result about 0.17.
    const float temp = (velocity + step.omega * change) * step.deltaTime;
    velocity = (velocity - step.omega * temp) * step.decay;
    return movedTarget + (change + temp) * step.decay;
}

} // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed)
{
    const Step step = MakeStep(smoothTime, deltaTime, maxSpeed);
    const float result = Advance(step, current, target, velocity);
    // Equal answers mean the target was reached or passed: going from 0 to 10, a result of 10.2
    // snaps back to 10.
    if ((target - current > 0.0f) == (result > target))
    {
        velocity = 0.0f;
        return target;
    }
    return result;
}

Vec2 SmoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float deltaTime, float maxSpeed)
{
    const Step step = MakeStep(smoothTime, deltaTime, maxSpeed);
    const Vec2 result{Advance(step, current.x, target.x, velocity.x),
                      Advance(step, current.y, target.y, velocity.y)};
    // A positive dot product puts the result beyond the target along the direction of travel.
    if (Vec2::Dot(target - current, result - target) > 0.0f)
    {
        velocity = Vec2::Zero();
        return target;
    }
    return result;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed)
{
    const Step step = MakeStep(smoothTime, deltaTime, maxSpeed);
    const Vec3 result{Advance(step, current.x, target.x, velocity.x),
                      Advance(step, current.y, target.y, velocity.y),
                      Advance(step, current.z, target.z, velocity.z)};
    if (Vec3::Dot(target - current, result - target) > 0.0f)
    {
        velocity = Vec3::Zero();
        return target;
    }
    return result;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed)
{
    // From 350 to 10 the target becomes 370, so the turn takes the short way; the result is not
    // wrapped.
    return SmoothDamp(current, current + MathUtil::DeltaAngle(current, target), velocity, smoothTime,
                      deltaTime, maxSpeed);
}

} // namespace hh::Smoothing
