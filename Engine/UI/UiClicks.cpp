/*
 * Searches the scene's systems before adding one, so later callers share the same listeners.
 */
#include "Engine/UI/UiClicks.h"

#include "Engine/Scene/Scene.h"

namespace hh
{

UiClicks& UiClicks::Of(Scene& scene)
{
    if (UiClicks* existing = scene.FindSystem<UiClicks>())
    {
        return *existing;
    }
    return scene.AddSystem<UiClicks>();
}

} // namespace hh
