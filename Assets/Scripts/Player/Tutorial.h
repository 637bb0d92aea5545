#pragma once

#include "Assets/Scripts/Interfaces/ITutorial.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"
#include "Engine/UI/UiRect.h"

#include <memory>
#include <string>
#include <vector>

namespace hh
{

class AudioClip;
class UIText;

/// The tutorial's checkpoints, in order: only the current one is active; touching it activates the next,
/// and touching the last completes the tutorial for good (the "Tutorial" preference, read again at every
/// launch, and the network manager, whose later spawns then use the second spawn point). On the
/// tutorial's root object, the checkpoints below it. The last checkpoint goes at once; the tutorial object
/// stays for `ConfirmationSeconds` to say that it is done, then goes too.
///
/// While someone plays, the current step's prompt shows at the top of the screen in the words of the
/// device in use (the touch controls' when they show, the keys' otherwise); reaching a checkpoint chimes
/// at it and says so for a moment. The menu's hint (`menuHint`) tells a player who has done the tutorial
/// something else than a newcomer.
class Tutorial : public hh::Component, public ITutorial
{
public:
    /// The preference that remembers a completed tutorial (1).
    static constexpr const char* PreferenceKey = "Tutorial";

    /// Each carries a collider tagged "Point"; all start inactive.
    std::vector<hh::Ref<hh::GameObject>> points;
    int currentPoint = 0;
    /// What to do to reach each checkpoint, one per checkpoint: with the touch controls, and with keys.
    std::vector<std::string> touchPrompts;
    std::vector<std::string> keyPrompts;
    /// Played at a checkpoint as it is reached.
    std::shared_ptr<const hh::AudioClip> pointAudioClip;
    float pointAudioVolume = 0.8f;
    /// The menu's line for newcomers, and what it says once the tutorial is done.
    hh::Ref<hh::UIText> menuHint;
    std::string completedMenuHint;

    /// Moves on from the current checkpoint; answers whether the last one has been reached.
    bool NextPoint() override;

    /// The prompt for the current step on this device, empty when there is none; and the line that
    /// confirms a reached checkpoint, empty when none was reached a moment ago.
    std::string CurrentPrompt() const;
    std::string Confirmation() const;

    /// Seconds the confirmation of a reached checkpoint stays.
    static constexpr float ConfirmationSeconds = 2.0f;

    /// The band across the top of the safe area that the prompt and the confirmation under it take (UI
    /// pixels, y down), so that other overlays keep out of it; an empty rectangle while they show nothing.
    hh::UiRect PromptArea() const;

    /// The tutorial of the level in play, which registers itself here while active.
    static hh::Ref<Tutorial> instance;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Complete();
    void SetPointActive(int index, bool active);
    void Confirm(int reached);
    bool IsFreePlay() const;

    double _confirmedAt = -1.0;
    int _reached = 0;
    bool _completed = false;
};

} // namespace hh
