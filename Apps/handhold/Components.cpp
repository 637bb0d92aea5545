#include "Apps/handhold/Components.h"

#include "Assets/Scripts/GameRegistration.h"
#include "Engine/Level/EngineComponents.h"

namespace hh
{

void RegisterAllComponents(ComponentRegistry& registry)
{
    RegisterEngineComponents(registry);
    RegisterGameComponents(registry);
}

} // namespace hh
