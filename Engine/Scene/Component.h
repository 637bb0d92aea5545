#pragma once

#include "Engine/Scene/Message.h"
#include "Engine/Scene/Routine.h"
#include "Engine/Scene/Tracked.h"

#include <cstdint>
#include <string_view>

namespace hh
{

class GameObject;
class Scene;
class SceneNode;

/// A behaviour attached to a scene object. The scene calls its hooks in the frame's order:
/// `Awake` once when it comes to life on an active object (after the whole template or level it belongs
/// to is built), `OnEnable`/`OnDisable` when it becomes active and enabled or stops being so, `Start` once
/// before its first update, then `FixedUpdate` per physics step, `Update` per frame, `LateUpdate` after all
/// updates, and `OnDestroy` when it is removed at the end of the frame.
class Component : public Tracked
{
public:
    Component() = default;
    ~Component() override = default;

    GameObject& GetGameObject() const { return *_object; }
    SceneNode& Node() const;
    Scene& GetScene() const;

    bool IsEnabled() const { return _enabled; }
    /// Switches the component on or off; the scene sends OnEnable/OnDisable when that changes what runs.
    void SetEnabled(bool enabled);
    /// Enabled, on an object that is active in the hierarchy, and not destroyed.
    bool IsActiveAndEnabled() const;

    /// Starts a delayed routine hosted by this component's object: its first step runs now; it lives
    /// as long as the object stays active and ends by itself.
    void StartRoutine(Routine routine);

    /// Called when an operation is invoked by name (animation events, level events). Answers whether this
    /// component has that operation.
    virtual bool ReceiveMessage(std::string_view operation, const Message& message);

    template <class T> T* GetComponent() const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Scene;

    GameObject* _object = nullptr;
    uint64_t _order = 0;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _receivingCalls = false;
    bool _destroyed = false;
};

} // namespace hh

#include "Engine/Scene/GameObject.h"

namespace hh
{
template <class T> T* Component::GetComponent() const
{
    return _object->GetComponent<T>();
}
} // namespace hh
