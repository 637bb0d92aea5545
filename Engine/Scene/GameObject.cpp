/*
 * Keeps a scene object's active state, passes named calls to its components and takes ownership of
 * new ones. Only the object's own flag is stored; activity in the hierarchy is worked out on
 * demand by walking up the parents, so flag changes and new components are reported to the scene.
 */
#include "Engine/Scene/GameObject.h"

#include "Engine/Scene/Scene.h"

namespace hh
{

GameObject::GameObject(Scene& scene, std::string name, uint64_t id)
    : _scene(&scene), _id(id), _name(std::move(name)), _node(*this)
{
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer)
{
    // Out-of-range layers fall back to 0: both -1 and 32 become 0.
    _layer = layer < 0 || layer >= LayerNames::Count ? 0 : layer;
}

bool GameObject::IsActiveInHierarchy() const
{
    for (const SceneNode* node = &_node; node != nullptr; node = node->Parent())
    {
        if (!node->Owner()._activeSelf)
        {
            return false;
        }
    }
    return true;
}

void GameObject::SetActive(bool active)
{
    if (_activeSelf == active)
    {
        return;
    }
    _activeSelf = active;
    _scene->RefreshHierarchy(*this);
}

bool GameObject::SendMessage(std::string_view operation, const Message& message)
{
    bool handled = false;
    // Index loop: an operation may add components to this object.
    for (size_t index = 0; index < _components.size(); ++index)
    {
        // Refers to the component itself, not its slot, so it stays valid if the list grows during
        // the call.
        Component& component = *_components[index];
        if (!component._destroyed && component.ReceiveMessage(operation, message))
        {
            handled = true;
        }
    }
    return handled;
}

Component& GameObject::Attach(std::unique_ptr<Component> component, ComponentHooks hooks)
{
    component->_object = this;
    Component& attached = *component;
    _components.push_back(std::move(component));
    // Must come before the scene is told: Awake may run there and ask for this component, and a
    // cached "nothing" would hide it.
    ForgetLookups();
    _scene->OnComponentAttached(attached, hooks);
    return attached;
}

} // namespace hh
