/*
 * Finds the scene's ad client by searching its systems.
 */
#include "Engine/Ads/AdClient.h"

#include "Engine/Scene/Scene.h"

namespace hh
{

AdClient* AdClient::Of(const Scene& scene)
{
    return scene.FindSystem<AdClient>();
}

} // namespace hh
