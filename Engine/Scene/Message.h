#pragma once

#include "Engine/Core/Vec2.h"

#include <string_view>

namespace hh
{

/// What a named operation receives when it is called by name: an animation event (with the weight of the
/// clip that raised it) or a level event listener (with the value the event carries).
struct Message
{
    float floatValue = 0.0f;
    int intValue = 0;
    std::string_view stringValue;
    /// Weight of the animation clip that raised the event, 1 for anything else.
    float weight = 1.0f;
    /// A 2D value (a stick or a look delta raised by a level event).
    Vec2 vectorValue;
};

} // namespace hh
