#pragma once

#include "Engine/Core/Rgba.h"
#include "Engine/Scene/Component.h"

#include <string>

namespace hh
{

/// Draws the mannequin of the character on this object in a colour of its own instead of the palette's
/// character colour, with a name tag over its head: other players in a room, each in theirs.
class RenderTint : public Component
{
public:
    Rgba color;
    /// Shown over the head on a dark plate, in a light shade of the colour; empty for none.
    std::string nameTag;
};

} // namespace hh
