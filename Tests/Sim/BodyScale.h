#pragma once

#include "Assets/Scripts/Abilities/ClimbAbility.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/SceneNode.h"

namespace hh::simtest
{

/// The body sizes the route tests play every route at, as factors of the template's.
constexpr float BodyScales[] = {0.85f, 1.0f, 1.15f};

/// The body scaled about its feet: the capsule, and the reach that goes with it (the hands' height that
/// the ledge casts start from and the hanging offset below the grab point).
inline void ScaleBody(GameObject& character, float scale)
{
    if (auto* capsule = character.GetComponentInChildren<CharacterController>())
    {
        capsule->SetRadius(capsule->Radius() * scale);
        capsule->SetHeight(capsule->Height() * scale);
        capsule->SetCenter(capsule->Center() * scale);
    }
    if (auto* climb = character.GetComponentInChildren<ClimbAbility>())
    {
        climb->settings.offsetOnLedge = climb->settings.offsetOnLedge * scale;
        if (climb->settings.grabReference != nullptr)
        {
            climb->settings.grabReference->SetLocalPosition(climb->settings.grabReference->LocalPosition() *
                                                            scale);
        }
    }
}

} // namespace hh::simtest
