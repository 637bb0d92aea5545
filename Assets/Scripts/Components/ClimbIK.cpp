#include "Assets/Scripts/Components/ClimbIK.h"

#include "Engine/Animation/AnimationController.h"
#include "Engine/Core/MathUtil.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace hh
{

namespace
{

const int HandHorOffsetId = hh::AnimationController::StringToHash("HandHorOffset");
const int LeftHandId = hh::AnimationController::StringToHash("LeftHand");
const int RightHandId = hh::AnimationController::StringToHash("RightHand");
const int FootIKId = hh::AnimationController::StringToHash("FootIK");
const int HangWeightId = hh::AnimationController::StringToHash("HangWeight");

constexpr int LedgeProbeCount = 20;
/// Metres between two ledge-top probes along the character's facing.
constexpr float LedgeProbeStep = 0.075f;
constexpr float LedgeProbeRadius = 0.1f;
/// Metres the ledge-top probes reach down from one metre above the hand.
constexpr float LedgeProbeLength = 1.5f;
/// Metres in front of the held wall hit's plane within which a ledge-top probe may still meet the top: the
/// edge of a face leaning out over the hands lies that much nearer to them than the face at the wall hit.
constexpr float LeaningFaceMargin = 0.15f;
/// A ledge-top probe hit counts when its normal's y exceeds this.
constexpr float LedgeTopNormalY = 0.75f;
/// A hand pushed to the wall's depth never comes nearer than this (metres, local z) to the body.
constexpr float MinimumHandDepth = 0.2f;
constexpr float FootProbeRadius = 0.1f;
constexpr float FootProbeLength = 1.0f;
/// Fraction of the remaining foot correction taken per IK pass.
constexpr float FootSmoothing = 0.1f;

} // namespace

ClimbIK::ClimbIK() = default;

ClimbIK::~ClimbIK() = default;

void ClimbIK::Awake()
{
    _animator = GetComponent<hh::AnimationController>();
    CreateEffectors();
}

// The container comes first because the other effectors hang from it. The two jump targets get no
// parent, so a target set in world space stays put while the character moves towards it.
void ClimbIK::CreateEffectors()
{
    hh::GameObject& container = CreateEffector("Climb IK Effectos", &GetGameObject());
    _container = &container;
    _leftHandOnLedgeEffector = &CreateEffector("Left Hand IK - Effector", &container);
    _rightHandOnLedgeEffector = &CreateEffector("Right Hand IK - Effector", &container);
    _leftHandJumpEffector = &CreateEffector("Left Hand IK For Climb Jump - Effector", &container);
    _rightHandJumpEffector = &CreateEffector("Right Hand IK For Climb Jump - Effector", &container);
    _targetLHJump = &CreateEffector("LH Jump IK Target", nullptr);
    _targetRHJump = &CreateEffector("RH Jump IK Target", nullptr);
    _leftHandFinalIK = &CreateEffector("Current Left Hand IK", &container);
    _rightHandFinalIK = &CreateEffector("Current Right Hand IK", &container);
    _rightFootEffector = &CreateEffector("Right Foot IK Effector", &container);
    _leftFootEffector = &CreateEffector("Left Foot IK Effector", &container);
}

void ClimbIK::OnDestroy()
{
    for (const hh::Ref<hh::GameObject>& target : {_targetLHJump, _targetRHJump})
    {
        if (target)
        {
            GetScene().Destroy(*target);
        }
    }
}

hh::GameObject& ClimbIK::CreateEffector(const char* name, hh::GameObject* parent)
{
    hh::GameObject& effector = GetScene().CreateObject(name, parent);
    effector.Node().SetLocalPosition(hh::Vec3::Zero());
    effector.Node().SetLocalRotation(hh::Quat::Identity());
    return effector;
}

// Only stores the values. They stay in force until the next call, and a hit without a collider
// switches off the ledge lift and the wall push.
void ClimbIK::UpdateIKReferences(hh::PhysicsLayerMask climbMask, hh::PhysicsLayerMask footMask,
                                 const hh::CastHit& horizontalHit)
{
    _climbMask = climbMask;
    _footMask = footMask;
    _currentHorizontalHit = horizontalHit;
}

// Each step is a speed in weight per second: the distance left divided by the fade time. From a
// master weight of 0.4 it is 0.6 / 0.12 = 5 per second, or 0.1 in a 0.02 s frame. Calling this
// again in mid-fade recomputes the speed from the shorter distance and so stretches the fade.
void ClimbIK::RunIK()
{
    _rhTargetWeight = 0.0f;
    _lhTargetWeight = 0.0f;
    _weightTarget = 1.0f;
    _rhStep = std::fabs(_rightHandIKWeight) / HandBlendTime;
    _lhStep = std::fabs(_leftHandIKWeight) / HandBlendTime;
    _weightStep = (1.0f - _weightIK) / WeightFadeTime;
}

void ClimbIK::StopIK()
{
    _weightTarget = 0.0f;
    _weightStep = _weightIK / WeightFadeTime;
}

void ClimbIK::SetLeftHandJumpEffector(const hh::Vec3& position)
{
    if (hh::SceneNode* target = NodeOf(_targetLHJump))
    {
        target->SetPosition(position);
    }
    _lhTargetWeight = 1.0f;
    _lhStep = std::fabs(_leftHandIKWeight - 1.0f) / HandBlendTime;
}

void ClimbIK::SetRightHandJumpEffector(const hh::Vec3& position)
{
    if (hh::SceneNode* target = NodeOf(_targetRHJump))
    {
        target->SetPosition(position);
    }
    _rhTargetWeight = 1.0f;
    _rhStep = std::fabs(_rightHandIKWeight - 1.0f) / HandBlendTime;
}

// Changes only the blend: OnJump goes to the position last given to SetLeftHandJumpEffector. With
// the hand's weight at 0.25 and OnLedge chosen, the speed is 0.25 / 0.1 = 2.5 per second.
void ClimbIK::SetLeftHandIKTarget(TargetHandIK hand)
{
    _lhTargetWeight = hand == TargetHandIK::OnJump ? 1.0f : 0.0f;
    _lhStep = std::fabs(_leftHandIKWeight - _lhTargetWeight) / HandBlendTime;
}

void ClimbIK::SetRightHandIKTarget(TargetHandIK hand)
{
    _rhTargetWeight = hand == TargetHandIK::OnJump ? 1.0f : 0.0f;
    _rhStep = std::fabs(_rightHandIKWeight - _rhTargetWeight) / HandBlendTime;
}

// For a unit normal, y above 0.75 means a surface tilted less than about 41 degrees from level;
// exactly 0.75 fails.
bool ClimbIK::IsLedgeTopProbe(const hh::Vec3& normal)
{
    return normal.y > LedgeTopNormalY;
}

void ClimbIK::OnAnimatorIK(int layerIndex)
{
    // Returning here also freezes the fades, since the weights advance only further down.
    if (layerIndex != 0 || !applyIK || !_animator)
    {
        return;
    }
    // The effectors belong to the character; once they are gone (the character is being destroyed) there
    // is nothing to place.
    if (!_container || !_leftHandOnLedgeEffector || !_rightHandOnLedgeEffector || !_leftHandJumpEffector ||
        !_rightHandJumpEffector || !_leftHandFinalIK || !_rightHandFinalIK || !_leftFootEffector ||
        !_rightFootEffector || !_targetLHJump || !_targetRHJump)
    {
        return;
    }
    const float deltaTime = GetScene().Clock().DeltaTime();
    UpdateMasterWeight(deltaTime);
    UpdateHands(deltaTime);
    UpdateFeet();
}

void ClimbIK::UpdateMasterWeight(float deltaTime)
{
    if (!hh::MathUtil::Approximately(_weightIK, _weightTarget))
    {
        _weightIK = hh::MathUtil::MoveTowards(_weightIK, _weightTarget, _weightStep * deltaTime);
    }
}

void ClimbIK::UpdateHands(float deltaTime)
{
    // Both placing steps read the animated hand positions, so they run before ApplyHands sets
    // those goals.
    PlaceOnLedgeEffectors();
    PlaceJumpEffectors();
    UpdateHandBlends(deltaTime);
    ApplyHands();
}

void ClimbIK::PlaceOnLedgeEffectors()
{
    hh::SceneNode& left = _leftHandOnLedgeEffector->Node();
    hh::SceneNode& right = _rightHandOnLedgeEffector->Node();
    left.SetPosition(_animator->GetIKPosition(hh::IKGoal::LeftHand));
    right.SetPosition(_animator->GetIKPosition(hh::IKGoal::RightHand));

    // With the default offset of 0.2, HandHorOffset 0 draws each hand in by 0.2 m and 0.75 by only
    // 0.05 m. The world positions are set first so that this starts from the animated hand, not
    // from the last pass's result.
    const float draw = handIKOffset.x * (1.0f - ParameterOrZero(HandHorOffsetId));
    left.SetLocalPosition(left.LocalPosition() + hh::Vec3(draw, 0.0f, 0.0f));
    right.SetLocalPosition(right.LocalPosition() - hh::Vec3(draw, 0.0f, 0.0f));
    left.SetLocalRotation(handIKRotation);
    right.SetLocalRotation(handIKRotation);

    const hh::Vec3 forward = Node().Forward();
    const float rightHeight = FindLedgeHeight(right, forward);
    const float leftHeight = FindLedgeHeight(left, forward);
    const float rightWeight = hh::MathUtil::Clamp01(ParameterOrZero(RightHandId));
    const float leftWeight = hh::MathUtil::Clamp01(ParameterOrZero(LeftHandId));
    if (!_currentHorizontalHit.collider)
    {
        return;
    }
    LiftOntoLedge(left, leftHeight, leftWeight);
    LiftOntoLedge(right, rightHeight, rightWeight);

    // The container is created with no offset or rotation from the character, so a depth in the
    // character's space can be compared with an effector's local z.
    const float wallDepth = Node().InverseTransformPoint(_currentHorizontalHit.point).z;
    PushToWallDepth(left, wallDepth, leftWeight);
    PushToWallDepth(right, wallDepth, rightWeight);
}

float ClimbIK::FindLedgeHeight(const hh::SceneNode& effector, const hh::Vec3& forward)
{
    // The probes start a metre behind the hand, away from the wall, so that the first one to land on the
    // ledge counted from the character's side gives the height of its near edge.
    const hh::Vec3 start = effector.Position() - forward;
    const hh::Collider* held = _currentHorizontalHit.collider.Get();
    if (held == nullptr)
    {
        // No probe can land on a ledge that is not held: the hand keeps its own height.
        return start.y;
    }
    hh::PhysicsWorld& physics = Physics();
    for (int probe = FirstProbeNearTheFace(start, forward); probe < LedgeProbeCount; ++probe)
    {
        const hh::Vec3 origin =
            start + hh::Vec3::Up() + forward * (LedgeProbeStep * static_cast<float>(probe));
        physics.SphereCastAll(origin, LedgeProbeRadius, hh::Vec3::Down(), _probeHits, LedgeProbeLength,
                              _climbMask, hh::QueryTriggers::Collide);
        for (const hh::CastHit& hit : _probeHits)
        {
            // A probe that starts inside the ledge has no point on its top.
            if (hit.distance == 0.0f || hit.collider.Get() != held || !IsLedgeTopProbe(hit.normal))
            {
                continue;
            }
            return hit.point.y;
        }
    }
    return start.y;
}

int ClimbIK::FirstProbeNearTheFace(const hh::Vec3& start, const hh::Vec3& forward) const
{
    // A probe whose sphere runs down wholly in front of the held face cannot meet the ledge's top (nor the
    // face, which lies behind it), so the probes begin with the first that reaches the face's plane, less a
    // margin for a face that leans out over the hands; the first to land is the one it always was.
    const hh::Vec3 outward = hh::Vec3(_currentHorizontalHit.normal.x, 0.0f, _currentHorizontalHit.normal.z);
    const float approach = -hh::Vec3::Dot(forward, outward) * LedgeProbeStep;
    if (approach <= 0.0f)
    {
        return 0;
    }
    const float inFront = hh::Vec3::Dot(start - _currentHorizontalHit.point, outward);
    const float toSkip = (inFront - LedgeProbeRadius - LeaningFaceMargin) / approach;
    return toSkip > 0.0f ? std::min(static_cast<int>(toSkip), LedgeProbeCount) : 0;
}

// A hand at height 1.8, a ledge at 2.0, no y offset and weight 0.5 give 1.9; weight 0 leaves the
// hand's height alone.
void ClimbIK::LiftOntoLedge(hh::SceneNode& effector, float ledgeHeight, float weight)
{
    hh::Vec3 position = effector.Position();
    position.y += weight * (ledgeHeight + handIKOffset.y - position.y);
    effector.SetPosition(position);
}

void ClimbIK::PushToWallDepth(hh::SceneNode& effector, float wallDepth, float weight)
{
    hh::Vec3 local = effector.LocalPosition();
    const float depth = local.z + weight * (wallDepth + handIKOffset.z - local.z);
    // Too small a depth is rejected, not clamped: local z 0.3, wall depth 0.1, no z offset and
    // weight 1 give 0.1, which is below 0.2, so the hand stays at 0.3.
    if (depth < MinimumHandDepth)
    {
        return;
    }
    local.z = depth;
    effector.SetLocalPosition(local);
}

// The clip's weight decides how far each jump candidate leaves the animated hand, apart from the
// ledge-to-jump blend: at LeftHand 0 the left candidate is the animated position, even for a hand
// fully blended to its jump target.
void ClimbIK::PlaceJumpEffectors()
{
    _leftHandJumpEffector->Node().SetPosition(hh::Vec3::Lerp(_animator->GetIKPosition(hh::IKGoal::LeftHand),
                                                             _targetLHJump->Node().Position(),
                                                             ParameterOrZero(LeftHandId)));
    _rightHandJumpEffector->Node().SetPosition(hh::Vec3::Lerp(_animator->GetIKPosition(hh::IKGoal::RightHand),
                                                              _targetRHJump->Node().Position(),
                                                              ParameterOrZero(RightHandId)));
}

void ClimbIK::UpdateHandBlends(float deltaTime)
{
    if (!hh::MathUtil::Approximately(_leftHandIKWeight, _lhTargetWeight))
    {
        // MoveTowards stops at the target, so a long frame cannot overshoot it.
        _leftHandIKWeight =
            hh::MathUtil::MoveTowards(_leftHandIKWeight, _lhTargetWeight, _lhStep * deltaTime);
    }
    if (!hh::MathUtil::Approximately(_rightHandIKWeight, _rhTargetWeight))
    {
        _rightHandIKWeight =
            hh::MathUtil::MoveTowards(_rightHandIKWeight, _rhTargetWeight, _rhStep * deltaTime);
    }
}

// Weight 0 gives the ledge candidate and 1 the jump candidate. Rotations are mixed on the final
// nodes only; the animator receives positions.
void ClimbIK::ApplyHands()
{
    const auto blend =
        [](hh::SceneNode& final, const hh::SceneNode& onLedge, const hh::SceneNode& onJump, float weight)
    {
        final.SetPositionAndRotation(hh::Vec3::Lerp(onLedge.Position(), onJump.Position(), weight),
                                     hh::Quat::Lerp(onLedge.Rotation(), onJump.Rotation(), weight));
    };
    hh::SceneNode& finalLeft = _leftHandFinalIK->Node();
    hh::SceneNode& finalRight = _rightHandFinalIK->Node();
    blend(finalLeft, _leftHandOnLedgeEffector->Node(), _leftHandJumpEffector->Node(), _leftHandIKWeight);
    blend(finalRight, _rightHandOnLedgeEffector->Node(), _rightHandJumpEffector->Node(), _rightHandIKWeight);

    _animator->SetIKPositionWeight(hh::IKGoal::RightHand, _weightIK);
    _animator->SetIKPositionWeight(hh::IKGoal::LeftHand, _weightIK);
    _animator->SetIKPosition(hh::IKGoal::RightHand, finalRight.Position());
    _animator->SetIKPosition(hh::IKGoal::LeftHand, finalLeft.Position());
}

void ClimbIK::UpdateFeet()
{
    const hh::Vec3 forward = Node().Forward();
    hh::SceneNode& right = _rightFootEffector->Node();
    hh::SceneNode& left = _leftFootEffector->Node();
    CorrectFoot(hh::IKGoal::RightFoot, right, _rightFootDelta, forward);
    CorrectFoot(hh::IKGoal::LeftFoot, left, _leftFootDelta, forward);

    // In a free hang the feet dangle: only a braced hang pushes them against the wall.
    const float weight = (1.0f - ParameterOrZero(HangWeightId)) * ParameterOrZero(FootIKId) * _weightIK;
    // The factors multiply, so one of them at 0 frees the feet: HangWeight 0.25, FootIK 0.8 and a
    // master weight of 0.5 give 0.75 * 0.8 * 0.5 = 0.3.
    _animator->SetIKPositionWeight(hh::IKGoal::RightFoot, weight);
    _animator->SetIKPositionWeight(hh::IKGoal::LeftFoot, weight);
    _animator->SetIKPosition(hh::IKGoal::RightFoot, right.Position());
    _animator->SetIKPosition(hh::IKGoal::LeftFoot, left.Position());
}

// Uses the effector as scratch space to convert between world and container space, and leaves it
// at the animated foot plus the smoothed delta along local z.
void ClimbIK::CorrectFoot(hh::IKGoal goal, hh::SceneNode& effector, float& delta, const hh::Vec3& forward)
{
    const hh::Vec3 animated = _animator->GetIKPosition(goal);
    effector.SetPosition(animated);
    hh::Vec3 local = effector.LocalPosition();
    // Starting the probe in the container's z = 0 plane keeps the clip's forward and backward foot
    // swing out of the measured wall depth.
    local.z = 0.0f;
    effector.SetLocalPosition(local);

    float target = 0.0f;
    hh::CastHit hit;
    if (Physics().SphereCast(effector.Position(), FootProbeRadius, forward, hit, FootProbeLength, _footMask,
                             hh::QueryTriggers::Collide))
    {
        effector.SetPosition(hit.point);
        // A wall point at local z 0.6 with footOffset 0.4 asks for 0.2. A miss leaves the target
        // at 0, so an earlier correction eases away.
        target = effector.LocalPosition().z - footOffset;
    }
    // Heading for 0.2 from 0, delta becomes 0.02, then 0.038. The fraction is taken per pass, not
    // per second, and the caller's member carries delta over to the next pass.
    delta += (target - delta) * FootSmoothing;

    effector.SetPosition(animated);
    local = effector.LocalPosition();
    local.z += delta;
    effector.SetLocalPosition(local);
}

float ClimbIK::ParameterOrZero(int id) const
{
    return _animator->GetFloat(id);
}

hh::PhysicsWorld& ClimbIK::Physics() const
{
    return hh::PhysicsWorld::Of(GetScene());
}

// The public node accessors go through here, so they give null while their object does not exist,
// as before Awake.
hh::SceneNode* ClimbIK::NodeOf(const hh::Ref<hh::GameObject>& object) const
{
    return object ? &object->Node() : nullptr;
}

hh::SceneNode* ClimbIK::EffectorContainer() const
{
    return NodeOf(_container);
}

hh::SceneNode* ClimbIK::LeftHandFinalIK() const
{
    return NodeOf(_leftHandFinalIK);
}

hh::SceneNode* ClimbIK::RightHandFinalIK() const
{
    return NodeOf(_rightHandFinalIK);
}

hh::SceneNode* ClimbIK::LeftFootEffector() const
{
    return NodeOf(_leftFootEffector);
}

hh::SceneNode* ClimbIK::RightFootEffector() const
{
    return NodeOf(_rightFootEffector);
}

} // namespace hh
