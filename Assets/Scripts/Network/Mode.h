#pragma once

#include <cstdint>

/// The game modes the main menu offers, and NONE once an online game has been left.
enum class Mode : int32_t
{
    OFFLINE = 0,
    RANDOM = 1,
    CREATIVE = 2,
    NONE = 3,
};
