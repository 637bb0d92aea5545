/*
 * Turns the per-frame action state into change calls on the receivers that sit on the same object.
 * Deliver walks the object's components, looks up what each receiver was last told in _delivered,
 * and lets DeliverTo call only the handlers whose value differs. OnEnable and OnDisable register
 * with the scene's InputSystem, which is what calls Deliver each frame.
 */
#include "Engine/Input/PlayerInput.h"

#include "Engine/Core/Log.h"
#include "Engine/Input/IInputReceiver.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>

namespace hh
{

void PlayerInput::OnEnable()
{
    // The system is looked up only here, so an InputSystem added later does not reach this player
    // until it is enabled again.
    if (InputSystem* system = InputSystem::Of(GetScene()))
    {
        system->Attach(*this);
        return;
    }
    Log::ReportOnce("PlayerInput without InputSystem", LogLevel::Warning,
                    "PlayerInput: the scene has no InputSystem, so no actions will arrive");
}

void PlayerInput::OnDisable()
{
    if (InputSystem* system = InputSystem::Of(GetScene()))
    {
        system->Detach(*this);
    }
}

bool PlayerInput::ReceiveMessage(std::string_view operation, const Message&)
{
    if (operation == "DisableAutoSwitchControls")
    {
        DisableAutoSwitchControls();
        return true;
    }
    return false;
}

void PlayerInput::Deliver(const ActionState& actions, InputDevice lastUsedDevice)
{
    // None means no device has been used yet; the current scheme then stays.
    if (_autoSwitch && lastUsedDevice != InputDevice::None)
    {
        _scheme = lastUsedDevice;
    }
    std::erase_if(_delivered, [](const Delivered& entry) { return entry.component.Get() == nullptr; });
    // Index loop: a receiver may add components to this object while it handles an action.
    const auto& components = GetGameObject().Components();
    for (size_t index = 0; index < components.size(); ++index)
    {
        Component& component = *components[index];
        auto* receiver = dynamic_cast<IInputReceiver*>(&component);
        if (receiver == nullptr || !component.IsActiveAndEnabled())
        {
            continue;
        }
        Delivered* entry = Find(component);
        if (entry == nullptr)
        {
            // The entry is stored before the receiver is called. The null previous state makes
            // DeliverTo send every value, neutral ones included.
            _delivered.push_back(Delivered{Ref<Component>(&component), receiver, actions});
            DeliverTo(*receiver, actions, nullptr);
            continue;
        }
        // The old state is copied and the entry updated before the calls, so nothing here reads
        // the entry once receiver code has run.
        const ActionState previous = entry->last;
        entry->last = actions;
        DeliverTo(*receiver, actions, &previous);
    }
    // A receiver that was switched off forgets what it was told, so it hears every value when it is back.
    std::erase_if(_delivered,
                  [](const Delivered& entry)
                  {
                      const Component* component = entry.component.Get();
                      return component == nullptr || !component->IsActiveAndEnabled();
                  });
}

void PlayerInput::DeliverTo(IInputReceiver& receiver, const ActionState& actions,
                            const ActionState* previous) const
{
    // Takes a pointer to a member of ActionState, so one test serves both the vectors and the
    // buttons.
    const auto changed = [previous, &actions](auto member)
    { return previous == nullptr || !(previous->*member == actions.*member); };
    if (changed(&ActionState::move))
    {
        receiver.OnMove(actions.move);
    }
    // Look is a per-frame delta but still goes out only when it differs: deltas of 5, 5, 0 give
    // two calls, 5 and then 0. A receiver has to keep the last value until the next call.
    if (changed(&ActionState::look))
    {
        receiver.OnLook(actions.look);
    }
    if (changed(&ActionState::jump))
    {
        receiver.OnJump(actions.jump);
    }
    if (changed(&ActionState::sprint))
    {
        receiver.OnSprint(actions.sprint);
    }
    if (changed(&ActionState::crouch))
    {
        receiver.OnCrouch(actions.crouch);
    }
    if (changed(&ActionState::drop))
    {
        receiver.OnDrop(actions.drop);
    }
    if (changed(&ActionState::crawl))
    {
        receiver.OnCrawl(actions.crawl);
    }
    if (changed(&ActionState::roll))
    {
        receiver.OnRoll(actions.roll);
    }
    if (changed(&ActionState::interact))
    {
        receiver.OnInteract(actions.interact);
    }
}

// Returns nullptr for a component that has not been told anything yet. The pointer goes into
// _delivered, so adding or erasing entries invalidates it.
PlayerInput::Delivered* PlayerInput::Find(const Component& component)
{
    const auto found =
        std::find_if(_delivered.begin(), _delivered.end(),
                     [&component](const Delivered& entry) { return entry.component.Get() == &component; });
    return found != _delivered.end() ? &*found : nullptr;
}

} // namespace hh
