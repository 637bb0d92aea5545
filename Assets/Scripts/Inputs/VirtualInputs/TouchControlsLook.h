#pragma once

#include "Engine/Core/Rgba.h"

namespace hh
{

/// The on-screen controls' colours: dark, half see-through faces with light rims and words, which read on
/// the bright sky and the dark walls alike and leave the level visible beneath; lit while a finger holds
/// them.
struct TouchControlsLook
{
    static constexpr hh::Rgba Well{0.05f, 0.07f, 0.10f, 0.25f};
    static constexpr hh::Rgba Rim{0.95f, 0.96f, 1.00f, 0.70f};
    static constexpr hh::Rgba Face{0.08f, 0.10f, 0.14f, 0.45f};
    static constexpr hh::Rgba Pressed{0.25f, 0.55f, 0.95f, 0.75f};
    static constexpr hh::Rgba Label{1.00f, 1.00f, 1.00f, 0.95f};
};

} // namespace hh
