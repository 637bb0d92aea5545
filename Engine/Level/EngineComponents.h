#pragma once

namespace hh
{

class ComponentRegistry;

/// Registers the engine's own components with their level-data names and fields: the physics colliders,
/// rigid body, joint and character controller, the animation controller, and the player input component.
/// Game components register themselves from the game library.
void RegisterEngineComponents(ComponentRegistry& registry);

} // namespace hh
