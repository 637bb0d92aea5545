#pragma once

#include "Engine/Animation/AnimationClip.h"
#include "Engine/Animation/AnimationMotion.h"
#include "Engine/Animation/AnimationPose.h"
#include "Engine/Core/Vec2.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hh
{

/// A float or bool parameter of a controller. Bools are kept as 0 and 1 among the floats.
struct AnimationParameterDef
{
    enum class Type
    {
        Float,
        Bool
    };

    std::string name;
    int hash = 0;
    Type type = Type::Float;
    float defaultValue = 0.0f;
    /// Some clip has a curve for it: the controller writes it from the curves every frame.
    bool curveDriven = false;
};

/// A transition a state takes by itself once it has played to exitTime.
struct ExitTransition
{
    int state = -1;
    /// Normalised time of the leaving state, counted from its start (1 = the end of its first pass).
    float exitTime = 1.0f;
    /// Cross-fade duration in seconds.
    float duration = 0.25f;
    /// Seconds into the next state at which it starts.
    float offset = 0.0f;
};

/// A state of a layer, addressed by its name ("Climb.Brace Idle").
struct AnimationStateDef
{
    std::string name;
    int fullPathHash = 0;
    int nameHash = 0;
    int shortNameHash = 0;
    AnimationMotion motion;
    bool loop = true;
    float speed = 1.0f;
    /// Float parameter that multiplies the speed, or -1.
    int speedParameter = -1;
    bool mirror = false;
    /// Bool parameter that mirrors the state while true, or -1.
    int mirrorParameter = -1;
    std::optional<ExitTransition> exit;
};

struct AnimationLayerDef
{
    std::string name;
    float weight = 1.0f;
    /// Whether the IK receivers are called for this layer.
    bool ikPass = false;
    int defaultState = 0;
    std::vector<AnimationStateDef> states;

    /// Index of the state whose full-path, name or short-name hash is stateHash (full-path and name
    /// matches first), or -1.
    int FindState(int stateHash) const;
};

/// Proportions of the drawn and simulated body: the rest pose and the limb lengths (metres).
struct AnimationSkeleton
{
    AnimationPose rest;
    float shoulderWidth = 0.36f;
    float hipWidth = 0.2f;
    float upperArm = 0.32f;
    float lowerArm = 0.3f;
    float upperLeg = 0.48f;
    float lowerLeg = 0.48f;

    AnimationSkeleton();
};

/// The data of an animation controller, as loaded from an asset file (see docs/animation.md). Immutable once
/// loaded; controllers share it.
struct AnimationAsset
{
    /// The file it came from, for messages.
    std::string source;
    /// Offset from the grab point to the character's root while hanging such that the hands meet the grab
    /// point: x along the ledge's outward horizontal normal, y vertical (metres). The climbing setup's
    /// `offsetOnLedge`.
    Vec2 hangOffset;
    AnimationSkeleton skeleton;
    std::vector<AnimationParameterDef> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimationLayerDef> layers;

    /// Index of the parameter with that name hash, or -1.
    int FindParameter(int hash) const;
    int FindParameter(std::string_view name) const;
    /// Index of the named clip, or -1.
    int FindClip(std::string_view name) const;
};

} // namespace hh
