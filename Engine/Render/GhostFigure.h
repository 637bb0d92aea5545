#pragma once

#include "Engine/Core/Rgba.h"
#include "Engine/Render/Mannequin.h"
#include "Engine/Scene/Component.h"

namespace hh
{

/// Draws a standing mannequin at its object's pose, its feet at the object's position and facing its
/// forward, in a colour of its own (translucent when its alpha is below 1): a figure that shows where
/// something was without being a character, such as the ghost of a course's best run. It collides with
/// nothing.
class GhostFigure : public Component
{
public:
    Rgba color{0.55f, 0.85f, 1.0f, 0.4f};
    /// Metres from the feet to the top of the head.
    float height = 1.8f;

    /// The figure's joints at its object's pose now.
    HumanoidPose Pose() const;
};

} // namespace hh
