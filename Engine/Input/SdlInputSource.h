#pragma once

#include "Engine/Input/InputSource.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;

namespace hh
{

/// The player's devices through SDL: keyboard and mouse, game controllers, and the touch screen. It pumps
/// SDL's event queue once per frame (so it also turns a window close into `Scene::RequestQuit` and hands
/// every event to the listeners, e.g. the window and the UI). Needs SDL's event subsystem only, no display.
///
/// Keyboard: W A S D or arrows walk (a part-way stick, `KeyWalkDeflection`) and run with Shift (a full stick
/// and Sprint), Space jump, C crouch, X crawl, R roll, Q drop, E interact;
/// the mouse looks while its right button is held or while the mouse is captured (relative mode), and its
/// left button counts as a touch. Controller: left stick or pad moves, right stick looks, A jump, B crouch,
/// X interact, Y roll, left shoulder drop, right shoulder crawl, left stick press or left trigger sprint.
class SdlInputSource : public InputSource
{
public:
    /// One line of the controls help: what to press, and the action.
    struct Binding
    {
        std::string keys;
        std::string action;
    };

    SdlInputSource();
    ~SdlInputSource() override;
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

    void Poll(Scene& scene, ActionState& actions, std::vector<Touch>& touches) override;
    InputDevice LastUsedDevice() const override { return _lastUsed; }
    /// A touch screen SDL knows of, or one that has been touched (some platforms list none until then).
    bool HasTouchScreen() const override;
    MenuKeys MenuKeysPressed() const override { return _menuKeys; }

    /// Called with every SDL event this source pumps, after it has read it.
    void AddEventListener(std::function<void(const SDL_Event&)> listener);

    /// Look speed of a fully deflected right stick, in screen pixels per second.
    void SetGamepadLookSpeed(float pixelsPerSecond) { _gamepadLookSpeed = pixelsPerSecond; }
    /// Scale of mouse movement into Look (1 = one pixel per pixel).
    void SetMouseSensitivity(float scale) { _mouseSensitivity = scale; }
    /// How far the movement keys push the stick without Shift, 0 to 1. A key is all or nothing, and a full
    /// stick already runs (the character's speed grows with the stick's length), so the keys walk part-way
    /// and Shift gives the full stick. The default walks the shipped character at its walking speed: its
    /// locomotion moves at deflection squared times its 5.3 m/s sprint speed, 2 m/s at 0.614.
    void SetKeyWalkDeflection(float deflection) { _keyWalkDeflection = std::clamp(deflection, 0.0f, 1.0f); }
    float KeyWalkDeflection() const { return _keyWalkDeflection; }

    /// The controls, for a help overlay.
    static std::vector<Binding> Bindings();

private:
    struct State;

    void Handle(const SDL_Event& event, Scene& scene);
    void HandleMenuKey(const SDL_Event& event);
    /// Whether the page's browser reports a touch screen (false outside a browser).
    static bool BrowserHasTouchScreen();
    void HandleMouseMotion(const SDL_Event& event);
    void HandleMouseButton(const SDL_Event& event);
    void HandleTouch(const SDL_Event& event);
    ActionState Actions(float deltaTime) const;
    void AdvanceTouches(std::vector<Touch>& touches);

    std::unique_ptr<State> _state;
    std::vector<std::function<void(const SDL_Event&)>> _listeners;
    InputDevice _lastUsed = InputDevice::None;
    MenuKeys _menuKeys;
    float _gamepadLookSpeed = 600.0f;
    float _mouseSensitivity = 1.0f;
    float _keyWalkDeflection = 0.614f;
    bool _ready = false;
    bool _fingerSeen = false;
};

} // namespace hh
