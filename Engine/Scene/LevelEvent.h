#pragma once

#include "Engine/Core/Vec2.h"
#include "Engine/Scene/Message.h"
#include "Engine/Scene/Ref.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hh
{

class GameObject;

/// An event whose listeners are bound in level data: each listener is an object and the name of an
/// operation, called on that object through `GameObject::SendMessage`. Like a code event, adding appends,
/// removing takes out the last listener with the same object and operation, invoking calls the listeners
/// in the order added, and an event without listeners does nothing. A listener whose object has been
/// destroyed is skipped.
class LevelEvent
{
public:
    /// A value a listener always receives in place of the one the event is invoked with.
    struct Argument
    {
        float floatValue = 0.0f;
        int intValue = 0;
        std::string stringValue;
        Vec2 vectorValue;
    };

    struct Listener
    {
        Ref<GameObject> target;
        std::string operation;
        std::optional<Argument> argument;
    };

    void AddListener(GameObject& target, std::string operation, std::optional<Argument> argument = {});
    /// Removes the last listener with this object and operation; false if there is none.
    bool RemoveListener(const GameObject& target, std::string_view operation);
    void Clear() { _listeners.clear(); }

    /// Calls every listener with the message (or with the listener's own argument when it has one).
    void Invoke(const Message& message = {}) const;
    /// Invokes with a bool: intValue and floatValue are 1 or 0.
    void Invoke(bool value) const;
    void Invoke(float value) const;
    void Invoke(Vec2 value) const;

    const std::vector<Listener>& Listeners() const { return _listeners; }
    bool IsEmpty() const { return _listeners.empty(); }

private:
    std::vector<Listener> _listeners;
};

} // namespace hh
