#pragma once

#include "Engine/Animation/AnimationPose.h"
#include "Engine/Animation/HumanBodyBones.h"
#include "Engine/Animation/IKGoal.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Scene/Component.h"

#include <array>
#include <memory>
#include <string_view>
#include <vector>

namespace hh
{

struct AnimationAsset;
class AnimationLayerPlayback;
class HumanoidRig;
class TargetMatcher;

/// A snapshot of one state playing on a layer. Hashes are `AnimationController::StringToHash` values.
struct AnimatorStateInfo
{
    /// Hash of "<layer name>.<state name>" ("Base Layer.Climb.Brace Idle"): names the state on its layer.
    int fullPathHash = 0;
    /// Hash of the state's name as the asset gives it ("Climb.Brace Idle").
    int nameHash = 0;
    /// Hash of the part of the name after its last dot ("Brace Idle").
    int shortNameHash = 0;
    /// Played fraction of the state's length. For a looping state the integer part counts completed loops;
    /// a state that does not loop keeps counting past 1 while it holds its last pose.
    float normalizedTime = 0.0f;
    /// Length of one pass in seconds at the current blend, before speed.
    float length = 0.0f;
    /// Playback rate this frame: the state's speed times its speed parameter times the controller's speed.
    float speed = 1.0f;
    bool loop = false;
    /// False when the layer plays nothing (no asset, or the queried transition is not running).
    bool valid = false;

    /// True when name is the state's name, its short name or its layer-qualified name.
    bool IsName(std::string_view name) const;
};

/// Body parts that target matching can bring to a point. `Root` is the character's own position.
enum class AvatarTarget
{
    Root,
    Body,
    LeftFoot,
    RightFoot,
    LeftHand,
    RightHand
};

/// How much of a target matching's error is corrected: per world axis for the position, and for the rotation.
struct MatchTargetWeightMask
{
    Vec3 positionXYZWeight = Vec3::One();
    float rotationWeight = 0.0f;
};

/// The character's animation controller, driven by an animation asset (see docs/animation.md).
///
/// Layers play named states; a state plays one clip or a blend of clips by float parameters, with a pose
/// (hands, feet, hips and head relative to the character), root motion, curves that drive float parameters
/// and events. Gameplay code cross-fades or plays states by name or name hash, sets float and bool
/// parameters, reads the current state, and during the IK pass pins the four limbs. The `AnimationSystem`
/// advances every enabled controller once per frame (frame step 4); root motion goes to an
/// `IAnimatorMoveReceiver` on the same object, or is applied to the object's node when none is there and
/// `IsApplyingRootMotion` holds.
///
/// A state or parameter that the asset lacks is silently skipped by every operation that names it. A
/// disabled controller does not advance, produces no root motion, runs no IK pass and leaves the bones alone.
class AnimationController : public Component
{
public:
    AnimationController();
    ~AnimationController() override;

    /// The hash under which states and parameters are looked up.
    static int StringToHash(std::string_view name);

    /// Takes the asset and starts every layer in its default state at time 0 with the parameters' defaults.
    /// The humanoid rig is (re)built on the next `GetBoneTransform` or frame.
    void SetAsset(std::shared_ptr<const AnimationAsset> asset);
    const AnimationAsset* Asset() const { return _asset.get(); }

    /// Global playback rate (1 = as authored); negative values count as 0.
    void SetSpeed(float speed);
    float Speed() const { return _speed; }

    // Parameters. A float parameter that a clip curve drives ("LeftHand", "FootIK", ...) takes the curves'
    // value on every frame and ignores sets.

    bool HasParameter(int id) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    /// Moves the parameter towards value with critically damped smoothing over dampTime seconds, advanced
    /// by deltaTime seconds (call once per frame with the frame time).
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    void SetFloat(int id, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;

    // Layers.

    int LayerCount() const;
    /// Index of the named layer, or -1.
    int GetLayerIndex(std::string_view layerName) const;
    /// Weight of a layer, 0 to 1. The base layer (0) always plays fully; its weight is only stored.
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // States. layer -1 means the first layer that has the state.

    /// Whether the layer has a state with that full-path, name or short-name hash.
    bool HasState(int layer, int stateHash) const;
    /// Cross-fades to the state over transitionDuration seconds of real time (not scaled by the state's
    /// length); the state starts fixedTimeOffset seconds in. A cross-fade to the state the running
    /// transition already goes to is ignored; duration 0 switches at once.
    void CrossFadeInFixedTime(std::string_view stateName, float transitionDuration, int layer = -1,
                              float fixedTimeOffset = 0.0f);
    void CrossFadeInFixedTime(int stateHash, float transitionDuration, int layer = -1,
                              float fixedTimeOffset = 0.0f);
    /// Switches to the state at once, at the given normalised time; any transition on the layer ends.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.0f);
    void Play(int stateHash, int layer = -1, float normalizedTime = 0.0f);
    /// The layer's current state. During a transition this is the state being left.
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    /// The state a running transition goes to (`valid` false when none runs).
    AnimatorStateInfo GetNextStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    // Root motion of the last frame, in world space: the node moves by DeltaPosition (metres) and turns by
    // DeltaRotation, applied after its current rotation (rotation = rotation * DeltaRotation).

    Vec3 DeltaPosition() const { return _deltaPosition; }
    Quat DeltaRotation() const { return _deltaRotation; }
    /// Without a move receiver, whether the controller moves its node by the root motion (default true).
    bool IsApplyingRootMotion() const { return _applyRootMotion; }
    void SetApplyRootMotion(bool apply) { _applyRootMotion = apply; }
    /// Moves the node by this frame's root motion; for a move receiver that wants the plain behaviour.
    void ApplyBuiltinRootMotion();

    // Target matching: warps the root motion of the base layer's current state so that the body part
    // arrives at matchPosition (per-axis weights) with the character turned to matchRotation (rotation
    // weight) exactly when the state reaches targetNormalizedTime. Normalised times are fractions of the
    // current pass of the state. Ignored during a transition, while another matching runs, or when the
    // state is already past targetNormalizedTime. Matching ends at the target time, on a cross-fade or Play
    // on the base layer, or when the state's exit transition has taken it over.

    void MatchTarget(const Vec3& matchPosition, const Quat& matchRotation, AvatarTarget target,
                     const MatchTargetWeightMask& weightMask, float startNormalizedTime,
                     float targetNormalizedTime = 1.0f);
    bool IsMatchingTarget() const;
    /// Ends the running matching; with completeMatch the character is put at the target at once.
    void InterruptMatchTarget(bool completeMatch = true);

    // IK goals, world space. Each frame the IK pass starts with every goal at its animated position (the
    // pose of this frame) and the character's rotation, with weights 0; `IAnimatorIKReceiver`s then set
    // them. The final limb end is the animated one moved towards the goal by its position weight.

    Vec3 GetIKPosition(IKGoal goal) const;
    Quat GetIKRotation(IKGoal goal) const;
    void SetIKPosition(IKGoal goal, const Vec3& worldPosition);
    void SetIKRotation(IKGoal goal, const Quat& worldRotation);
    /// Weight 0 to 1 of the goal's position (clamped).
    void SetIKPositionWeight(IKGoal goal, float weight);
    void SetIKRotationWeight(IKGoal goal, float weight);
    float GetIKPositionWeight(IKGoal goal) const;
    float GetIKRotationWeight(IKGoal goal) const;

    /// The scene node of a humanoid bone: a descendant object of the character named after the bone,
    /// posed every frame from the final pose (after IK). The first call builds the rig: existing descendants
    /// with the bones' names are adopted (so a template can put colliders and rigid bodies on them), missing
    /// ones are created. nullptr without an asset, and for bones the rig does not have (the shoulders).
    SceneNode* GetBoneTransform(HumanBodyBones bone);

    /// The animated pose of the last frame (before IK), relative to the character's root.
    const AnimationPose& CurrentPose() const { return _pose; }

    /// Advances states, parameters and events by deltaTime seconds and computes the pose and root motion.
    /// Called by the `AnimationSystem` (frame step 4); tests may call the steps directly.
    void Advance(float deltaTime);
    /// Hands the root motion to the move receiver, or applies it to the node.
    void DeliverRootMotion();
    /// Runs the IK pass: resets the goals, calls the IK receivers, then poses the bones.
    void RunIKPass();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct GoalState
    {
        Vec3 animatedPosition;
        Vec3 position;
        Quat rotation;
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
    };

    int ParameterIndex(int id) const;
    void SetParameter(int index, float value);
    int ResolveLayer(int layer, int stateHash) const;
    AnimatorStateInfo StateInfo(int layer, bool next) const;
    void UpdateCurveParameters();
    void ComputeRootMotion();
    void ComputePose();
    void FireEvents();
    void ResetIKGoals();
    void PoseRig();
    HumanoidRig* EnsureRig();

    std::shared_ptr<const AnimationAsset> _asset;
    /// Parameter values in the asset's order; bools as 0 and 1.
    std::vector<float> _parameterValues;
    std::vector<float> _dampVelocities;
    std::vector<std::unique_ptr<AnimationLayerPlayback>> _layers;
    std::vector<float> _layerWeights;
    std::unique_ptr<TargetMatcher> _matcher;
    std::unique_ptr<HumanoidRig> _rig;
    std::array<GoalState, IKGoalCount> _goals{};
    AnimationPose _pose;
    Vec3 _deltaPosition;
    Quat _deltaRotation;
    float _speed = 1.0f;
    bool _applyRootMotion = true;
};

} // namespace hh
