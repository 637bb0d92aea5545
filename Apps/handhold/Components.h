#pragma once

namespace hh
{

class ComponentRegistry;

/// Every component type that level files of the game may use: the engine's and the game's.
void RegisterAllComponents(ComponentRegistry& registry);

} // namespace hh
