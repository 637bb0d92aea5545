#pragma once

#include "Engine/Scene/Component.h"

#include <memory>

namespace hh
{

class AudioClip;

/// Clicks every panel button of the scene audibly, menu and HUD alike, heard at the listener whatever the
/// camera looks at. One in the level is enough; it lives as long as its object.
class UIClickSound : public hh::Component
{
public:
    std::shared_ptr<const hh::AudioClip> ClickAudioClip;
    /// 0 to 1.
    float ClickAudioVolume = 0.6f;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnClick();
};

} // namespace hh
