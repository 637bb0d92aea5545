#pragma once

namespace hh
{

class ComponentRegistry;

/// Registers the user interface's elements and the game flow around them: the menu, the HUD, the height
/// counter, the safe-area fitter, the tutorial and the interaction system.
void RegisterGameFlow(hh::ComponentRegistry& registry);

} // namespace hh
