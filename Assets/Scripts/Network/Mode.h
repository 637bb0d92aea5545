#pragma once

#include <cstdint>

namespace hh
{

/// The game modes the main menu offers, and NONE once an online game has been left.
enum class Mode : int32_t
{
    OFFLINE = 0,
    RANDOM = 1,
    CREATIVE = 2,
    NONE = 3,
};

} // namespace hh
