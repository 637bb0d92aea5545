#pragma once

namespace hh
{

class ComponentRegistry;

/// Registers the animation controller with its level-data name and fields; its asset is read and checked
/// while the file is checked.
void RegisterAnimationComponents(ComponentRegistry& registry);

} // namespace hh
