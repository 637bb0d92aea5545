#include "Engine/Render/RenderComponents.h"

#include "Engine/Level/ComponentRegistry.h"
#include "Engine/Level/TypeRegistration.h"
#include "Engine/Render/FollowCamera.h"

namespace hh
{

void RegisterRenderComponents(ComponentRegistry& registry)
{
    registry.Register<FollowCamera>("FollowCamera")
        .Field("target", &FollowCamera::SetTarget)
        .Field("distance", &FollowCamera::distance)
        .Field("positionDamping", &FollowCamera::positionDamping)
        .Field("rotationDamping", &FollowCamera::rotationDamping)
        .Field("returnDamping", &FollowCamera::returnDamping)
        .Field("collisionRadius", &FollowCamera::collisionRadius)
        .Field("minDistance", &FollowCamera::minDistance)
        .Field("collisionMask", &FollowCamera::collisionMask)
        .Field("verticalFov", &FollowCamera::verticalFov);
}

} // namespace hh
