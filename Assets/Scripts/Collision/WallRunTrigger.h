#pragma once

#include "Engine/Core/Vec3.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

namespace hh
{

class GameObject;
class SceneNode;

/// Marks a wall that `WallRun` can run along. It sits on a level object whose collider (normally a trigger
/// volume beside the wall) the runner's capsule overlaps, and says where the wall surface lies, which way
/// the run goes and whether the run mirrors the animation (the wall on the runner's right). It does nothing
/// by itself but draw its two directions in the debug view.
class WallRunTrigger : public hh::Component
{
public:
    /// A point on the wall line; its forward axis points from the wall towards the runner.
    hh::Ref<hh::GameObject> wallContact;
    /// Its forward axis is the direction of the run.
    hh::Ref<hh::GameObject> wallMovementDirection;
    /// True when the run mirrors the animation (the wall is on the runner's right).
    bool isRightMove = false;

    /// The wall-contact node, or nullptr while unset or destroyed.
    hh::SceneNode* WallContact() const;
    /// The run direction (world, unit length); zero while the direction node is unset or destroyed.
    hh::Vec3 WallMoveDirection() const;
    bool IsRightMove() const { return isRightMove; }

protected:
    void Update() override;
};

} // namespace hh
