#pragma once

#include "Engine/Core/Rgba.h"

#include <string>

namespace hh
{

/// One line of text in a panel.
struct UiLabel
{
    std::string text;
    Rgba color = Rgba::White();
};

} // namespace hh
