#pragma once

#include "Engine/Core/Rgba.h"

namespace QUIL::Mobile::Inputs
{

/// The on-screen controls' colours: light, half see-through faces that leave the level readable beneath
/// them, darker while a finger holds them.
struct TouchControlsLook
{
    static constexpr hh::Rgba Well{0.05f, 0.07f, 0.10f, 0.30f};
    static constexpr hh::Rgba Rim{0.95f, 0.96f, 1.00f, 0.70f};
    static constexpr hh::Rgba Face{0.90f, 0.92f, 0.98f, 0.45f};
    static constexpr hh::Rgba Pressed{0.55f, 0.75f, 1.00f, 0.75f};
    static constexpr hh::Rgba Label{1.00f, 1.00f, 1.00f, 0.95f};
};

} // namespace QUIL::Mobile::Inputs
