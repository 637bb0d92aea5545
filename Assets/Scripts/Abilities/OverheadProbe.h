#pragma once

#include "Engine/Physics/PhysicsLayerMask.h"

namespace hh
{

class Component;

/// The look overhead that crouching and crawling share: a sphere swept straight up from the character's
/// feet. It starts inside the ground under the feet, which a first-hit cast never reports, so only what
/// hangs above the character is found.
class OverheadProbe
{
public:
    /// Whether a sphere of `radius` swept up from the feet of `character` over `reach` metres meets a
    /// ceiling whose underside is more than `aboveHeight` metres above the feet: low enough that the
    /// character must not rise, high enough for the pose of that height. Triggers are ignored.
    static bool CeilingAbove(const hh::Component& character, float radius, float reach,
                             hh::PhysicsLayerMask mask, float aboveHeight);
    /// Whether the same sweep over `reach` metres meets nothing at all.
    static bool IsClear(const hh::Component& character, float radius, float reach, hh::PhysicsLayerMask mask);
};

} // namespace hh
