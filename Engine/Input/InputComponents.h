#pragma once

namespace hh
{

class ComponentRegistry;

/// Registers the player input component and the input device names with their level-data names.
void RegisterInputComponents(ComponentRegistry& registry);

} // namespace hh
