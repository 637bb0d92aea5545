#pragma once

#include "Engine/Core/Rgba.h"
#include "Engine/Scene/Component.h"

namespace hh
{

/// Draws the mannequin of the character on this object in a colour of its own instead of the palette's
/// character colour: other players in a room, each in theirs.
class RenderTint : public Component
{
public:
    Rgba color;
};

} // namespace hh
