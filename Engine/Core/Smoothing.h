#pragma once

#include "Engine/Core/MathUtil.h"
#include "Engine/Core/Vec2.h"
#include "Engine/Core/Vec3.h"

namespace hh
{

/// Critically damped smoothing towards a moving target: facing, flight direction, IK weights and blends.
///
/// Each call advances one time step. `velocity` is the caller's smoothing state (units per second), kept
/// between calls and reset to zero when the result reaches the target. `smoothTime` (seconds) is roughly
/// the time to reach the target and is raised to at least 0.0001. `deltaTime` is the step in seconds.
/// `maxSpeed` (units per second) limits how far behind the target the value may lag; by default none.
/// A step that would pass the target lands exactly on it with zero velocity.
namespace Smoothing
{

inline constexpr float MinSmoothTime = 0.0001f;

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = MathUtil::Infinity);

/// Per-component smoothing; the overshoot test is on the vector (the step passed the target when
/// (target - current) . (result - target) > 0). `maxSpeed` limits each component.
Vec2 SmoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float deltaTime,
                float maxSpeed = MathUtil::Infinity);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = MathUtil::Infinity);

/// Smoothing of an angle in degrees along the shortest way: the target is current + DeltaAngle(current,
/// target). The result is not wrapped, so it may leave [0, 360); `velocity` is in degrees per second.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed = MathUtil::Infinity);

} // namespace Smoothing
} // namespace hh
