#include "Apps/handhold/Components.h"

#include "Engine/Level/EngineComponents.h"

namespace hh
{

void RegisterAllComponents(ComponentRegistry& registry) { RegisterEngineComponents(registry); }

} // namespace hh
