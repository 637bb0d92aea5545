#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <vector>

namespace hh
{

class NetworkView;

/// Makes one player template serve the local player, its remote copies and offline play: at creation it
/// switches off what this copy must not run (the networking parts offline; the listener, the local parts and
/// the local child objects on a remote copy), and dresses a remote copy in its owner's colour. It also
/// removes the player again, for a respawn or on the way back to the menu. On the player object, beside its
/// network view.
class NetworkPlayerSetup : public hh::Component
{
public:
    hh::Ref<hh::NetworkView> networkView;
    /// The player's audio listener (level data; the engine has none yet, so usually empty).
    hh::Ref<hh::Component> audioListener;
    /// Switched off offline.
    std::vector<hh::Ref<hh::Component>> networkBehaviours;
    /// Switched off on remote copies.
    std::vector<hh::Ref<hh::Component>> localBehaviours;
    /// Deactivated on remote copies.
    std::vector<hh::Ref<hh::GameObject>> localObjects;

    /// Removes the player object after this frame's updates: offline locally; online for everybody in the
    /// room, then, with `leave`, leaves the room.
    void DestroyPlayer(bool leave);

protected:
    void Awake() override;
};

} // namespace hh
