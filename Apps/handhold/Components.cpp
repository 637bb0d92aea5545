/*
 * Fills the one registry the caller passes in, running the engine's physics, animation, input and
 * render registrations first and the game's own last.
 */
#include "Apps/handhold/Components.h"

#include "Assets/Scripts/GameRegistration.h"
#include "Engine/Animation/AnimationComponents.h"
#include "Engine/Input/InputComponents.h"
#include "Engine/Physics/PhysicsComponents.h"
#include "Engine/Render/RenderComponents.h"

namespace hh
{

void RegisterAllComponents(ComponentRegistry& registry)
{
    RegisterPhysicsComponents(registry);
    RegisterAnimationComponents(registry);
    RegisterInputComponents(registry);
    RegisterRenderComponents(registry);
    RegisterGameComponents(registry);
}

} // namespace hh
