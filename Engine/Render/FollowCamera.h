#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Physics/PhysicsLayerMask.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"
#include "Engine/Scene/Routine.h"

namespace hh
{

/// The platform's follow camera, on the camera object (tagged "MainCamera" for the renderer and for the
/// gameplay code that reads the camera's heading). It keeps `distance` metres behind a target node,
/// looking along the target's orientation, so that the game steers the view by turning and moving that
/// node only (the camera rig does, and frames the picture for the screen's shape with `SetFraming`).
///
/// It follows after all of the frame's late updates (where the camera rig turns the target), with critically
/// damped smoothing of the pivot and an exponential ease of the rotation. A sphere cast of
/// `collisionRadius` from the target towards the camera's place pulls the camera in front of any wall in
/// between at once, so it never looks through walls; once the way is free it eases back out to `distance`.
/// Pulled in closer than `minDistance` (a wall right behind the character) it first tries the level line
/// behind the target (the tilted one may run into a low roof), then rises over the target as far as the
/// way up is free, and tilts the picture (`ViewRotation`) to keep the target in the middle; a blocked camera
/// finds the same place every frame, so it does not flicker between two. Without a physics world in the scene
/// it does not collide. The first follow after a target is set places the camera without smoothing.
class FollowCamera : public Component
{
public:
    /// The node to follow (its object); empty: the camera stays where it is.
    Ref<GameObject> target;
    /// Metres behind the target along its backward axis.
    float distance = 4.0f;
    /// Seconds for the pivot to catch up with the target (critically damped).
    float positionDamping = 0.08f;
    /// Seconds for the camera's rotation to close about 63% of the gap to the target's.
    float rotationDamping = 0.05f;
    /// Seconds to ease back out after a wall pulled the camera in.
    float returnDamping = 0.35f;
    /// Radius of the camera's sphere for the wall check, metres.
    float collisionRadius = 0.25f;
    /// Pulled in closer to the target than this (metres), the camera rises over it rather than sit inside
    /// what it follows.
    float minDistance = 0.6f;
    /// Layers that block the camera (triggers never do). Default: all but "Ignore Raycast" (2), "Player" (3)
    /// and "Ragdoll" (12).
    PhysicsLayerMask collisionMask = PhysicsLayerMask::All().Without(2).Without(3).Without(12);
    /// Full vertical opening angle of the picture, degrees.
    float verticalFov = 60.0f;

    void SetTarget(GameObject* node);
    /// The rig's framing for the screen's shape: metres behind the target and the vertical opening in
    /// degrees, used in place of `distance` and `verticalFov`, which keep the values the level gave; and
    /// degrees the picture looks up from the line to the target, which puts the target that much lower in
    /// the picture (while the camera is not pushed off that line).
    void SetFraming(float framedDistance, float framedVerticalFov, float framedViewLift);
    /// The distance (metres) and vertical opening (degrees) in use: the framing's once set.
    float Distance() const { return _framed ? _framedDistance : distance; }
    float VerticalFov() const { return _framed ? _framedVerticalFov : verticalFov; }
    /// How far behind the target (metres, up to `Distance()`) the camera could stand with the target turned
    /// to that rotation before it meets what blocks it.
    float ClearBehind(const Quat& rotation) const;
    /// Puts the camera at its unobstructed-or-pulled-in place behind the target now, without smoothing.
    void SnapToTarget();
    /// One follow step of deltaTime seconds (the frame does this itself; tests may call it directly).
    void Follow(float deltaTime);

    /// The rotation the picture is drawn with: the node's, tilted towards the target while the camera is
    /// pushed off the line behind it. The node keeps the rig's rotation, from which gameplay takes the
    /// heading (and the tilt that camera-relative moves are weighed by), so the picture's tilt never turns a
    /// move.
    const Quat& ViewRotation() const { return _viewRotation; }

    /// Current distance from the target in metres (less than `distance` while a wall pulls the camera in).
    float CurrentDistance() const { return _currentDistance; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static Routine FollowAfterUpdates(Ref<FollowCamera> camera, int generation);
    /// How far a sphere of that radius goes from `from` along direction, up to wanted, before it meets what
    /// blocks the camera.
    float ClearDistance(const Vec3& from, const Vec3& direction, float wanted, float radius) const;
    Vec3 LiftedOutOfTheTarget(const Vec3& pulledIn, float clear) const;
    Quat LiftedView() const;
    Quat FacingTheTarget(const Vec3& position, const Vec3& targetPosition) const;

    Vec3 _pivot;
    Vec3 _pivotVelocity;
    Quat _viewRotation;
    Quat _rotation;
    float _currentDistance = 0.0f;
    float _returnVelocity = 0.0f;
    float _framedDistance = 0.0f;
    float _framedVerticalFov = 0.0f;
    float _framedViewLift = 0.0f;
    bool _framed = false;
    int _generation = 0;
    bool _placed = false;
};

} // namespace hh
