#pragma once

#include "Engine/Core/Vec3.h"
#include "Engine/Scene/Ref.h"

namespace hh
{

class Collider;

/// The result of a ray, sphere or capsule cast: a plain value that its holder may copy and overwrite.
///
/// - `point`: world position of the contact on the collider's surface (metres).
/// - `normal`: unit face normal of the surface hit, pointing out of the collider; on a box edge or corner it
///   is the normal of one of the faces there (the one that faces the cast best), never a blend of them.
/// - `distance`: how far the ray or shape travelled along the cast direction before touching (metres).
///   Exactly 0 only in the all-hits casts, for a collider the shape already overlapped at its start; such a
///   hit has no usable point or normal (point is the cast origin, normal is the opposite of the direction).
/// - `collider`: the collider hit; reads as empty once that collider has been destroyed.
struct CastHit
{
    Vec3 point;
    Vec3 normal;
    float distance = 0.0f;
    Ref<Collider> collider;
};

} // namespace hh
