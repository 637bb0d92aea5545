#pragma once

#include "Engine/Scene/ComponentHooks.h"
#include "Engine/Scene/Message.h"
#include "Engine/Scene/SceneNode.h"
#include "Engine/Scene/Tracked.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace hh
{

class Component;
class Scene;

/// An object of the scene: a name, a tag, a physics layer (0-31), an active flag, a node in the hierarchy
/// and the components it owns. Objects are created and destroyed through the `Scene`.
class GameObject : public Tracked
{
public:
    GameObject(Scene& scene, std::string name, uint64_t id);
    ~GameObject() override;

    Scene& GetScene() const { return *_scene; }
    uint64_t Id() const { return _id; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    /// Physics layer, 0 to 31.
    int Layer() const { return _layer; }
    void SetLayer(int layer);

    SceneNode& Node() { return _node; }
    const SceneNode& Node() const { return _node; }

    bool IsActiveSelf() const { return _activeSelf; }
    /// Active itself and all its parents are active.
    bool IsActiveInHierarchy() const;
    /// Activating or deactivating sends OnEnable/OnDisable to the components whose state that changes
    /// (also on children); deactivation ends the routines the object hosts.
    void SetActive(bool active);
    /// Destroy was asked for; the object goes at the end of the frame and gets no more calls.
    bool IsDestroyed() const { return _destroyed; }

    /// Creates a component of type T on this object. On a live active object its Awake and OnEnable run now;
    /// inside a construction scope they run when the scope ends.
    template <class T, class... Args> T& AddComponent(Args&&... args);

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    /// Searches this object, then its children depth first; inactive children only if asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// Searches this object, then its parents.
    template <class T> T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    /// Calls the named operation on every component of this object that has it. Answers whether one did.
    bool SendMessage(std::string_view operation, const Message& message = {});

private:
    friend class Scene;
    friend class Component;

    Component& Attach(std::unique_ptr<Component> component, ComponentHooks hooks);
    void ForEachInHierarchy(bool includeInactive, const auto& visit) const;

    Scene* _scene;
    uint64_t _id;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _destroyed = false;
    SceneNode _node;
    std::vector<std::unique_ptr<Component>> _components;
    /// GetComponent's answers since the component list last changed: a key of the type asked for and what
    /// was found as that type (or nothing). Characters carry dozens of components and ask for each other
    /// every frame, and each miss of a cast compares type names.
    struct Lookup
    {
        const void* typeKey;
        void* found;
    };
    mutable std::vector<Lookup> _lookups;
    /// GetComponents' answers likewise, made only once something asks (most objects are never asked).
    struct ListLookup
    {
        const void* typeKey;
        std::vector<void*> found;
    };
    mutable std::unique_ptr<std::vector<ListLookup>> _listLookups;

    /// The component list changed: what was found in it no longer holds.
    void ForgetLookups()
    {
        _lookups.clear();
        _listLookups.reset();
    }
};

template <class T, class... Args> T& GameObject::AddComponent(Args&&... args)
{
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    return static_cast<T&>(Attach(std::move(component), ComponentHooks::Of<T>()));
}

template <class T> T* GameObject::GetComponent() const
{
    static const char typeKey = 0;
    for (const Lookup& lookup : _lookups)
    {
        if (lookup.typeKey == &typeKey)
        {
            return static_cast<T*>(lookup.found);
        }
    }
    T* result = nullptr;
    for (const auto& component : _components)
    {
        if (auto* typed = dynamic_cast<T*>(component.get()))
        {
            result = typed;
            break;
        }
    }
    // The cache stores untyped pointers; a const T is found as itself and handed back as such.
    _lookups.push_back({&typeKey, const_cast<std::remove_const_t<T>*>(result)});
    return result;
}

template <class T> std::vector<T*> GameObject::GetComponents() const
{
    static const char typeKey = 0;
    if (!_listLookups)
    {
        _listLookups = std::make_unique<std::vector<ListLookup>>();
    }
    const ListLookup* cached = nullptr;
    for (const ListLookup& lookup : *_listLookups)
    {
        if (lookup.typeKey == &typeKey)
        {
            cached = &lookup;
            break;
        }
    }
    if (cached == nullptr)
    {
        ListLookup lookup{&typeKey, {}};
        for (const auto& component : _components)
        {
            if (auto* typed = dynamic_cast<T*>(component.get()))
            {
                lookup.found.push_back(const_cast<std::remove_const_t<T>*>(typed));
            }
        }
        _listLookups->push_back(std::move(lookup));
        cached = &_listLookups->back();
    }
    std::vector<T*> found;
    found.reserve(cached->found.size());
    for (void* component : cached->found)
    {
        found.push_back(static_cast<T*>(component));
    }
    return found;
}

void GameObject::ForEachInHierarchy(bool includeInactive, const auto& visit) const
{
    if (!includeInactive && !IsActiveInHierarchy())
    {
        return;
    }
    visit(*this);
    for (const SceneNode* child : _node.Children())
    {
        child->Owner().ForEachInHierarchy(includeInactive, visit);
    }
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const
{
    T* found = nullptr;
    ForEachInHierarchy(includeInactive,
                       [&found](const GameObject& object)
                       {
                           if (found == nullptr)
                           {
                               found = object.GetComponent<T>();
                           }
                       });
    return found;
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> found;
    ForEachInHierarchy(includeInactive,
                       [&found](const GameObject& object)
                       {
                           for (T* component : object.GetComponents<T>())
                           {
                               found.push_back(component);
                           }
                       });
    return found;
}

template <class T> T* GameObject::GetComponentInParent() const
{
    for (const SceneNode* node = &_node; node != nullptr; node = node->Parent())
    {
        if (T* found = node->Owner().GetComponent<T>())
        {
            return found;
        }
    }
    return nullptr;
}

} // namespace hh

#include "Engine/Scene/Component.h"
