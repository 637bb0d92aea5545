/*
 * Forwards a component's requests to its object and scene, and keeps its enabled flag in step with
 * the scene.
 */
#include "Engine/Scene/Component.h"

#include "Engine/Scene/Scene.h"

namespace hh
{

SceneNode& Component::Node() const
{
    return _object->Node();
}

Scene& Component::GetScene() const
{
    return _object->GetScene();
}

void Component::SetEnabled(bool enabled)
{
    if (_enabled == enabled)
    {
        return;
    }
    _enabled = enabled;
    // Before waking, only the flag changes; the scene is told of switches once the component has
    // awoken.
    if (_awoken)
    {
        _object->GetScene().RefreshEnabledState(*this);
    }
}

bool Component::IsActiveAndEnabled() const
{
    return _enabled && !_destroyed && !_object->IsDestroyed() && _object->IsActiveInHierarchy();
}

void Component::StartRoutine(Routine routine)
{
    _object->GetScene().StartRoutine(*_object, std::move(routine));
}

bool Component::ReceiveMessage(std::string_view, const Message&)
{
    return false;
}

} // namespace hh
