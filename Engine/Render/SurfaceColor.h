#pragma once

#include "Engine/Core/Rgba.h"
#include "Engine/Scene/Component.h"

namespace hh
{

/// Draws the shapes of this object's colliders in a colour of its own instead of the palette's colour for
/// their surface (the palette's grid stays): a modelled part in its material's colour.
class SurfaceColor : public Component
{
public:
    Rgba color;
};

} // namespace hh
