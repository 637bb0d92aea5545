#pragma once

#include "Engine/Core/Rgba.h"

#include <cstdint>

namespace hh
{

/// The colours other players' characters wear, so that a player tells them apart in a room: one per player
/// number, repeating after the last. None is the local player's green or a colour the level uses for what
/// can be climbed or grabbed.
class RemotePlayerColours
{
public:
    static hh::Rgba ForPlayer(uint16_t playerNumber);
};

} // namespace hh
