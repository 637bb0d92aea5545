#pragma once

#include "Engine/Animation/AnimationPose.h"
#include "Engine/Animation/KeyTrack.h"
#include "Engine/Core/Vec3.h"

#include <array>
#include <string>
#include <vector>

namespace hh
{

/// A key of keyframed root motion: where the root is (metres, in the frame the clip starts in) and how far
/// it has turned about the vertical axis (degrees, positive turns +Z towards +X) at a normalised time.
struct RootMotionKey
{
    float time = 0.0f;
    Vec3 position;
    float yaw = 0.0f;
};

/// Root motion of a stretch of a clip, in the character's frame at the stretch's start.
struct RootDelta
{
    Vec3 position;
    float yaw = 0.0f;
};

/// An event placed on a clip: at its normalised time the controller calls the named operation on the
/// character's object, with the payload and the clip's weight in the blend.
struct AnimationEventKey
{
    float time = 0.0f;
    std::string function;
    float floatValue = 0.0f;
    int intValue = 0;
    std::string stringValue;
};

/// A clip's curve for one float parameter.
struct ParameterCurve
{
    int parameter = -1;
    KeyTrack<float> track;
};

/// One authored motion: length, pose over normalised time, root motion, parameter curves and events.
struct AnimationClip
{
    std::string name;
    /// Seconds of one pass at speed 1.
    float length = 1.0f;
    /// Per pose point; an empty track leaves that point at the skeleton's rest position.
    std::array<KeyTrack<Vec3>, PosePointCount> pose;
    /// Keyframed root motion; when empty, the root moves with rootVelocity instead.
    std::vector<RootMotionKey> rootKeys;
    /// Metres per second in the character's frame, and degrees per second about the vertical axis.
    Vec3 rootVelocity;
    float rootYawSpeed = 0.0f;
    std::vector<ParameterCurve> curves;
    std::vector<AnimationEventKey> events;

    /// The pose at normalised time t within one pass (0 to 1); rest supplies the points without a track.
    AnimationPose EvaluatePose(float t, const AnimationPose& rest) const;
    /// Root motion from normalised time from to to, both within one pass (0 <= from <= to <= 1).
    RootDelta RootMotionBetween(float from, float to) const;
    /// Whether the clip has a curve for the parameter, and its value at t.
    const ParameterCurve* FindCurve(int parameter) const;

private:
    RootMotionKey SampleRoot(float t) const;
};

} // namespace hh
