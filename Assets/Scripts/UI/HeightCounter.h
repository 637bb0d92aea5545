#pragma once

#include "Engine/Core/Event.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

namespace hh
{

class PlayerUI;

/// Measures the height of its object (world y, never below 0) every frame and reports it through
/// `OnHeightChanged`, to which it connects the HUD's height label. On the player object.
class HeightCounter : public hh::Component
{
public:
    hh::Ref<PlayerUI> playerUI;
    /// Fired every frame with the current height, changed or not.
    hh::Event<float> OnHeightChanged;

    float CurrentHeight() const { return _currentHeight; }

protected:
    void Start() override;
    void Update() override;

private:
    float _currentHeight = 0.0f;
    /// The HUD that was connected: a HUD destroyed before this counter is taken off the event (by the
    /// address it was added with) before the event fires again.
    hh::Ref<PlayerUI> _connected;
    PlayerUI* _connectedAddress = nullptr;
};

} // namespace hh
