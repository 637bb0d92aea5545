#pragma once

#include "Engine/Animation/AnimationController.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec3.h"

#include <cstdint>

namespace hh
{

class AnimationLayerPlayback;

/// Target matching of the base layer's current state: each frame of the window it re-predicts where the
/// body part will be at the window's end if the state's root motion played out unchanged, and adds the
/// share of the remaining error that this frame's progress through the window stands for. The last frame
/// of the window adds all that is left, so the part arrives at the target exactly then, wherever the
/// receiver of the root motion actually moved the character before. Matching ends with the window, or
/// when the matched state stops being the current one.
class TargetMatcher
{
public:
    struct Request
    {
        Vec3 position;
        Quat rotation;
        AvatarTarget target = AvatarTarget::Root;
        MatchTargetWeightMask mask;
        float startNormalizedTime = 0.0f;
        float targetNormalizedTime = 1.0f;
    };

    bool IsActive() const { return _active; }
    /// Starts matching against the base layer's current state; false (and nothing starts) during a
    /// transition, while a matching runs, for an empty or reversed window, or when the state is already at
    /// or past the window's end in its current pass.
    bool Start(const Request& request, const AnimationLayerPlayback& base);
    void Stop() { _active = false; }
    /// The next frame corrects all the remaining error at once and ends the matching.
    void CompleteNextFrame() { _completeNow = true; }

    /// Adds this frame's correction to the natural root motion (world space, rotation applied after the
    /// current one). rootPosition and rootRotation are the character's pose before the motion.
    void Apply(const AnimationLayerPlayback& base, const Vec3& rootPosition, const Quat& rootRotation,
               Vec3& deltaPosition, Quat& deltaRotation);

private:
    Request _request;
    uint64_t _serial = 0;
    float _start = 0.0f;
    float _end = 0.0f;
    bool _active = false;
    bool _completeNow = false;
};

} // namespace hh
