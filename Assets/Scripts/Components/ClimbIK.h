#pragma once

#include "Engine/Animation/IAnimatorIKReceiver.h"
#include "Engine/Animation/IKGoal.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Physics/CastHit.h"
#include "Engine/Physics/PhysicsLayerMask.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <vector>

namespace hh
{

class AnimationController;
class GameObject;
class PhysicsWorld;
class SceneNode;

/// Places the hanging character's hands and feet in the animation's IK pass: each hand is lifted onto the
/// top of the held ledge and pushed to the wall's depth, the hands are drawn towards each other, a hand can
/// be sent to a jump target during a hop, and each foot is pushed against the wall in front of it while the
/// character hangs braced. Every correction is weighted: a master weight that fades in and out with the
/// climb (`RunIK`, `StopIK`), per-hand blends between the ledge and the jump targets, and the per-clip
/// weights "LeftHand", "RightHand", "FootIK" and "HandHorOffset" that the animation supplies.
///
/// It works on its own effector nodes (children of "Climb IK Effectos", which follows the character) and
/// hands only positions to the animation controller. `ClimbAbility` hands it the held ledge every frame.
class ClimbIK : public hh::Component, public hh::IAnimatorIKReceiver
{
public:
    /// Where a hand is sent.
    enum class TargetHandIK
    {
        OnLedge = 0,
        OnJump = 1
    };

    /// Metres. x: how far each hand is drawn towards the other (scaled by 1 - "HandHorOffset"); y: added to
    /// the ledge-top height found for each hand; z: added to the wall's depth.
    hh::Vec3 handIKOffset{0.2f, 0.0f, 0.0f};
    /// Local rotation of the two on-ledge hand effectors.
    hh::Quat handIKRotation = hh::Quat::Identity();
    /// Metres kept between a foot target and the wall in front of it.
    float footOffset = 0.4f;
    /// Master switch: off, the IK pass does nothing.
    bool applyIK = true;

    /// Seconds of the master weight's fade in and out.
    static constexpr float WeightFadeTime = 0.12f;
    /// Seconds of a hand's blend between its ledge and jump targets.
    static constexpr float HandBlendTime = 0.1f;

    ClimbIK();
    ~ClimbIK() override;

    /// Hands over the climbable and foot-wall layers and the held ledge's wall hit for this frame's IK pass.
    void UpdateIKReferences(hh::PhysicsLayerMask climbMask, hh::PhysicsLayerMask footMask,
                            const hh::CastHit& horizontalHit);
    /// Fades the IK in over 0.12 s (from wherever it is) and blends both hands back to the ledge in 0.1 s.
    void RunIK();
    /// Fades the IK out over 0.12 s from full weight.
    void StopIK();
    /// Puts the left hand's jump target at a world position and blends the hand to it in 0.1 s.
    void SetLeftHandJumpEffector(const hh::Vec3& position);
    /// The same for the right hand.
    void SetRightHandJumpEffector(const hh::Vec3& position);
    /// Blends the left hand to its ledge or jump target in 0.1 s.
    void SetLeftHandIKTarget(TargetHandIK hand);
    /// The same for the right hand.
    void SetRightHandIKTarget(TargetHandIK hand);

    /// The IK pass; only layer 0 is corrected.
    void OnAnimatorIK(int layerIndex) override;

    // Runtime values, for tests and debugging views.

    float WeightIK() const { return _weightIK; }
    float LeftHandIKWeight() const { return _leftHandIKWeight; }
    float RightHandIKWeight() const { return _rightHandIKWeight; }
    float RightFootDelta() const { return _rightFootDelta; }
    float LeftFootDelta() const { return _leftFootDelta; }
    const hh::CastHit& CurrentHorizontalHit() const { return _currentHorizontalHit; }
    /// "Climb IK Effectos": the container that carries the effectors with the character.
    hh::SceneNode* EffectorContainer() const;
    /// "Current Left Hand IK" / "Current Right Hand IK": the hand targets applied in the last pass.
    hh::SceneNode* LeftHandFinalIK() const;
    hh::SceneNode* RightHandFinalIK() const;
    hh::SceneNode* LeftFootEffector() const;
    hh::SceneNode* RightFootEffector() const;

    /// The ledge-top probe rule: a probe hit counts on the held collider when its normal's y > 0.75.
    static bool IsLedgeTopProbe(const hh::Vec3& normal);

protected:
    void Awake() override;
    /// The two jump targets live at the scene root; they go with the character.
    void OnDestroy() override;

private:
    void CreateEffectors();
    hh::GameObject& CreateEffector(const char* name, hh::GameObject* parent);
    void UpdateMasterWeight(float deltaTime);
    void UpdateHands(float deltaTime);
    void PlaceOnLedgeEffectors();
    float FindLedgeHeight(const hh::SceneNode& effector, const hh::Vec3& forward);
    int FirstProbeNearTheFace(const hh::Vec3& start, const hh::Vec3& forward) const;
    void LiftOntoLedge(hh::SceneNode& effector, float ledgeHeight, float weight);
    void PushToWallDepth(hh::SceneNode& effector, float wallDepth, float weight);
    void PlaceJumpEffectors();
    void UpdateHandBlends(float deltaTime);
    void ApplyHands();
    void UpdateFeet();
    void CorrectFoot(hh::IKGoal goal, hh::SceneNode& effector, float& delta, const hh::Vec3& forward);
    float ParameterOrZero(int id) const;
    hh::PhysicsWorld& Physics() const;
    hh::SceneNode* NodeOf(const hh::Ref<hh::GameObject>& object) const;

    hh::Ref<hh::AnimationController> _animator;
    hh::PhysicsLayerMask _climbMask;
    hh::PhysicsLayerMask _footMask;
    hh::CastHit _currentHorizontalHit;
    hh::Ref<hh::GameObject> _container;
    hh::Ref<hh::GameObject> _leftHandOnLedgeEffector;
    hh::Ref<hh::GameObject> _rightHandOnLedgeEffector;
    hh::Ref<hh::GameObject> _rightHandJumpEffector;
    hh::Ref<hh::GameObject> _leftHandJumpEffector;
    hh::Ref<hh::GameObject> _leftHandFinalIK;
    hh::Ref<hh::GameObject> _rightHandFinalIK;
    hh::Ref<hh::GameObject> _targetRHJump;
    hh::Ref<hh::GameObject> _targetLHJump;
    float _weightIK = 0.0f;
    float _weightStep = 0.0f;
    float _weightTarget = 0.0f;
    float _rightHandIKWeight = 0.0f;
    float _leftHandIKWeight = 0.0f;
    float _rhStep = 0.0f;
    float _lhStep = 0.0f;
    float _rhTargetWeight = 0.0f;
    float _lhTargetWeight = 0.0f;
    hh::Ref<hh::GameObject> _rightFootEffector;
    hh::Ref<hh::GameObject> _leftFootEffector;
    float _rightFootDelta = 0.0f;
    float _leftFootDelta = 0.0f;

    /// Reused by the probes so that an IK pass does not allocate once it has grown.
    std::vector<hh::CastHit> _probeHits;
};

} // namespace hh
