/*
 * Gathers each frame's input from the sources into one merged state and delivers it to the
 * players. OnInput clears the last frame's results, polls the sources in the order they were
 * added, merges each one, applies muting and then calls Deliver on the enabled players.
 * _previousBySource matches _sources by index and remembers what each source last reported, which
 * is how a change of device is noticed.
 */
#include "Engine/Input/InputSystem.h"

#include "Engine/Input/PlayerInput.h"
#include "Engine/Input/SdlInputSource.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>

namespace hh
{

InputSystem::InputSystem() = default;
InputSystem::~InputSystem() = default;

InputSystem* InputSystem::Of(const Scene& scene)
{
    return scene.FindSystem<InputSystem>();
}

InputSource& InputSystem::AddSource(std::unique_ptr<InputSource> source)
{
    _sources.push_back(std::move(source));
    return *_sources.back();
}

SdlInputSource& InputSystem::AddDevices()
{
    // The cast holds because AddSource returns the very object just made here.
    return static_cast<SdlInputSource&>(AddSource(std::make_unique<SdlInputSource>()));
}

bool InputSystem::HasTouchScreen() const
{
    return std::any_of(_sources.begin(), _sources.end(),
                       [](const std::unique_ptr<InputSource>& source) { return source->HasTouchScreen(); });
}

void InputSystem::Attach(PlayerInput& player)
{
    // A second entry for the same player would deliver to it twice a frame.
    const auto present =
        std::find_if(_players.begin(), _players.end(),
                     [&player](const Ref<PlayerInput>& entry) { return entry.Get() == &player; });
    if (present == _players.end())
    {
        _players.emplace_back(&player);
    }
}

void InputSystem::Detach(const PlayerInput& player)
{
    std::erase_if(_players, [&player](const Ref<PlayerInput>& entry) { return entry.Get() == &player; });
}

void InputSystem::Mute(const void* holder)
{
    if (std::find(_muteHolders.begin(), _muteHolders.end(), holder) == _muteHolders.end())
    {
        _muteHolders.push_back(holder);
    }
}

void InputSystem::Unmute(const void* holder)
{
    std::erase(_muteHolders, holder);
}

void InputSystem::OnInput(Scene& scene)
{
    _actions = ActionState{};
    _touches.clear();
    _menuKeys = MenuKeys{};
    // A new entry starts neutral with device None, so a source that reports another device counts
    // as used on its first poll.
    _previousBySource.resize(_sources.size());
    for (size_t index = 0; index < _sources.size(); ++index)
    {
        SourceMemory& memory = _previousBySource[index];
        ActionState fromSource;
        _sources[index]->Poll(scene, fromSource, _touches);
        const InputDevice device = _sources[index]->LastUsedDevice();
        // A source whose actions changed, or that was just used with another of its devices, is the one the
        // player is using now.
        if (fromSource != memory.actions || device != memory.device)
        {
            _lastUsedDevice = device;
        }
        memory = SourceMemory{fromSource, device};
        Merge(fromSource);
        const MenuKeys keys = _sources[index]->MenuKeysPressed();
        _menuKeys.steps += keys.steps;
        _menuKeys.confirm = _menuKeys.confirm || keys.confirm;
        _menuKeys.back = _menuKeys.back || keys.back;
    }
    // Muting comes after polling, so the source memories and the last used device stay current,
    // and players still get a neutral delivery that releases held buttons.
    if (IsMuted())
    {
        _actions = ActionState{};
        _menuKeys = MenuKeys{};
    }
    std::erase_if(_players, [](const Ref<PlayerInput>& entry) { return entry.Get() == nullptr; });
    // A copy: a receiver may enable or disable players while it handles an action.
    const std::vector<Ref<PlayerInput>> players = _players;
    // Each Ref is resolved again here, since an earlier delivery may have destroyed or disabled a
    // later player.
    for (const Ref<PlayerInput>& player : players)
    {
        if (PlayerInput* live = player.Get(); live != nullptr && live->IsActiveAndEnabled())
        {
            live->Deliver(_actions, _lastUsedDevice);
        }
    }
}

void InputSystem::Merge(const ActionState& from)
{
    // Squared lengths suffice for comparing: (0.6, 0) beats (0, 0.5), 0.36 against 0.25. On a tie
    // the earlier source stays.
    if (from.move.SqrLength() > _actions.move.SqrLength())
    {
        _actions.move = from.move;
    }
    _actions.look += from.look;
    for (const InputAction action : AllInputActions)
    {
        if (from.IsPressed(action))
        {
            _actions.SetPressed(action, true);
        }
    }
}

} // namespace hh
