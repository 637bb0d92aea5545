#pragma once

namespace hh
{

class ComponentRegistry;

/// Registers the render layer's components with their level-data names and fields, so that levels and
/// templates can name them: `FollowCamera` ("target", "distance", "positionDamping", "rotationDamping",
/// "returnDamping", "collisionRadius", "minDistance", "collisionMask", "verticalFov").
void RegisterRenderComponents(ComponentRegistry& registry);

} // namespace hh
