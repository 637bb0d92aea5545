#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec3.h"

namespace hh
{

/// Where the picture is taken from: the camera looks along its rotation's +Z with +Y up.
struct CameraView
{
    Vec3 position;
    Quat rotation;
    /// Full vertical opening angle in degrees.
    float verticalFov = 60.0f;
    /// Nearest and farthest depths drawn, in metres.
    float nearPlane = 0.1f;
    float farPlane = 500.0f;
};

} // namespace hh
