#pragma once

#include "Engine/Core/Curve.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec3.h"

namespace hh
{

class SceneNode;

/// The tween that carries the hanging character onto a pose: the grab from the air, a corner turn, a hop.
/// It eases from where the character was to a goal node (which may ride on a moving ledge), straight for a
/// small turn and along a curve that bows away from the facing for a large one, and ends when its weight
/// reaches 1 or, should the frames stall, 0.1 s after its duration. The ability applies the poses it gives.
class ClimbTween
{
public:
    /// A pose along the way; `hasPosition` is false for a goal at the world origin, which stands for "no
    /// position": only the rotation is tweened then.
    struct Pose
    {
        bool hasPosition = false;
        hh::Vec3 position;
        hh::Quat rotation;
    };

    /// Starts from the start pose towards goal (already placed) over duration seconds, eased by curve.
    void Begin(const hh::SceneNode& goal, const hh::Vec3& startPosition, const hh::Quat& startRotation,
               float duration, const hh::Curve& curve, float now);
    /// Whether the tween has run its course at time now (its weight at 1, or timed out).
    bool HasEnded(float now) const;
    /// Advances the weight by deltaTime seconds and gives the pose there; a paused frame advances nothing.
    Pose Advance(const hh::SceneNode& goal, float deltaTime);
    /// The goal's pose, for the end.
    static Pose End(const hh::SceneNode& goal);
    void Stop() { _running = false; }

    bool IsRunning() const { return _running; }
    /// 0..1: linear progress.
    float Weight() const { return _weight; }

    /// The quadratic Bezier point (1 - t)^2 start + 2 (1 - t) t bezier + t^2 end; t is not clamped.
    static hh::Vec3 BezierLerp(const hh::Vec3& start, const hh::Vec3& end, const hh::Vec3& bezier, float t);

private:
    bool _running = false;
    float _weight = 0.0f;
    float _duration = 0.0f;
    float _startTime = 0.0f;
    float _step = 0.0f;
    hh::Vec3 _startPosition;
    hh::Quat _startRotation{0.0f, 0.0f, 0.0f, 0.0f};
    hh::Vec3 _bezierPoint;
    hh::Curve _curve;
};

} // namespace hh
