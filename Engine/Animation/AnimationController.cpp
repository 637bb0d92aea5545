/*
 * Plays an animation asset on a game object. Parameter setters, cross-fades and layer weights only
 * change stored state; Advance then steps the layer playbacks, blends them bottom-up into curve
 * parameters, a root motion delta and a pose, and sends the clips' events. DeliverRootMotion hands
 * that delta to a receiver or moves the node, and RunIKPass lets receivers bend the pose towards
 * goals before it reaches the bones. Both use what the last Advance left behind, so Advance has to
 * come first in a frame. Parameters, weights and playbacks are parallel arrays that SetAsset
 * rebuilds together.
 */
#include "Engine/Animation/AnimationController.h"

#include "Engine/Animation/AnimationAsset.h"
#include "Engine/Animation/AnimationLayerPlayback.h"
#include "Engine/Animation/AnimationSystem.h"
#include "Engine/Animation/HumanoidRig.h"
#include "Engine/Animation/IAnimatorIKReceiver.h"
#include "Engine/Animation/IAnimatorMoveReceiver.h"
#include "Engine/Animation/TargetMatcher.h"
#include "Engine/Core/MathUtil.h"
#include "Engine/Core/Smoothing.h"
#include "Engine/Core/StringHash.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"

#include <cmath>

namespace hh
{

bool AnimatorStateInfo::IsName(std::string_view name) const
{
    // The full path, the name and the short name are all accepted. The valid flag is tested as
    // well, so an info that describes no state matches nothing, whatever its hashes hold.
    const int hash = AnimationController::StringToHash(name);
    return valid && (hash == fullPathHash || hash == nameHash || hash == shortNameHash);
}

AnimationController::AnimationController() : _matcher(std::make_unique<TargetMatcher>()) {}

// Defaulted here, where the playback, rig and matcher types are complete, because deleting them
// through unique_ptr needs their full definitions.
AnimationController::~AnimationController() = default;

int AnimationController::StringToHash(std::string_view name)
{
    // The result is a hash, not an index, so its sign says nothing about whether the name exists.
    // Callers may keep it and use the int overloads to avoid hashing on each call.
    return static_cast<int>(StringHash(name));
}

// Replaces the asset and drops all playback state that belonged to the previous one. A null asset
// leaves no layers or parameters, so getters return their defaults and Advance does nothing. The
// speed setting and an existing rig are kept.
void AnimationController::SetAsset(std::shared_ptr<const AnimationAsset> asset)
{
    _asset = std::move(asset);
    _layers.clear();
    _layerWeights.clear();
    _parameterValues.clear();
    _dampVelocities.clear();
    _matcher->Stop();
    _deltaPosition = Vec3::Zero();
    _deltaRotation = Quat::Identity();
    if (!_asset)
    {
        return;
    }
    // Every default has to be in place before the layers are built below, because each playback is
    // constructed from the parameter values.
    for (const AnimationParameterDef& parameter : _asset->parameters)
    {
        _parameterValues.push_back(parameter.defaultValue);
    }
    _dampVelocities.assign(_parameterValues.size(), 0.0f);
    for (size_t index = 0; index < _asset->layers.size(); ++index)
    {
        _layers.push_back(
            std::make_unique<AnimationLayerPlayback>(*_asset, static_cast<int>(index), _parameterValues));
        _layerWeights.push_back(_asset->layers[index].weight);
    }
    // Gives a usable pose before the first Advance, so bones that already exist change to the new
    // asset at once.
    ComputePose();
    if (_rig)
    {
        _rig->Pose(Node(), _pose, _asset->skeleton);
    }
}

void AnimationController::SetSpeed(float speed)
{
    // Zero, negative and non-finite speeds all become 0, which freezes playback. NaN fails the
    // comparison, and infinity is caught by isfinite.
    _speed = speed > 0.0f && std::isfinite(speed) ? speed : 0.0f;
}

bool AnimationController::HasParameter(int id) const
{
    return ParameterIndex(id) >= 0;
}

void AnimationController::SetFloat(std::string_view name, float value)
{
    SetFloat(StringToHash(name), value);
}

void AnimationController::SetFloat(int id, float value)
{
    const int index = ParameterIndex(id);
    if (index < 0 ||
        _asset->parameters[static_cast<size_t>(index)].type != AnimationParameterDef::Type::Float)
    {
        return;
    }
    // A direct set is a jump, so the damping velocity is cleared; otherwise a later damped call
    // would start with momentum from before it.
    _dampVelocities[static_cast<size_t>(index)] = 0.0f;
    SetParameter(index, value);
}

void AnimationController::SetFloat(std::string_view name, float value, float dampTime, float deltaTime)
{
    SetFloat(StringToHash(name), value, dampTime, deltaTime);
}

// Moves the parameter part of the way towards the value, so it must be called every frame until it
// arrives. The velocity is kept per parameter between calls. The caller supplies deltaTime, which
// is not scaled by the controller's speed.
void AnimationController::SetFloat(int id, float value, float dampTime, float deltaTime)
{
    const int index = ParameterIndex(id);
    if (index < 0 ||
        _asset->parameters[static_cast<size_t>(index)].type != AnimationParameterDef::Type::Float)
    {
        return;
    }
    const auto slot = static_cast<size_t>(index);
    SetParameter(index, Smoothing::SmoothDamp(_parameterValues[slot], value, _dampVelocities[slot], dampTime,
                                              deltaTime));
}

float AnimationController::GetFloat(std::string_view name) const
{
    return GetFloat(StringToHash(name));
}

float AnimationController::GetFloat(int id) const
{
    const int index = ParameterIndex(id);
    // The type is not checked: a bool parameter reads as 1 or 0, and an unknown id reads as 0.
    return index < 0 ? 0.0f : _parameterValues[static_cast<size_t>(index)];
}

void AnimationController::SetBool(std::string_view name, bool value)
{
    SetBool(StringToHash(name), value);
}

void AnimationController::SetBool(int id, bool value)
{
    const int index = ParameterIndex(id);
    if (index < 0 || _asset->parameters[static_cast<size_t>(index)].type != AnimationParameterDef::Type::Bool)
    {
        return;
    }
    SetParameter(index, value ? 1.0f : 0.0f);
}

bool AnimationController::GetBool(std::string_view name) const
{
    return GetBool(StringToHash(name));
}

bool AnimationController::GetBool(int id) const
{
    // Any non-zero value counts as true, so a float parameter at 0.3 also reads as true.
    return GetFloat(id) != 0.0f;
}

int AnimationController::LayerCount() const
{
    return static_cast<int>(_layers.size());
}

int AnimationController::GetLayerIndex(std::string_view layerName) const
{
    for (int index = 0; index < LayerCount(); ++index)
    {
        if (_asset->layers[static_cast<size_t>(index)].name == layerName)
        {
            return index;
        }
    }
    return -1;
}

float AnimationController::GetLayerWeight(int layer) const
{
    return layer >= 0 && layer < LayerCount() ? _layerWeights[static_cast<size_t>(layer)] : 0.0f;
}

// A weight of 1.7 is stored as 1, while NaN or infinity leaves the old weight. Layer 0's weight
// can be set and read back, but the blends below take that layer at full strength as their base.
void AnimationController::SetLayerWeight(int layer, float weight)
{
    if (layer >= 0 && layer < LayerCount() && std::isfinite(weight))
    {
        _layerWeights[static_cast<size_t>(layer)] = MathUtil::Clamp01(weight);
    }
}

bool AnimationController::HasState(int layer, int stateHash) const
{
    return ResolveLayer(layer, stateHash) >= 0;
}

void AnimationController::CrossFadeInFixedTime(std::string_view stateName, float transitionDuration,
                                               int layer, float fixedTimeOffset)
{
    CrossFadeInFixedTime(StringToHash(stateName), transitionDuration, layer, fixedTimeOffset);
}

void AnimationController::CrossFadeInFixedTime(int stateHash, float transitionDuration, int layer,
                                               float fixedTimeOffset)
{
    // A negative layer means the first layer that has the state. Once this succeeds, FindState
    // below is certain to give a valid index.
    const int resolved = ResolveLayer(layer, stateHash);
    if (resolved < 0)
    {
        return;
    }
    AnimationLayerPlayback& playback = *_layers[static_cast<size_t>(resolved)];
    const bool started =
        playback.CrossFade(playback.Definition().FindState(stateHash), transitionDuration,
                           std::isfinite(fixedTimeOffset) ? fixedTimeOffset : 0.0f, _parameterValues);
    // Target matching follows layer 0's playback, so only a fade that really started there ends
    // it. A refused fade, or one on an upper layer, leaves the match running.
    if (started && resolved == 0)
    {
        _matcher->Stop();
    }
}

void AnimationController::Play(std::string_view stateName, int layer, float normalizedTime)
{
    Play(StringToHash(stateName), layer, normalizedTime);
}

void AnimationController::Play(int stateHash, int layer, float normalizedTime)
{
    const int resolved = ResolveLayer(layer, stateHash);
    if (resolved < 0)
    {
        return;
    }
    if (resolved == 0)
    {
        _matcher->Stop();
    }
    AnimationLayerPlayback& playback = *_layers[static_cast<size_t>(resolved)];
    playback.Play(playback.Definition().FindState(stateHash), normalizedTime, _parameterValues);
}

AnimatorStateInfo AnimationController::GetCurrentStateInfo(int layer) const
{
    return StateInfo(layer, false);
}

AnimatorStateInfo AnimationController::GetNextStateInfo(int layer) const
{
    return StateInfo(layer, true);
}

bool AnimationController::IsInTransition(int layer) const
{
    return layer >= 0 && layer < LayerCount() && _layers[static_cast<size_t>(layer)]->IsInTransition();
}

// Adds the world-space step and turns the node about its own axes. The deltas are not cleared, so
// a second call in the same frame moves the object twice.
void AnimationController::ApplyBuiltinRootMotion()
{
    SceneNode& node = Node();
    node.SetPositionAndRotation(node.Position() + _deltaPosition, node.Rotation() * _deltaRotation);
}

void AnimationController::MatchTarget(const Vec3& matchPosition, const Quat& matchRotation,
                                      AvatarTarget target, const MatchTargetWeightMask& weightMask,
                                      float startNormalizedTime, float targetNormalizedTime)
{
    if (_layers.empty())
    {
        return;
    }
    // The match is tied to layer 0, whose playback is also what the matcher is given each frame in
    // ComputeRootMotion.
    _matcher->Start(
        {matchPosition, matchRotation, target, weightMask, startNormalizedTime, targetNormalizedTime},
        *_layers.front());
}

bool AnimationController::IsMatchingTarget() const
{
    return _matcher->IsActive();
}

void AnimationController::InterruptMatchTarget(bool completeMatch)
{
    // Completion is left to the matcher's next frame, so IsMatchingTarget is not cleared here.
    // With no active match, or when completion is not wanted, it stops at once.
    if (completeMatch && _matcher->IsActive())
    {
        _matcher->CompleteNextFrame();
        return;
    }
    _matcher->Stop();
}

Vec3 AnimationController::GetIKPosition(IKGoal goal) const
{
    return _goals[static_cast<size_t>(goal)].position;
}

Quat AnimationController::GetIKRotation(IKGoal goal) const
{
    return _goals[static_cast<size_t>(goal)].rotation;
}

void AnimationController::SetIKPosition(IKGoal goal, const Vec3& worldPosition)
{
    _goals[static_cast<size_t>(goal)].position = worldPosition;
}

void AnimationController::SetIKRotation(IKGoal goal, const Quat& worldRotation)
{
    _goals[static_cast<size_t>(goal)].rotation = worldRotation.Normalized();
}

void AnimationController::SetIKPositionWeight(IKGoal goal, float weight)
{
    // Unlike SetLayerWeight, a non-finite weight becomes 0 here instead of keeping the old value,
    // so a bad number switches the goal off.
    _goals[static_cast<size_t>(goal)].positionWeight =
        std::isfinite(weight) ? MathUtil::Clamp01(weight) : 0.0f;
}

void AnimationController::SetIKRotationWeight(IKGoal goal, float weight)
{
    _goals[static_cast<size_t>(goal)].rotationWeight =
        std::isfinite(weight) ? MathUtil::Clamp01(weight) : 0.0f;
}

float AnimationController::GetIKPositionWeight(IKGoal goal) const
{
    return _goals[static_cast<size_t>(goal)].positionWeight;
}

float AnimationController::GetIKRotationWeight(IKGoal goal) const
{
    return _goals[static_cast<size_t>(goal)].rotationWeight;
}

SceneNode* AnimationController::GetBoneTransform(HumanBodyBones bone)
{
    HumanoidRig* rig = EnsureRig();
    return rig != nullptr ? rig->Bone(bone) : nullptr;
}

void AnimationController::Advance(float deltaTime)
{
    // Cleared before the asset check, so a controller without an asset never delivers an old step
    // again.
    _deltaPosition = Vec3::Zero();
    _deltaRotation = Quat::Identity();
    if (!_asset)
    {
        return;
    }
    // A bad frame time (negative, not a number) plays nothing rather than running time backwards.
    const float step = std::isfinite(deltaTime) && deltaTime > 0.0f ? deltaTime * _speed : 0.0f;
    // The order matters: the layers move first because the three steps after them read the layers'
    // new state, and events go last because their receivers may change the layers. Transitions
    // therefore see the curve values of the previous frame. At speed 1.5, a 0.02 s frame advances
    // the layers by 0.03 s.
    for (const auto& layer : _layers)
    {
        layer->Advance(step, _parameterValues);
    }
    UpdateCurveParameters();
    ComputeRootMotion();
    ComputePose();
    FireEvents();
}

// The first active receiver takes over the motion entirely: nothing is applied for it, and
// applyRootMotion is not consulted. It may call ApplyBuiltinRootMotion itself. Returning straight
// after the call also keeps the loop from touching the component list once the receiver has run.
void AnimationController::DeliverRootMotion()
{
    for (const auto& component : GetGameObject().Components())
    {
        auto* receiver = dynamic_cast<IAnimatorMoveReceiver*>(component.get());
        if (receiver != nullptr && component->IsActiveAndEnabled())
        {
            receiver->OnAnimatorMove(*this);
            return;
        }
    }
    if (_applyRootMotion)
    {
        ApplyBuiltinRootMotion();
    }
}

void AnimationController::RunIKPass()
{
    if (!_asset)
    {
        return;
    }
    // Resets the goals once per pass, not per layer, so settings made for one layer are still
    // there for the next. Goals set outside the callback are lost here, so receivers have to set
    // them every frame.
    ResetIKGoals();
    for (int layer = 0; layer < LayerCount(); ++layer)
    {
        if (!_asset->layers[static_cast<size_t>(layer)].ikPass)
        {
            continue;
        }
        // A copy of the receivers: one may add components to the object.
        for (IAnimatorIKReceiver* receiver : GetGameObject().GetComponents<IAnimatorIKReceiver>())
        {
            if (dynamic_cast<Component&>(*receiver).IsActiveAndEnabled())
            {
                receiver->OnAnimatorIK(layer);
            }
        }
    }
    PoseRig();
}

void AnimationController::OnEnable()
{
    AnimationSystem::Of(GetScene()).Register(*this);
}

void AnimationController::OnDisable()
{
    AnimationSystem::Of(GetScene()).Unregister(*this);
    // Drops the unused step so that it cannot be applied after the component is enabled again.
    _deltaPosition = Vec3::Zero();
    _deltaRotation = Quat::Identity();
}

int AnimationController::ParameterIndex(int id) const
{
    return _asset ? _asset->FindParameter(id) : -1;
}

// Expects a valid index. Non-finite values are dropped, so one bad input cannot spread through
// later damping and blending.
void AnimationController::SetParameter(int index, float value)
{
    // Curve-driven parameters belong to the clips; a value from outside would last one frame at most.
    if (_asset->parameters[static_cast<size_t>(index)].curveDriven || !std::isfinite(value))
    {
        return;
    }
    _parameterValues[static_cast<size_t>(index)] = value;
}

int AnimationController::ResolveLayer(int layer, int stateHash) const
{
    if (layer >= 0)
    {
        return layer < LayerCount() && _asset->layers[static_cast<size_t>(layer)].FindState(stateHash) >= 0
                   ? layer
                   : -1;
    }
    for (int index = 0; index < LayerCount(); ++index)
    {
        if (_asset->layers[static_cast<size_t>(index)].FindState(stateHash) >= 0)
        {
            return index;
        }
    }
    return -1;
}

AnimatorStateInfo AnimationController::StateInfo(int layer, bool next) const
{
    AnimatorStateInfo info;
    if (layer < 0 || layer >= LayerCount())
    {
        return info;
    }
    const AnimationLayerPlayback& playback = *_layers[static_cast<size_t>(layer)];
    const PlayingState* playing = next ? playback.Next() : &playback.Current();
    if (playing == nullptr)
    {
        return info;
    }
    const AnimationStateDef& def = playback.Definition().states[static_cast<size_t>(playing->state)];
    info.fullPathHash = def.fullPathHash;
    info.nameHash = def.nameHash;
    info.shortNameHash = def.shortNameHash;
    info.normalizedTime = playing->time;
    info.length = playing->length;
    // Combines the state's speed with the controller's: a state at 1.5 under a controller at 2
    // reports 3.
    info.speed = playing->speed * _speed;
    info.loop = def.loop;
    info.valid = true;
    return info;
}

void AnimationController::UpdateCurveParameters()
{
    for (size_t index = 0; index < _asset->parameters.size(); ++index)
    {
        const AnimationParameterDef& parameter = _asset->parameters[index];
        if (!parameter.curveDriven)
        {
            continue;
        }
        float value = _layers.front()->BlendedCurve(static_cast<int>(index), parameter.defaultValue);
        for (size_t layer = 1; layer < _layers.size(); ++layer)
        {
            // The value so far is passed in as the layer's default, so a layer that returns it
            // changes nothing. With 0.2 from below, 1.0 from this layer and a weight of 0.5, the
            // result is 0.6.
            value = MathUtil::Lerp(value, _layers[layer]->BlendedCurve(static_cast<int>(index), value),
                                   _layerWeights[layer]);
        }
        // Written directly, because SetParameter refuses curve-driven parameters.
        _parameterValues[index] = value;
    }
}

void AnimationController::ComputeRootMotion()
{
    RootDelta local = _layers.front()->BlendedRootMotion();
    for (size_t layer = 1; layer < _layers.size(); ++layer)
    {
        const RootDelta upper = _layers[layer]->BlendedRootMotion();
        local.position = Vec3::Lerp(local.position, upper.position, _layerWeights[layer]);
        local.yaw = MathUtil::Lerp(local.yaw, upper.yaw, _layerWeights[layer]);
    }
    const SceneNode& node = Node();
    const Quat rotation = node.Rotation();
    // The blended motion is in the character's frame, so the node's rotation turns it into world
    // space. The yaw stays a local turn, which ApplyBuiltinRootMotion multiplies on the right.
    _deltaPosition = rotation * local.position;
    _deltaRotation = Quat::AngleAxis(local.yaw, Vec3::Up());
    // Runs last so that the matcher corrects the finished blend of all layers; an earlier
    // correction would be diluted by the upper layers.
    _matcher->Apply(*_layers.front(), node.Position(), rotation, _deltaPosition, _deltaRotation);
}

// Each layer covers the result below it by its weight. With two upper layers at 0.5 each, the
// final shares are 0.25, 0.25 and 0.5, which still add up to 1. Needs at least one layer.
void AnimationController::ComputePose()
{
    _pose = _layers.front()->BlendedPose();
    for (size_t layer = 1; layer < _layers.size(); ++layer)
    {
        const float weight = _layerWeights[layer];
        AnimationPose blended;
        blended.AddWeighted(_pose, 1.0f - weight);
        blended.AddWeighted(_layers[layer]->BlendedPose(), weight);
        _pose = blended;
    }
}

void AnimationController::FireEvents()
{
    // Gathered first and sent afterwards: a receiver may cross-fade, which changes what the layers hold.
    struct Pending
    {
        const AnimationEventKey* event;
        float weight;
    };
    std::vector<Pending> pending;
    for (size_t layer = 0; layer < _layers.size(); ++layer)
    {
        const float layerWeight = layer == 0 ? 1.0f : _layerWeights[layer];
        for (const FiredEvent& fired : _layers[layer]->FiredEvents())
        {
            // An event's weight shrinks with its layer: 0.5 in a layer at 0.5 is sent as 0.25.
            // Events of weight 0 are not filtered out here.
            pending.push_back({fired.event, fired.weight * layerWeight});
        }
    }
    if (pending.empty())
    {
        return;
    }
    // The pending entries point at events rather than copying them. Holding the asset keeps it
    // alive if a receiver calls SetAsset during the loop.
    const std::shared_ptr<const AnimationAsset> keepAlive = _asset;
    for (const Pending& entry : pending)
    {
        Message message;
        message.floatValue = entry.event->floatValue;
        message.intValue = entry.event->intValue;
        message.stringValue = entry.event->stringValue;
        message.weight = entry.weight;
        GetGameObject().SendMessage(entry.event->function, message);
    }
}

void AnimationController::ResetIKGoals()
{
    const SceneNode& node = Node();
    const Quat rotation = node.Rotation();
    for (size_t goal = 0; goal < _goals.size(); ++goal)
    {
        GoalState& state = _goals[goal];
        // Goal numbers index the pose points directly, so the first points of a pose must stay in
        // the order of IKGoal. Goals are in world space at the node's present place, so root
        // motion should be applied before this.
        state.animatedPosition = node.TransformPoint(_pose.points[goal]);
        state.position = state.animatedPosition;
        state.rotation = rotation;
        state.positionWeight = 0.0f;
        state.rotationWeight = 0.0f;
    }
}

void AnimationController::PoseRig()
{
    // The bones exist once someone has asked for one (the renderer, the ragdoll); until then nothing needs
    // them.
    HumanoidRig* rig = _rig.get();
    if (rig == nullptr)
    {
        return;
    }
    const SceneNode& node = Node();
    AnimationPose finalPose = _pose;
    for (size_t goal = 0; goal < _goals.size(); ++goal)
    {
        const GoalState& state = _goals[goal];
        // Blends in the node's local space: from 0.4 towards a goal at 0.8 with weight 0.25 gives
        // 0.5. The result goes into a copy, so _pose stays the pure animation and this can run
        // again without adding up.
        finalPose.points[goal] =
            Vec3::Lerp(_pose.points[goal], node.InverseTransformPoint(state.position), state.positionWeight);
    }
    rig->Pose(node, finalPose, _asset->skeleton);
}

HumanoidRig* AnimationController::EnsureRig()
{
    if (!_rig && _asset)
    {
        _rig = std::make_unique<HumanoidRig>(GetGameObject(), _asset->skeleton);
        // Poses the new bones at once, so whoever asked does not have to wait for the next IK
        // pass. The rig must be stored first, since PoseRig reads it from the member.
        PoseRig();
    }
    return _rig.get();
}

} // namespace hh
