#pragma once

#include "Assets/Scripts/Interfaces/IDraggableObject.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

namespace hh
{

class Collider;
class GameObject;

class DraggableObject;

/// One grab side of a movable block: on a trigger volume that is a child of the block, it says where the
/// character stands and faces while holding from this side and where its hands go, and passes the
/// holder's drag on to the block (the nearest `DraggableObject` from its object upwards).
///
/// `characterRefCollider` is a solid collider of the block that stands in for the holder's body (usually
/// behind where the character stands): it is on only during a drag, so that a block pulled towards a wall
/// stops before the character, who follows the block, would be put into it.
class GrabTrigger : public hh::Component, public IDraggableObject
{
public:
    /// Where the character stands, and how it faces, while holding from this side.
    hh::Ref<hh::GameObject> targetCharacterTransform;
    /// Right-hand target on the block; may be empty.
    hh::Ref<hh::GameObject> rightIK;
    /// Left-hand target on the block; may be empty.
    hh::Ref<hh::GameObject> leftIK;
    /// The block's stand-in for the holder's body; may be empty.
    hh::Ref<hh::Collider> characterRefCollider;

    void StartDrag() override;
    void StopDrag() override;
    bool Move(const hh::Vec3& velocity) override;
    hh::SceneNode* GetLeftHandTarget() const override;
    hh::SceneNode* GetRightHandTarget() const override;
    hh::SceneNode* GetTarget() const override;
    /// The same as `GetTarget`.
    hh::SceneNode* Target() const { return GetTarget(); }

    /// Simulates the block (true) or stops it (false) without a holder; for level wiring.
    void SetPushState(bool pushing);
    /// "SetPushState" (argument: 1 pushes, 0 stops), for the level's event bindings.
    bool ReceiveMessage(std::string_view operation, const hh::Message& message) override;

protected:
    void Awake() override;

private:
    void SetStandInEnabled(bool enabled);

    hh::Ref<DraggableObject> _block;
};

} // namespace hh
