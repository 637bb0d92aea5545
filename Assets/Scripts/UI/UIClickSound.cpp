/*
 * Plays the click clip at the listener whenever the scene's click event fires; OnDestroy removes
 * the listener that Awake added, so no click reaches a destroyed component.
 */
#include "Assets/Scripts/UI/UIClickSound.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/UiClicks.h"

namespace hh
{

void UIClickSound::Awake()
{
    hh::UiClicks::Of(GetScene()).onClick.Add(this, &UIClickSound::OnClick);
}

void UIClickSound::OnDestroy()
{
    hh::UiClicks::Of(GetScene()).onClick.Remove(this, &UIClickSound::OnClick);
}

void UIClickSound::OnClick()
{
    hh::AudioSystem::Of(GetScene()).PlayAtListener(ClickAudioClip, ClickAudioVolume);
}

} // namespace hh
