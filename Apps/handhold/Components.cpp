#include "Apps/handhold/Components.h"

#include "Assets/Scripts/GameRegistration.h"
#include "Engine/Level/EngineComponents.h"
#include "Engine/Render/RenderComponents.h"

namespace hh
{

void RegisterAllComponents(ComponentRegistry& registry)
{
    RegisterEngineComponents(registry);
    RegisterRenderComponents(registry);
    RegisterGameComponents(registry);
}

} // namespace hh
