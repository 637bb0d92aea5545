#pragma once

#include "Assets/Scripts/Abilities/AbstractAbility.h"
#include "Engine/Animation/IKGoal.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Physics/ITriggerListener.h"
#include "Engine/Scene/Ref.h"

#include <string>
#include <vector>

namespace hh
{

class Collider;
class GameObject;
class SceneNode;

class ICapsule;
class IDraggableObject;
class IIKScheduler;
class IMover;

/// Grabbing, pushing and pulling movable blocks. While the character stands in a block's grab zones (the
/// trigger volumes it is inside of, collected from the trigger notices), a press of interact on the ground
/// walks it onto the zone's grab position with its hands on the block (through the `IKScheduler`, when the
/// character has one); from then on the stick moves the block relative to the camera and the character
/// follows the grab position, until interact is pressed again or the block drops away below the
/// character's feet. The block is reached only through `IDraggableObject`.
class PushAbility : public AbstractAbility, public hh::ITriggerListener
{
public:
    /// Block speed at full stick (m/s).
    float speed = 2.0f;
    /// Seconds of the walk onto the grab position; also the fixed per-frame fraction by which the character
    /// turns towards the grab rotation during it.
    float positionSmoothnessTime = 0.12f;
    /// Animation state while holding.
    std::string pushAnimationBlendState = "Push Blend";
    /// Float parameter: the input direction across the character.
    std::string horizontalFloatParam = "Horizontal";
    /// Float parameter: the input direction along the character.
    std::string verticalFloatParam = "Vertical";
    /// How far (metres) the grab position may be above or below the character's feet for a grab; once it
    /// has dropped this far below them during a hold, the block has gone over an edge and the character
    /// lets go instead of following it off.
    float grabHeightTolerance = 0.1f;

    /// A stop this recent (seconds) keeps the ability from starting and from recording zone changes.
    static constexpr float CoolDown = 0.1f;
    /// The walk onto the grab position ends with a snap once this close (metres).
    static constexpr float SnapDistance = 0.05f;
    /// Damping time (seconds) of the three animation parameters.
    static constexpr float ParameterDampTime = 0.1f;

    PushAbility();

    bool ReadyToRun() override;
    void OnStartAbility() override;
    void UpdateAbility() override;
    void OnStopAbility() override;

    /// Finds the first recorded zone that carries an `IDraggableObject` with a grab position at the
    /// character's level and keeps it as the one to hold. Zones the character has left while they were not
    /// being recorded are passed over.
    bool IsDraggable();
    /// Puts the hands on the held object's hand targets for this frame.
    void HandleIK();
    /// During the walk-on: one frame's step towards the grab position and rotation.
    void UpdateTransform();

    void OnTriggerEnter(hh::Collider& other) override;
    void OnTriggerExit(hh::Collider& other) override;

    // Runtime values, for tests and debugging views.

    const std::vector<hh::Ref<hh::Collider>>& TriggeredObjects() const { return _triggeredObjs; }
    bool IsMatchingTarget() const { return _isMatchingTarget; }
    IDraggableObject* Draggable() const { return _draggable.Get(); }

protected:
    void Awake() override;
    /// Keeps the character on the grab position between physics steps too: in a long frame the block
    /// takes several steps, and pulled, it would run into the capsule it is about to be followed by.
    void FixedUpdate() override;

private:
    bool IsCoolingDown() const;
    bool IsRecordingZones() const;
    bool IsStillInside(hh::Collider& zone) const;
    bool IsWithinReach(const hh::SceneNode* grab) const;
    bool HasDroppedAway(const hh::Vec3& grabPosition) const;
    void HoldAtGrabPosition(const hh::SceneNode& grab);
    /// The block's velocity, cut short where its holder, carried along, would enter a solid.
    hh::Vec3 WithRoomForTheHolder(const hh::SceneNode& grab, const hh::Vec3& velocity);
    /// Places the holder where the grab position is now, the block's motion since the last physics step
    /// included.
    void HoldAhead(const hh::SceneNode& grab, const hh::Vec3& velocity);
    /// The node of the block being held (the draggable's own when no block is found above it).
    const hh::SceneNode* BlockNode() const;
    hh::Vec3 InputDirection();
    void UpdateAnimationParameters(const hh::Vec3& direction);
    void ApplyHandIK(const hh::SceneNode* target, hh::IKGoal goal);
    const hh::GameObject* Camera();

    hh::Ref<IMover> _mover;
    hh::Ref<ICapsule> _capsule;
    hh::Ref<IIKScheduler> _ikScheduler;
    hh::Ref<hh::GameObject> _camera;
    hh::Ref<IDraggableObject> _draggable;
    std::vector<hh::Ref<hh::Collider>> _triggeredObjs;
    bool _isMatchingTarget = false;
    float _step = 0.0f;
    int _animHorizontalID = 0;
    int _animVerticalID = 0;
    int _animMotionSpeedID = 0;
    hh::Vec3 _lastPosition;
    /// Reused by the zone check so that a press does not allocate once it has grown.
    mutable std::vector<hh::Collider*> _overlaps;
};

} // namespace hh
