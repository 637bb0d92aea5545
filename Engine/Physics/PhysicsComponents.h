#pragma once

namespace hh
{

class ComponentRegistry;

/// Registers the physics components with their level-data names and fields: the colliders, the rigid body,
/// the joint and the character controller.
void RegisterPhysicsComponents(ComponentRegistry& registry);

} // namespace hh
