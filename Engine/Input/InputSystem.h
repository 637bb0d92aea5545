#pragma once

#include "Engine/Input/ActionState.h"
#include "Engine/Input/InputDevice.h"
#include "Engine/Input/InputSource.h"
#include "Engine/Input/Touch.h"
#include "Engine/Scene/Ref.h"
#include "Engine/Scene/SceneSystem.h"

#include <memory>
#include <vector>

namespace hh
{

class PlayerInput;
class Scene;
class SdlInputSource;

/// Frame step 1: asks every input source for this frame's actions and touches, merges them, and hands the
/// actions to every enabled `PlayerInput`, which passes the changes on to its receivers. Sources merge as a
/// player holding several devices would expect: a button is pressed if any source presses it, Move is the
/// strongest of the sticks, and the Look deltas add up. Without sources every action is neutral, so a
/// headless scene needs nothing more than a script source.
///
/// Add the system before the objects whose PlayerInput should find it.
class InputSystem : public SceneSystem
{
public:
    InputSystem();
    ~InputSystem() override;

    /// The scene's input system, or nullptr.
    static InputSystem* Of(const Scene& scene);

    InputSource& AddSource(std::unique_ptr<InputSource> source);
    /// Adds the keyboard, mouse, game controllers and touch screen through SDL (needs no display).
    SdlInputSource& AddDevices();
    template <class T> T* FindSource() const;
    void RemoveAllSources() { _sources.clear(); }

    /// The merged actions of this frame.
    const ActionState& Actions() const { return _actions; }
    /// This frame's touches, in the order the fingers came down (for the on-screen controls).
    const std::vector<Touch>& Touches() const { return _touches; }
    /// Whether any source has a touch screen.
    bool HasTouchScreen() const;
    /// The device that was used last, across all sources.
    InputDevice LastUsedDevice() const { return _lastUsedDevice; }
    /// This frame's presses of the keyboard's menu keys, across all sources (for the buttons' focus).
    const MenuKeys& MenuKeysPressed() const { return _menuKeys; }

    /// While anything holds the input muted (a full-screen ad), the players hear every action at rest and
    /// no menu key is pressed; touches still arrive, for whatever is on top to take. Each holder mutes once.
    void Mute(const void* holder);
    void Unmute(const void* holder);
    bool IsMuted() const { return !_muteHolders.empty(); }

    void Attach(PlayerInput& player);
    void Detach(const PlayerInput& player);

    void OnInput(Scene& scene) override;

private:
    void Merge(const ActionState& from);

    std::vector<std::unique_ptr<InputSource>> _sources;
    struct SourceMemory
    {
        ActionState actions;
        InputDevice device = InputDevice::None;
    };

    std::vector<SourceMemory> _previousBySource;
    std::vector<Ref<PlayerInput>> _players;
    ActionState _actions;
    std::vector<Touch> _touches;
    MenuKeys _menuKeys;
    InputDevice _lastUsedDevice = InputDevice::None;
    std::vector<const void*> _muteHolders;
};

template <class T> T* InputSystem::FindSource() const
{
    for (const auto& source : _sources)
    {
        if (auto* typed = dynamic_cast<T*>(source.get()))
        {
            return typed;
        }
    }
    return nullptr;
}

} // namespace hh
