/*
 * Keeps the component registered with the scene's audio system while it is enabled.
 */
#include "Engine/Audio/AudioListener.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Scene/Scene.h"

namespace hh
{

void AudioListener::OnEnable()
{
    AudioSystem::Of(GetScene()).AddListener(*this);
}

void AudioListener::OnDisable()
{
    // Unlike Of, this does not add a missing system.
    if (AudioSystem* audio = GetScene().FindSystem<AudioSystem>())
    {
        audio->RemoveListener(*this);
    }
}

} // namespace hh
