#pragma once

#include "Assets/Scripts/Abilities/AnimationStateWait.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Scene/Ref.h"

#include <string>

namespace hh
{

class AnimationController;
class Collider;
class ICapsule;
class IMover;
class SceneNode;

/// How a climb ends: a climbing state hands the ability a final animation (a climb-up, a drop, a jump off the
/// wall), which is waited for until it reaches its normalised time. A climb-up matches the right foot onto
/// its landing spot between 40 % and 90 % of it, with collision off, and the spot rides on the ledge climbed:
/// the ledge's motion carries the character to the last frame. `ClimbAbility` begins it for the states and
/// runs it every frame while it waits, stopping the climb once it is reached.
class ClimbFinish
{
public:
    /// What a frame of the finish moves: the character's animator, its motor, its capsule (may be absent) and
    /// its node.
    struct Body
    {
        hh::AnimationController& animator;
        IMover& mover;
        ICapsule* capsule;
        const hh::SceneNode& transform;
    };

    /// Waits for animationState to reach targetNormalizedTime, matching the right foot onto landing, which
    /// rides on ledge (none: it stays where it is in the world).
    void Begin(std::string animationState, const hh::Vec3& landing, const hh::Quat& landingRotation,
               float targetNormalizedTime, hh::Collider* ledge);
    /// The same without a landing spot: the finish leaves the ledge (a drop, a jump off the wall), so nothing
    /// carries the character and no foot is matched.
    void BeginLeavingTheLedge(std::string animationState, float targetNormalizedTime, hh::Collider* ledge);
    /// Forgets a finish that has not been reached (a new climb starts hanging).
    void Cancel();
    /// One frame of the wait; answers whether the awaited state has played to its time.
    bool Update(const Body& body);

    bool IsWaiting() const { return _waiting; }
    /// The state the last finish waited for; kept after it, so that a later climb that loses its ledge after
    /// a drop also leaves with the drop's push.
    const std::string& AwaitedState() const { return _awaitedState; }

private:
    void StartMatching(hh::AnimationController& animator);
    void FollowMatchTarget(hh::AnimationController& animator);
    void FollowLedge(const Body& body);

    bool _waiting = false;
    std::string _awaitedState;
    AnimationStateWait _wait;
    bool _matchTarget = false;
    hh::Vec3 _matchTargetPosition;
    hh::Quat _matchTargetRotation{0.0f, 0.0f, 0.0f, 0.0f};
    /// The ledge the landing spot lies on, and the spot in its frame, so that the spot moves with it.
    hh::Ref<hh::Collider> _ledge;
    hh::Vec3 _spotOnLedge;
    /// The finish climbs onto the ledge, whose motion carries the character until it ends.
    bool _followLedge = false;
    /// Where the landing spot was in the world when last followed.
    hh::Vec3 _lastSpot;
};

} // namespace hh
