/*
 * Delivers one event to a list of object and operation pairs. The typed overloads pack their value
 * into a message and go through the general one, which walks a copy of the list and sends the
 * message to each target that still exists.
 */
#include "Engine/Scene/LevelEvent.h"

#include "Engine/Scene/GameObject.h"

namespace hh
{

void LevelEvent::AddListener(GameObject& target, std::string operation, std::optional<Argument> argument)
{
    _listeners.push_back(Listener{Ref<GameObject>(&target), std::move(operation), std::move(argument)});
}

bool LevelEvent::RemoveListener(const GameObject& target, std::string_view operation)
{
    for (auto it = _listeners.rbegin(); it != _listeners.rend(); ++it)
    {
        if (it->target.Get() == &target && it->operation == operation)
        {
            // A reverse iterator's base() lies one past its element, hence the step: with three
            // listeners and a match on the last, base() is index 3 and the next one's is 2, the
            // element to erase.
            _listeners.erase(std::next(it).base());
            return true;
        }
    }
    return false;
}

void LevelEvent::Invoke(const Message& message) const
{
    // A copy, so that a listener may change this event (or destroy its owner) while it runs.
    const std::vector<Listener> snapshot = _listeners;
    for (const Listener& listener : snapshot)
    {
        // Looked up at each turn, so a target that an earlier listener destroyed is skipped, even
        // if it is only marked and not yet deleted.
        GameObject* target = listener.target.Get();
        if (target == nullptr || target->IsDestroyed())
        {
            continue;
        }
        if (!listener.argument)
        {
            target->SendMessage(listener.operation, message);
            continue;
        }
        // The weight still comes from the caller. The string is a view into the snapshot, so a
        // receiver that wants to keep it must copy it.
        Message fixed = message;
        fixed.floatValue = listener.argument->floatValue;
        fixed.intValue = listener.argument->intValue;
        fixed.stringValue = listener.argument->stringValue;
        fixed.vectorValue = listener.argument->vectorValue;
        target->SendMessage(listener.operation, fixed);
    }
}

void LevelEvent::Invoke(bool value) const
{
    Message message;
    message.intValue = value ? 1 : 0;
    message.floatValue = value ? 1.0f : 0.0f;
    Invoke(message);
}

void LevelEvent::Invoke(float value) const
{
    Message message;
    // The other fields keep their defaults, so an operation that reads intValue gets 0 here,
    // unlike with the bool overload.
    message.floatValue = value;
    Invoke(message);
}

void LevelEvent::Invoke(Vec2 value) const
{
    Message message;
    message.vectorValue = value;
    Invoke(message);
}

} // namespace hh
