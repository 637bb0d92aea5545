#pragma once

#include "Engine/Scene/Component.h"

namespace hh
{

/// Where the player hears from: the audio system places its listener at the first enabled one of these
/// (usually on the camera), and at the main camera when there is none.
class AudioListener : public Component
{
protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace hh
