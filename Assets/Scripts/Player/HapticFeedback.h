#pragma once

#include "Engine/Scene/Component.h"

namespace hh
{

/// The character's vibrations on a device that has them (`hh::Haptics`): a short pulse when a landing is
/// hard, when a ledge is grabbed and at death. Level data wires `OnHardLanding`, `OnGrab` and `OnDeath` to
/// the air ability's, the climb's and the health's notices. The player's setting (the preference "Haptics")
/// switches every pulse off. A remote player's copy has it switched off (one of its local behaviours).
class HapticFeedback : public hh::Component
{
public:
    /// Pulse lengths in milliseconds (0: none).
    int hardLandingMilliseconds = 60;
    int grabMilliseconds = 25;
    int deathMilliseconds = 200;

    void OnHardLanding();
    void OnGrab();
    void OnDeath();

    bool ReceiveMessage(std::string_view operation, const hh::Message& message) override;

private:
    void Pulse(int milliseconds) const;
};

} // namespace hh
