#pragma once

#include "Engine/Core/Vec3.h"

namespace hh
{

class CharacterController;
class Collider;

/// One collider touched by a `CharacterController` during a move.
struct ControllerColliderHit
{
    CharacterController* controller = nullptr;
    /// The collider touched; its object gives the tag, the layer and the other components.
    Collider* collider = nullptr;
    /// Contact point on the collider's surface (world, metres).
    Vec3 point;
    /// Face normal of the touched surface, pointing out of the collider.
    Vec3 normal;
    /// Unit direction of the move that touched it (the whole move's displacement, not the slide leg).
    Vec3 moveDirection;
    /// Length of the whole requested move (metres).
    float moveLength = 0.0f;
};

/// Implemented by components on the same object as a `CharacterController` that want a notice for every
/// collider the controller touches during `Move`. Called from inside `Move`, once per collider per move,
/// in the order the colliders were touched.
class IControllerHitListener
{
public:
    virtual ~IControllerHitListener() = default;

    virtual void OnControllerColliderHit(const ControllerColliderHit& hit) = 0;
};

} // namespace hh
