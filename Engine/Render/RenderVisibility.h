#pragma once

#include "Engine/Scene/Component.h"

namespace hh
{

/// Switches the drawing of an object's shapes off, together with those of all its children, while the
/// object keeps colliding (an invisible ledge marker, a helper volume). Characters below it are still drawn.
class RenderVisibility : public Component
{
public:
    bool visible = true;
};

} // namespace hh
