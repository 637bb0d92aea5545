#include "Engine/Net/NetSystem.h"

#include "Engine/Scene/Scene.h"

namespace hh
{

void NetSystem::OnInput(Scene& scene)
{
    _client.Service(scene.Clock().UnscaledDeltaTime());
}

} // namespace hh
