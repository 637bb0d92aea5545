#pragma once

#include "Assets/Scripts/Interfaces/ICharacterTargetPos.h"
#include "Assets/Scripts/Interfaces/IHandIKTarget.h"
#include "Engine/Core/Vec3.h"

namespace hh
{

/// Something a character can grab, push and pull: the pushing ability talks to it only through this, so
/// any object can be made movable. The drag runs from `StartDrag` to `StopDrag`; in between the holder
/// hands it a velocity every frame.
class IDraggableObject : public IHandIKTarget, public ICharacterTargetPos
{
public:
    /// The character has taken hold: the object starts answering to `Move`.
    virtual void StartDrag() = 0;
    /// The character has let go.
    virtual void StopDrag() = 0;
    /// Moves the object with this horizontal velocity (m/s); the vertical motion stays with the physics.
    /// Answers whether the object took the move.
    virtual bool Move(const hh::Vec3& velocity) = 0;
};

} // namespace hh
