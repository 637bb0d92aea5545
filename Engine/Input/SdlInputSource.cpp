/*
 * Gathers keyboard, mouse, controller and touch input from SDL into one frame's actions and touch
 * list. `Poll` clears what belongs to the last frame, then drains the event queue: `Handle`
 * records each event in `State`, and the listeners see it afterwards. Only then does `Actions`
 * turn the held keys, the mouse movement and the open controllers into an `ActionState`, while
 * `AdvanceTouches` reports the tracked fingers. Keys, mouse and touches are known from events
 * alone, whereas sticks and pad buttons are read from SDL directly at the end of the frame. The
 * handlers also note the device used last and the menu keys.
 */
#include "Engine/Input/SdlInputSource.h"

#include "Engine/Core/Log.h"
#include "Engine/Scene/Scene.h"

#include <SDL.h>
#include <algorithm>
#include <array>
#include <cmath>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// How many fingers the browser says its screen takes (0 without a touch screen).
EM_JS(int, hh_browser_touch_points, (),
      { return typeof navigator == 'undefined' ? 0 : navigator.maxTouchPoints | 0; });
#endif

namespace hh
{
namespace
{

// The constructor starts and the destructor quits this same set; SDL counts the references to each
// subsystem, so the two must match.
constexpr Uint32 Subsystems = SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;
constexpr long long MouseFingerId = Touch::MouseFingerId;
/// Sticks rest a little off centre; inside this radius they read as centred.
constexpr float StickDeadZone = 0.15f;

// One held key that presses an action. Several keys may share an action, because `Actions` only
// sets presses and a released key does not undo another's.
struct KeyBinding
{
    SDL_Scancode key;
    InputAction action;
};

constexpr std::array<KeyBinding, 9> ButtonKeys = {{
    {SDL_SCANCODE_SPACE, InputAction::Jump},
    {SDL_SCANCODE_LSHIFT, InputAction::Sprint},
    {SDL_SCANCODE_RSHIFT, InputAction::Sprint},
    {SDL_SCANCODE_C, InputAction::Crouch},
    {SDL_SCANCODE_X, InputAction::Crawl},
    {SDL_SCANCODE_R, InputAction::Roll},
    {SDL_SCANCODE_Q, InputAction::Drop},
    {SDL_SCANCODE_E, InputAction::Interact},
    {SDL_SCANCODE_LCTRL, InputAction::Crouch},
}};

// The controller's counterpart of `KeyBinding`, read by `AddPadActions` for each open pad.
struct PadBinding
{
    SDL_GameControllerButton button;
    InputAction action;
};

constexpr std::array<PadBinding, 7> PadButtons = {{
    {SDL_CONTROLLER_BUTTON_A, InputAction::Jump},
    {SDL_CONTROLLER_BUTTON_B, InputAction::Crouch},
    {SDL_CONTROLLER_BUTTON_X, InputAction::Interact},
    {SDL_CONTROLLER_BUTTON_Y, InputAction::Roll},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, InputAction::Drop},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, InputAction::Crawl},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, InputAction::Sprint},
}};

// SDL's axes run from -32768 to 32767, so the lowest value divides to slightly below -1 and needs
// the clamp. Triggers use 0 to 1 of the range.
float AxisValue(SDL_GameController* pad, SDL_GameControllerAxis axis)
{
    return std::clamp(static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f, -1.0f, 1.0f);
}

/// A stick with its dead zone taken out, rescaled so that the edge of the dead zone reads as 0.
Vec2 Stick(SDL_GameController* pad, SDL_GameControllerAxis xAxis, SDL_GameControllerAxis yAxis)
{
    // SDL's y axis points down; ours points forward (up on the stick).
    const Vec2 raw(AxisValue(pad, xAxis), -AxisValue(pad, yAxis));
    const float length = raw.Length();
    // The dead zone is a circle around the centre, not a limit per axis. Returning here also keeps
    // a length of 0 out of the division below.
    if (length <= StickDeadZone)
    {
        return Vec2::Zero();
    }
    // With a dead zone of 0.15, a length of 0.575 gives 0.425 / 0.85 = 0.5. A stick pushed into a
    // corner can be longer than 1, hence the cap.
    const float scaled = std::min(1.0f, (length - StickDeadZone) / (1.0f - StickDeadZone));
    return raw * (scaled / length);
}

/// Size of the window an event happened in, in pixels; 1 x 1 without a window (tests push events so).
Vec2 WindowSize(Uint32 windowId)
{
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (window == nullptr)
    {
        // With this size, finger positions stay in SDL's 0 to 1 range instead of collapsing to 0.
        return Vec2(1.0f, 1.0f);
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    return Vec2(static_cast<float>(width), static_cast<float>(height));
}

/// A controller's share of the frame's actions: the stick (or pad) that is pushed furthest moves, the right
/// stick adds to Look by `lookScale` pixels per unit of deflection, and its buttons press.
void AddPadActions(SDL_GameController* pad, float lookScale, ActionState& actions)
{
    Vec2 move = Stick(pad, SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY);
    const auto button = [pad](SDL_GameControllerButton b)
    { return SDL_GameControllerGetButton(pad, b) != 0; };
    // Opposite directions held together cancel to 0.
    const Vec2 dpad(static_cast<float>(button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) -
                        static_cast<float>(button(SDL_CONTROLLER_BUTTON_DPAD_LEFT)),
                    static_cast<float>(button(SDL_CONTROLLER_BUTTON_DPAD_UP)) -
                        static_cast<float>(button(SDL_CONTROLLER_BUTTON_DPAD_DOWN)));
    // One direction has a squared length of 1 and so beats a part-way stick. A diagonal counts 2
    // and is brought back to length 1, so that it moves no faster.
    if (dpad.SqrLength() > move.SqrLength())
    {
        move = dpad.Normalized();
    }
    // `move` already holds the keys' share and that of earlier pads. The longest push replaces it
    // rather than adding to it, so two devices together do not exceed a full stick; a tie keeps
    // the earlier one.
    if (move.SqrLength() > actions.move.SqrLength())
    {
        actions.move = move;
    }
    actions.look += Stick(pad, SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY) * lookScale;
    for (const PadBinding& binding : PadButtons)
    {
        if (button(binding.button))
        {
            actions.SetPressed(binding.action, true);
        }
    }
    // The trigger is an axis, so it counts as pressed once it is pulled more than halfway.
    if (AxisValue(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 0.5f)
    {
        actions.sprint = true;
    }
}

} // namespace

// What has to outlive a single event: held keys, open controllers and fingers on the screen. The
// event handlers write it, and `Actions` and `AdvanceTouches` read it once the queue is empty.
struct SdlInputSource::State
{
    struct TrackedTouch
    {
        long long fingerId = 0;
        Vec2 position;
        // `Poll` sets this at the start of each frame, so the reported movement covers all of the
        // frame's motion events together.
        Vec2 positionAtFrameStart;
        bool began = false;
        bool moved = false;
        bool ended = false;
        bool cancelled = false;
    };

    std::array<bool, SDL_NUM_SCANCODES> keys{};
    // Open controllers by instance id, the id that removal events carry. The handles are owned
    // here and closed by `ClosePad` or the source's destructor.
    std::vector<std::pair<SDL_JoystickID, SDL_GameController*>> pads;
    std::vector<TrackedTouch> touches;
    Vec2 mouseDelta;
    bool rightMouseDown = false;

    bool IsDown(SDL_Scancode key) const { return keys[static_cast<size_t>(key)]; }

    // The pointer leads into the vector, so it must not be kept across a `TouchDown` or the
    // clean-up in `Poll`.
    TrackedTouch* FindTouch(long long fingerId)
    {
        const auto found =
            std::find_if(touches.begin(), touches.end(),
                         [fingerId](const TrackedTouch& touch) { return touch.fingerId == fingerId; });
        return found != touches.end() ? &*found : nullptr;
    }

    // A down for a finger that is still listed is ignored, so each id appears at most once.
    void TouchDown(long long fingerId, Vec2 position)
    {
        if (FindTouch(fingerId) == nullptr)
        {
            touches.push_back(TrackedTouch{fingerId, position, position, true, false, false, false});
        }
    }

    // Motion of an unlisted finger is dropped. After a focus loss has cancelled a touch and `Poll`
    // has removed it, the finger counts again only once it comes down anew.
    void TouchMoved(long long fingerId, Vec2 position)
    {
        if (TrackedTouch* touch = FindTouch(fingerId))
        {
            touch->position = position;
            touch->moved = true;
        }
    }

    // The touch is marked, not erased, so that `AdvanceTouches` can still report its end; the next
    // `Poll` removes it.
    void TouchUp(long long fingerId, Vec2 position)
    {
        if (TrackedTouch* touch = FindTouch(fingerId))
        {
            touch->position = position;
            touch->ended = true;
        }
    }

    /// Focus went elsewhere: nothing the player holds is seen letting go, so let go of everything now.
    void ReleaseAll()
    {
        keys.fill(false);
        rightMouseDown = false;
        // Touches end as cancelled rather than lifted, so that readers can tell a lost focus from
        // a finger let go.
        for (TrackedTouch& touch : touches)
        {
            touch.cancelled = true;
        }
    }

    // Takes the device index from the added event but files the pad under its instance id, since
    // an index can change as devices come and go. A pad that does not open is left out.
    void OpenPad(int deviceIndex)
    {
        SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
        if (pad != nullptr)
        {
            pads.emplace_back(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)), pad);
        }
    }

    void ClosePad(SDL_JoystickID id)
    {
        for (auto it = pads.begin(); it != pads.end(); ++it)
        {
            if (it->first == id)
            {
                SDL_GameControllerClose(it->second);
                pads.erase(it);
                // Erasing invalidates the iterator, so the loop must stop here.
                return;
            }
        }
    }
};

SdlInputSource::SdlInputSource() : _state(std::make_unique<State>())
{
    // A failure is not fatal: `_ready` stays false and `Poll` then returns without touching its
    // outputs.
    _ready = SDL_InitSubSystem(Subsystems) == 0;
    if (!_ready)
    {
        Log::Warning("Input: SDL could not start its event and controller subsystems (", SDL_GetError(),
                     "); keyboard, mouse, pad and touch give no input");
    }
}

SdlInputSource::~SdlInputSource()
{
    // The pads must be closed while their subsystem is still running.
    for (const auto& [id, pad] : _state->pads)
    {
        SDL_GameControllerClose(pad);
    }
    if (_ready)
    {
        SDL_QuitSubSystem(Subsystems);
    }
}

// Listeners run in the order they were added. One must not add another while it is being called,
// because `Poll` is then walking this vector.
void SdlInputSource::AddEventListener(std::function<void(const SDL_Event&)> listener)
{
    _listeners.push_back(std::move(listener));
}

void SdlInputSource::Poll(Scene& scene, ActionState& actions, std::vector<Touch>& touches)
{
    if (!_ready)
    {
        return;
    }
    _state->mouseDelta = Vec2::Zero();
    _menuKeys = MenuKeys{};
    // Touches that ended or were cancelled were reported last frame and go now, before new events
    // arrive. A finger that comes down in frame 1, rests in frame 2 and lifts in frame 3 reads
    // Began, Stationary, Ended and is gone in frame 4.
    std::erase_if(_state->touches,
                  [](const State::TrackedTouch& touch) { return touch.ended || touch.cancelled; });
    for (State::TrackedTouch& touch : _state->touches)
    {
        touch.positionAtFrameStart = touch.position;
        touch.began = false;
        touch.moved = false;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        // The source reads the event first, so a listener that asks it for the last used device
        // gets the updated answer.
        Handle(event, scene);
        for (const auto& listener : _listeners)
        {
            listener(event);
        }
    }
    // Runs after the whole queue is handled, so that the actions reflect the latest key states and
    // mouse movement.
    actions = Actions(scene.Clock().UnscaledDeltaTime());
    AdvanceTouches(touches);
}

void SdlInputSource::Handle(const SDL_Event& event, Scene& scene)
{
    switch (event.type)
    {
    case SDL_QUIT:
        scene.RequestQuit();
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Comes before the repeat check, because menu steps repeat while a key is held and the
        // held-key table must not.
        HandleMenuKey(event);
        // Skipping repeats also keeps a key released by `ReleaseAll` up until it is really pressed
        // again. The scancode check keeps the index inside the table.
        if (event.key.repeat == 0 && event.key.keysym.scancode < SDL_NUM_SCANCODES)
        {
            _state->keys[static_cast<size_t>(event.key.keysym.scancode)] = event.type == SDL_KEYDOWN;
            _lastUsed = InputDevice::KeyboardMouse;
        }
        break;
    case SDL_MOUSEMOTION:
        HandleMouseMotion(event);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        HandleMouseButton(event);
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // `which` is a device index when a controller is added, but an instance id when one is
        // removed.
        _state->OpenPad(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        _state->ClosePad(event.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        _lastUsed = InputDevice::Gamepad;
        break;
    case SDL_CONTROLLERAXISMOTION:
        // A resting stick drifts and sends small motions; without this limit they would take the
        // control scheme away from the device in use.
        if (std::abs(static_cast<float>(event.caxis.value) / 32767.0f) > StickDeadZone)
        {
            _lastUsed = InputDevice::Gamepad;
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        // Fingers SDL makes up from the mouse would double the mouse's own touch.
        if (event.tfinger.touchId != SDL_MOUSE_TOUCHID)
        {
            HandleTouch(event);
        }
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        {
            _state->ReleaseAll();
        }
        break;
    default:
        break;
    }
}

void SdlInputSource::HandleMouseMotion(const SDL_Event& event)
{
    // Moving the pointer without looking leaves the last used device alone. Several motions in one
    // frame add up.
    if (_state->rightMouseDown || SDL_GetRelativeMouseMode() == SDL_TRUE)
    {
        // Screen y grows downwards; Look's pitch grows upwards.
        _state->mouseDelta +=
            Vec2(static_cast<float>(event.motion.xrel), -static_cast<float>(event.motion.yrel));
        _lastUsed = InputDevice::KeyboardMouse;
    }
    // While the left button is held the mouse drags its touch; the flip turns y = 100 in a window
    // 600 high into 500.
    if ((event.motion.state & SDL_BUTTON_LMASK) != 0)
    {
        const Vec2 size = WindowSize(event.motion.windowID);
        _state->TouchMoved(MouseFingerId, Vec2(static_cast<float>(event.motion.x),
                                               size.y - static_cast<float>(event.motion.y)));
    }
}

// The right button only switches looking on and off for `HandleMouseMotion`; the left one drives
// the mouse's touch. Left clicks that SDL makes up from a finger are excluded, since that finger
// is already tracked under its own id.
void SdlInputSource::HandleMouseButton(const SDL_Event& event)
{
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    _lastUsed = InputDevice::KeyboardMouse;
    if (event.button.button == SDL_BUTTON_RIGHT)
    {
        _state->rightMouseDown = down;
    }
    else if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
    {
        const Vec2 size = WindowSize(event.button.windowID);
        const Vec2 position(static_cast<float>(event.button.x), size.y - static_cast<float>(event.button.y));
        down ? _state->TouchDown(MouseFingerId, position) : _state->TouchUp(MouseFingerId, position);
    }
}

// Once a finger has been seen the answer stays true, and SDL is asked only if its subsystems
// started.
bool SdlInputSource::HasTouchScreen() const
{
    return _fingerSeen || (_ready && SDL_GetNumTouchDevices() > 0) || BrowserHasTouchScreen();
}

// In a browser the page is asked on the first call and the answer is kept for the rest of the run.
bool SdlInputSource::BrowserHasTouchScreen()
{
#if defined(__EMSCRIPTEN__)
    // SDL learns of a page's touch screen only from its first touch; the browser knows before, so that a
    // phone's page opens without the keyboard's help over its menu.
    static const bool touchScreen = hh_browser_touch_points() > 0;
    return touchScreen;
#else
    return false;
#endif
}

void SdlInputSource::HandleTouch(const SDL_Event& event)
{
    _lastUsed = InputDevice::Touch;
    _fingerSeen = true;
    // In an 800 x 600 window a finger at (0.25, 0.25) lands at (200, 450).
    const Vec2 size = WindowSize(event.tfinger.windowID);
    // SDL gives fingers in 0..1 of the window, y down; touches are in pixels, y up.
    const Vec2 position(event.tfinger.x * size.x, (1.0f - event.tfinger.y) * size.y);
    const long long fingerId = static_cast<long long>(event.tfinger.fingerId);
    if (event.type == SDL_FINGERDOWN)
    {
        _state->TouchDown(fingerId, position);
    }
    else if (event.type == SDL_FINGERMOTION)
    {
        _state->TouchMoved(fingerId, position);
    }
    else
    {
        _state->TouchUp(fingerId, position);
    }
}

// Builds the actions from nothing each frame, so a released key or button needs no handling of its
// own: it is just not set.
ActionState SdlInputSource::Actions(float deltaTime) const
{
    const State& state = *_state;
    ActionState actions;
    const auto either = [&state](SDL_Scancode a, SDL_Scancode b)
    { return state.IsDown(a) || state.IsDown(b); };
    const Vec2 keys(static_cast<float>(either(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT)) -
                        static_cast<float>(either(SDL_SCANCODE_A, SDL_SCANCODE_LEFT)),
                    static_cast<float>(either(SDL_SCANCODE_W, SDL_SCANCODE_UP)) -
                        static_cast<float>(either(SDL_SCANCODE_S, SDL_SCANCODE_DOWN)));
    actions.look = state.mouseDelta * _mouseSensitivity;
    // Must come before the movement below, which reads `sprint` to choose between walking and
    // running.
    for (const KeyBinding& binding : ButtonKeys)
    {
        if (state.IsDown(binding.key))
        {
            actions.SetPressed(binding.action, true);
        }
    }
    // Two keys at once walk diagonally at the same speed as one; Shift runs.
    actions.move = keys.Normalized() * (actions.sprint ? 1.0f : _keyWalkDeflection);
    // Pads come last and compete with the keys by length: at the default walk of 0.614 a stick at
    // 0.7 takes over, but not while Shift gives the keys their full length of 1. A pad's sprint
    // does not lengthen the keys' push.
    for (const auto& [id, pad] : state.pads)
    {
        AddPadActions(pad, _gamepadLookSpeed * deltaTime, actions);
    }
    return actions;
}

// Appends to the caller's list without clearing it, in the order the fingers came down.
void SdlInputSource::AdvanceTouches(std::vector<Touch>& touches)
{
    for (const State::TrackedTouch& tracked : _state->touches)
    {
        Touch touch;
        touch.fingerId = tracked.fingerId;
        touch.position = tracked.position;
        touch.deltaPosition = tracked.position - tracked.positionAtFrameStart;
        // One phase is reported per frame, the first that applies: a finger that comes down and
        // moves in the same frame reads Began, with its movement in `deltaPosition`.
        if (tracked.cancelled)
        {
            touch.phase = TouchPhase::Cancelled;
        }
        else if (tracked.ended)
        {
            touch.phase = TouchPhase::Ended;
        }
        else if (tracked.began)
        {
            touch.phase = TouchPhase::Began;
        }
        else
        {
            touch.phase = tracked.moved ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        touches.push_back(touch);
    }
}

void SdlInputSource::HandleMenuKey(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN)
    {
        return;
    }
    // Either the event's own modifier or a recorded Shift key is enough to turn Tab backwards.
    const bool shift = (event.key.keysym.mod & KMOD_SHIFT) != 0 || _state->IsDown(SDL_SCANCODE_LSHIFT) ||
                       _state->IsDown(SDL_SCANCODE_RSHIFT);
    // Steps add up over the frame: Tab twice and Up once leave 1. Confirm and back merely stay set
    // until the next `Poll`.
    switch (event.key.keysym.scancode)
    {
    case SDL_SCANCODE_TAB:
        _menuKeys.steps += shift ? -1 : 1;
        break;
    case SDL_SCANCODE_DOWN:
        _menuKeys.steps += 1;
        break;
    case SDL_SCANCODE_UP:
        _menuKeys.steps -= 1;
        break;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        _menuKeys.confirm = true;
        break;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
        _menuKeys.back = true;
        break;
    default:
        return;
    }
    // Repeated presses reach this line as well, while `Handle` notes the device only for first
    // presses.
    _lastUsed = InputDevice::KeyboardMouse;
}

// Written by hand, not derived from `ButtonKeys` and `PadButtons`, so a change to those tables has
// to be repeated here.
std::vector<SdlInputSource::Binding> SdlInputSource::Bindings()
{
    return {
        {"W A S D / arrows, left stick", "Move"},
        {"mouse with right button held, right stick", "Look"},
        {"Space, pad A", "Jump"},
        {"Shift, pad left stick press or left trigger", "Sprint (with the keys: run)"},
        {"C or Ctrl, pad B", "Crouch"},
        {"X, pad right shoulder", "Crawl"},
        {"R, pad Y", "Roll"},
        {"Q, pad left shoulder", "Drop"},
        {"E, pad X", "Interact"},
        {"Tab, Shift+Tab, Up, Down, Enter; pad stick, A", "Menu buttons"},
    };
}

} // namespace hh
