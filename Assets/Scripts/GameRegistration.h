#pragma once

namespace hh
{

class ComponentRegistry;

/// Registers the game's components with their level-data type names (the class names), their tunable
/// fields by their field names, and the operations level events may call on them. The applications and
/// the level tests call it once, after the engine's own registration.
void RegisterGameComponents(hh::ComponentRegistry& registry);

} // namespace hh
