#include "Assets/Scripts/Network/RemotePlayerColours.h"

#include <array>

namespace hh
{

namespace
{

constexpr std::array<hh::Rgba, 7> Colours{{
    {0.15f, 0.25f, 0.75f, 1.0f}, // deep blue
    {0.85f, 0.30f, 0.75f, 1.0f}, // magenta
    {0.90f, 0.30f, 0.28f, 1.0f}, // red
    {0.20f, 0.78f, 0.85f, 1.0f}, // cyan
    {0.45f, 0.18f, 0.62f, 1.0f}, // purple
    {0.94f, 0.94f, 0.94f, 1.0f}, // white
    {0.32f, 0.32f, 0.38f, 1.0f}, // charcoal
}};

} // namespace

hh::Rgba RemotePlayerColours::ForPlayer(uint16_t playerNumber)
{
    return Colours[playerNumber % Colours.size()];
}

} // namespace hh
