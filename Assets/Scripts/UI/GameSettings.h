#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hh
{

/// The player's settings: kept in the preferences file, applied at once, and changed on the settings panel,
/// which the main menu and the pause panel open. On an object of its own in the level; the first one
/// registers itself in `instance`.
///
/// Each setting is a whole number in the preferences under its key (a switch is 0 or 1). A new one is a row
/// of `Definitions()` and a `UISettingRow` on the panel; what it changes reads it from here.
class GameSettings : public hh::Component
{
public:
    static hh::Ref<GameSettings> instance;

    /// How a setting's number reads on the panel.
    enum class Format
    {
        OnOff,
        Percent,
        /// Hundredths of a degree per pixel, shown as degrees.
        DegreesPerPixel
    };

    struct Definition
    {
        std::string_view key;
        std::string_view label;
        int defaultValue;
        int minimum;
        int maximum;
        int step;
        Format format;
    };

    static constexpr std::string_view LookSensitivityKey = "LookSensitivity";
    static constexpr std::string_view InvertLookKey = "InvertLook";
    static constexpr std::string_view VolumeKey = "Volume";
    static constexpr std::string_view ControlsHelpKey = "ControlsHelp";
    /// The same preference the launch reads for the phone's vibrations.
    static constexpr std::string_view HapticsKey = "Haptics";
    static std::span<const Definition> Definitions();

    /// The settings panel (level data), shown by `Open`.
    hh::Ref<hh::GameObject> panel;

    int Value(std::string_view key) const;
    /// Sets a setting (clamped to its range), stores it and applies it; unknown keys are ignored.
    void Set(std::string_view key, int value);
    /// One step up (direction +1) or down; a switch flips either way.
    void Step(std::string_view key, int direction);
    /// "Look speed: 0.40 deg/px", "Invert look: off".
    std::string Describe(std::string_view key) const;

    /// Degrees the camera turns per pixel (or unit) of look input.
    float LookSensitivity() const;
    bool InvertLook() const { return Value(InvertLookKey) != 0; }
    /// The sound's master volume, 0 to 1.
    float Volume() const;
    bool ShowControlsHelp() const { return Value(ControlsHelpKey) != 0; }
    bool Vibrates() const { return Value(HapticsKey) != 0; }

    /// Whether the look settings turn the players' cameras: the player's game (opened on the menu) turns it
    /// on; a scripted run or a replay keeps the template's camera, so that it plays as it was recorded.
    void SetAppliesToPlayers(bool applies) { _appliesToPlayers = applies; }

    /// Shows the panel; `onClose` runs when it is closed (the opener shows its own panel again).
    void Open(std::function<void()> onClose);
    void Close();
    bool IsOpen() const;
    /// Open, or closed in this frame: the back key that closed it is not for anyone else.
    bool HasTheBackKey() const;

    bool ReceiveMessage(std::string_view operation, const hh::Message& message) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static const Definition* Find(std::string_view key);
    void Apply();

    std::vector<int> _values;
    std::function<void()> _onClose;
    uint64_t _closedInFrame = 0;
    bool _appliesToPlayers = false;
};

} // namespace hh
