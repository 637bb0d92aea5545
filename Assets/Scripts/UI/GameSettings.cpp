/*
 * Keeps the settings as whole numbers in a vector that runs parallel to the Settings table: a key
 * is found in the table, and its row index picks the value. Awake fills the vector from the
 * preferences, Set changes one entry and writes it back, and Apply passes the values on to the
 * sound, the vibration and, when allowed, the players' cameras. Open and Close show and hide the
 * panel and carry the opener's callback between them.
 */
#include "Assets/Scripts/UI/GameSettings.h"

#include "Assets/Scripts/Network/NetworkManager.h"
#include "Assets/Scripts/Player/CameraFollow.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Input/Haptics.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Prefs.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace hh
{

hh::Ref<GameSettings> GameSettings::instance;

namespace
{

// The look speed starts at a quarter of the camera rig's own 1.5 degrees per pixel, a full turn in 900
// pixels: a phone's look zone is only a few hundred pixels wide, and 1.5 spun the view round in a flick.
constexpr std::array<GameSettings::Definition, 5> Settings{{
    {GameSettings::LookSensitivityKey, "Look speed", 40, 10, 150, 10, GameSettings::Format::DegreesPerPixel},
    {GameSettings::InvertLookKey, "Invert look", 0, 0, 1, 1, GameSettings::Format::OnOff},
    {GameSettings::VolumeKey, "Sound volume", 80, 0, 100, 10, GameSettings::Format::Percent},
    {GameSettings::ControlsHelpKey, "Controls help", 1, 0, 1, 1, GameSettings::Format::OnOff},
    {GameSettings::HapticsKey, "Vibration", 1, 0, 1, 1, GameSettings::Format::OnOff},
}};

std::string FormatValue(const GameSettings::Definition& setting, int value)
{
    char text[32];
    switch (setting.format)
    {
    case GameSettings::Format::OnOff:
        return value != 0 ? "on" : "off";
    case GameSettings::Format::Percent:
        std::snprintf(text, sizeof(text), "%d %%", value);
        return text;
    case GameSettings::Format::DegreesPerPixel:
        // The stored number is in hundredths: 40 reads "0.40 deg/px".
        std::snprintf(text, sizeof(text), "%.2f deg/px", static_cast<double>(value) / 100.0);
        return text;
    }
    return {};
}

} // namespace

std::span<const GameSettings::Definition> GameSettings::Definitions()
{
    return Settings;
}

const GameSettings::Definition* GameSettings::Find(std::string_view key)
{
    // A linear search is enough for a table of five rows.
    const auto found = std::find_if(Settings.begin(), Settings.end(),
                                    [key](const Definition& setting) { return setting.key == key; });
    // Points into Settings itself, which lets callers subtract Settings.data() to get the row
    // index.
    return found != Settings.end() ? &*found : nullptr;
}

void GameSettings::Awake()
{
    if (!instance)
    {
        instance = hh::Ref<GameSettings>(this);
    }
    const hh::Prefs prefs(NetworkManager::prefsFolder);
    // Pushes in table order; Value and Set rely on entry i belonging to row i.
    for (const Definition& setting : Settings)
    {
        // A value out of range (an edited or damaged file) is brought back into it.
        _values.push_back(
            std::clamp(prefs.GetInt(setting.key, setting.defaultValue), setting.minimum, setting.maximum));
    }
}

void GameSettings::OnDestroy()
{
    // Only the registered object clears the reference, so destroying a second one leaves the first
    // in place.
    if (instance.Get() == this)
    {
        instance = {};
    }
}

int GameSettings::Value(std::string_view key) const
{
    const Definition* setting = Find(key);
    if (setting == nullptr)
    {
        return 0;
    }
    const auto index = static_cast<size_t>(setting - Settings.data());
    // Before Awake has filled the vector, the table's default answers instead.
    return index < _values.size() ? _values[index] : setting->defaultValue;
}

void GameSettings::Set(std::string_view key, int value)
{
    const Definition* setting = Find(key);
    // Until Awake has loaded every row there is no entry to change, so nothing is stored either.
    if (setting == nullptr || _values.size() != Settings.size())
    {
        return;
    }
    const int clamped = std::clamp(value, setting->minimum, setting->maximum);
    _values[static_cast<size_t>(setting - Settings.data())] = clamped;
    hh::Prefs(NetworkManager::prefsFolder).SetInt(setting->key, clamped);
    Apply();
}

void GameSettings::Step(std::string_view key, int direction)
{
    const Definition* setting = Find(key);
    if (setting == nullptr)
    {
        return;
    }
    const int value = Value(key);
    // A switch turns 0 into 1 and 1 into 0, whatever the direction. A number moves by its step,
    // and Set clamps the result: look speed 150 stepped up gives 160 and stays at 150.
    Set(key, setting->format == Format::OnOff ? 1 - value : value + direction * setting->step);
}

std::string GameSettings::Describe(std::string_view key) const
{
    const Definition* setting = Find(key);
    return setting != nullptr ? std::string(setting->label) + ": " + FormatValue(*setting, Value(key)) : "";
}

float GameSettings::LookSensitivity() const
{
    return static_cast<float>(Value(LookSensitivityKey)) / 100.0f;
}

float GameSettings::Volume() const
{
    return static_cast<float>(Value(VolumeKey)) / 100.0f;
}

void GameSettings::Apply()
{
    hh::AudioSystem::Of(GetScene()).SetMasterVolume(Volume());
    hh::Haptics::SetEnabled(Vibrates());
    // Sound and vibration are set in any case; only the cameras depend on this flag.
    if (!_appliesToPlayers)
    {
        return;
    }
    for (hh::GameObject* player : GetScene().FindAllWithTag("Player"))
    {
        if (CameraFollow* rig = player->GetComponent<CameraFollow>())
        {
            rig->CameraSensetivity = LookSensitivity();
            rig->InvertPitch = InvertLook();
        }
    }
}

void GameSettings::Update()
{
    // Every frame, so that a player spawned since (a respawn, a new game) turns as the settings say.
    Apply();
    const hh::InputSystem* input = hh::InputSystem::Of(GetScene());
    if (IsOpen() && input != nullptr && input->MenuKeysPressed().back)
    {
        Close();
    }
}

void GameSettings::Open(std::function<void()> onClose)
{
    // Replaces any callback still waiting from an earlier Open.
    _onClose = std::move(onClose);
    if (hh::GameObject* shown = panel.Get())
    {
        shown->SetActive(true);
    }
}

void GameSettings::Close()
{
    if (hh::GameObject* shown = panel.Get())
    {
        shown->SetActive(false);
    }
    // Recorded before the callback runs, so HasTheBackKey is already true for this frame when the
    // opener's code takes over.
    _closedInFrame = GetScene().Clock().FrameCount();
    // The member is emptied before the call, so the callback runs once and may itself call Open
    // without its new callback being wiped. With none stored, the call is skipped.
    if (std::function<void()> onClose = std::exchange(_onClose, {}))
    {
        onClose();
    }
}

bool GameSettings::IsOpen() const
{
    const hh::GameObject* shown = panel.Get();
    return shown != nullptr && shown->IsActiveSelf();
}

bool GameSettings::HasTheBackKey() const
{
    // The frame test makes the update order irrelevant: if this component closes the panel first,
    // a pause check later in the same frame still sees the key as taken.
    return IsOpen() || _closedInFrame == GetScene().Clock().FrameCount();
}

bool GameSettings::ReceiveMessage(std::string_view operation, const hh::Message& message)
{
    if (operation == "Close")
    {
        Close();
        return true;
    }
    return Component::ReceiveMessage(operation, message);
}

} // namespace hh
