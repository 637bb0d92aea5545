#pragma once

#include "Assets/Scripts/Interfaces/ICapsule.h"
#include "Assets/Scripts/Interfaces/IMover.h"
#include "Engine/Animation/IAnimatorMoveReceiver.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Physics/CastHit.h"
#include "Engine/Physics/PhysicsLayerMask.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <vector>

namespace hh
{

class AnimationController;
class CharacterController;
class Collider;
class GameObject;
class PhysicsWorld;

/// The character motor: the one component that moves the character's body, through the capsule character
/// controller on the same object. It owns the vertical velocity and the character's own gravity, its ground
/// test, camera-relative walking and turning, the root-motion mode and the capsule's size and collision
/// switch. Each frame it integrates gravity, tests the ground (pushing the capsule off slopes steeper than
/// 60 degrees), zeroes the walking speed 0.5 s after the last camera-relative move, and moves the capsule by
/// its velocity unless root motion is on. Abilities reach it only as `IMover` and `ICapsule`.
class Mover : public hh::Component, public IMover, public ICapsule, public hh::IAnimatorMoveReceiver
{
public:
    /// Smoothing time of turning towards the movement direction, 0 to 0.3 s.
    float RotationSmoothTime = 0.12f;
    /// Rate (per second) at which the walking speed and the animation blend approach their goals.
    float SpeedChangeRate = 10.0f;
    /// Walk relative to the camera's yaw (otherwise relative to the world).
    bool _useCameraOrientation = true;
    /// Result of the motor's own ground test (not the controller's contact flag).
    bool Grounded = true;
    /// The ground-test sphere's centre is this far below the character's position (metres; negative: above).
    float GroundedOffset = -0.14f;
    /// Kept beside the ground test; the test uses the capsule's current radius (metres).
    float GroundedRadius = 0.28f;
    /// What counts as ground for the ground test and `GetGroundCollider`.
    hh::PhysicsLayerMask GroundLayers;
    bool UseGravity = true;
    /// The character's own gravity in m/s², used instead of the physics world's.
    float Gravity = -15.0f;

    Mover();

    // IMover
    void Move(hh::Vec2 moveInput, float targetSpeed, bool sprint, bool rotateCharacter) override;
    void Move(hh::Vec2 moveInput, float targetSpeed, const hh::Quat& cameraRotation, bool sprint,
              bool rotateCharacter) override;
    void Move(const hh::Vec3& velocity) override;
    void StopMovement() override;
    void SetVelocity(const hh::Vec3& velocity) override { _velocity = velocity; }
    hh::Vec3 GetVelocity() const override { return _velocity; }
    float GetGravity() const override { return Gravity; }
    float GetSpeed() const override { return _speed; }
    void EnableGravity() override { UseGravity = true; }
    void DisableGravity() override { UseGravity = false; }
    void SetPosition(const hh::Vec3& newPosition) override;
    hh::Quat GetRotationFromDirection(const hh::Vec3& direction) const override;
    bool IsGrounded() const override { return Grounded; }
    hh::Collider* GetGroundCollider() override;
    void ApplyRootMotion(const hh::Vec3& multiplier, bool applyRotation) override;
    void StopRootMotion() override;
    hh::Vec3 GetRelativeInput(hh::Vec2 input) const override;

    // ICapsule
    void SetCapsuleSize(float newHeight, float newRadius) override;
    void ResetCapsuleSize() override;
    float GetCapsuleHeight() const override;
    float GetCapsuleRadius() const override;
    void EnableCollision() override;
    void DisableCollision() override;
    bool HasRoomFor(const hh::Vec3& feet, float height, float radius,
                    const hh::SceneNode* except = nullptr) override;
    float GetStandingHeight() const override { return _initialCapsuleHeight; }

    /// The dead body: gravity, movement and collision off, root motion on (the animation or the ragdoll
    /// drives it). Bound to the character's death event in level data.
    void DeathEvent();
    /// Gravity and collision back on; root-motion mode stays until an ability ends it.
    void Resurrection();
    /// Root-motion mode is on: the animation moves the character instead of the velocity.
    bool IsUsingRootMotion() const { return _useRootMotion; }

    /// Applies the animation's root motion in root-motion mode (frame step 4).
    void OnAnimatorMove(hh::AnimationController& controller) override;

    /// "DeathEvent" and "Resurrection", for the level's event bindings.
    bool ReceiveMessage(std::string_view operation, const hh::Message& message) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    /// Answers the vertical velocity before gravity was added.
    float ApplyGravity();
    void GroundedCheck();
    void Depenetrate();
    void CountDownReset(float deltaTime);
    /// The horizontal speed the walk goes on from (m/s).
    float CurrentSpeed() const;
    hh::Vec3 GroundTestCentre() const;
    hh::Quat CameraRotation();
    const hh::GameObject* Camera() const;
    void SetAnimationFloat(int id, float value);
    /// Whether the collider's node is `node` or lies under it.
    static bool IsUnder(const hh::Collider& collider, const hh::SceneNode& node);

    float _speed = 0.0f;
    float _animationBlend = 0.0f;
    float _targetRotation = 0.0f;
    float _rotationVelocity = 0.0f;
    float _terminalVelocity = 53.0f;
    float _initialCapsuleHeight = 2.0f;
    float _initialCapsuleRadius = 0.28f;
    bool _useRootMotion = false;
    hh::Vec3 _rootMotionMultiplier = hh::Vec3::One();
    bool _useRotationRootMotion = true;
    int _animIDSpeed = 0;
    int _animIDMotionSpeed = 0;
    hh::Ref<hh::AnimationController> _animator;
    hh::Ref<hh::CharacterController> _controller;
    hh::Ref<hh::GameObject> _mainCamera;
    bool _hasAnimator = false;
    hh::Vec3 _velocity;
    float _timeoutToResetVars = 0.0f;

    hh::PhysicsWorld* _physics = nullptr;
    /// Reused by the depenetration cast so that a frame does not allocate.
    std::vector<hh::CastHit> _hits;
    std::vector<hh::Collider*> _overlaps;
};

} // namespace hh
