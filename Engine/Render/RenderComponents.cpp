/*
 * Describes the camera and colour components to the registry, pairing each level-data name with
 * the member or setter that receives it and, where given, a permitted range. The strings are what
 * level data refers to, so renaming one breaks levels that use it.
 */
#include "Engine/Render/RenderComponents.h"

#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Registry/TypeRegistration.h"
#include "Engine/Render/FollowCamera.h"
#include "Engine/Render/SurfaceColor.h"

namespace hh
{

void RegisterRenderComponents(ComponentRegistry& registry)
{
    // The target goes through a setter, while the other fields are bound straight to data members.
    registry.Register<FollowCamera>("FollowCamera")
        .Field("target", &FollowCamera::SetTarget)
        .Field("distance", &FollowCamera::distance, FieldRange::Positive(100))
        .Field("positionDamping", &FollowCamera::positionDamping, FieldRange::Between(0, 10))
        .Field("rotationDamping", &FollowCamera::rotationDamping, FieldRange::Between(0, 10))
        .Field("returnDamping", &FollowCamera::returnDamping, FieldRange::Between(0, 10))
        .Field("collisionRadius", &FollowCamera::collisionRadius, FieldRange::Between(0, 5))
        .Field("minDistance", &FollowCamera::minDistance, FieldRange::Between(0, 100))
        .Field("collisionMask", &FollowCamera::collisionMask)
        .Field("verticalFov", &FollowCamera::verticalFov, FieldRange::Between(1, 179));
    registry.Register<SurfaceColor>("SurfaceColor").Field("color", &SurfaceColor::color);
}

} // namespace hh
