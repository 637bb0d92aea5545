#pragma once

#include "Engine/Core/Vec3.h"
#include "Engine/Physics/CharacterController.h"

namespace hh
{

/// The collide-and-slide move of `CharacterController`, on the physics world's sweeps.
class CharacterMotion
{
public:
    static CollisionFlags Move(CharacterController& controller, const Vec3& displacement);
};

} // namespace hh
