/*
 * Steps the player through a row of checkpoints and draws the words for them. `NextPoint` confirms
 * the checkpoint just touched, then swaps it for the next or calls `Complete`, which saves the
 * preference and tells the network manager. `LateUpdate` draws from `currentPoint`, `_reached`,
 * `_confirmedAt` and `_completed`, and switches the object off once the final confirmation has run
 * out. `Confirm` has to come before `Complete`: a completed tutorial without a fresh confirmation
 * would vanish at the next `LateUpdate`.
 */
#include "Assets/Scripts/Player/Tutorial.h"

#include "Assets/Scripts/Components/CoursePlay.h"
#include "Assets/Scripts/Network/NetworkManager.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Prefs.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/UIText.h"
#include "Engine/UI/UiCanvas.h"
#include "Engine/UI/UiLayoutScale.h"
#include "Engine/UI/UiTouchInput.h"

namespace hh
{

namespace
{

hh::Prefs OpenPrefs()
{
    return hh::Prefs(NetworkManager::prefsFolder);
}

constexpr hh::Rgba PromptColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr hh::Rgba ConfirmationColor{0.55f, 1.0f, 0.55f, 1.0f};
/// Below the HUD's height label at the top of the safe area, in the layout's pixels.
constexpr float PromptTop = 96.0f;
constexpr float LineHeight = 40.0f;
constexpr float TextScale = 1.5f;

} // namespace

hh::Ref<Tutorial> Tutorial::instance;

void Tutorial::OnEnable()
{
    instance = hh::Ref<Tutorial>(this);
}

void Tutorial::OnDisable()
{
    // Another tutorial may have registered itself since, and its entry has to survive this one's
    // going.
    if (instance.Get() == this)
    {
        instance = {};
    }
}

void Tutorial::Start()
{
    const hh::Prefs prefs = OpenPrefs();
    if (prefs.HasKey(PreferenceKey) && prefs.GetInt(PreferenceKey) == 1)
    {
        if (hh::UIText* hint = menuHint.Get())
        {
            hint->text = completedMenuHint;
        }
        GetGameObject().SetActive(false);
        return;
    }
    SetPointActive(currentPoint, true);
}

bool Tutorial::NextPoint()
{
    // The size is cast before the subtraction, so an empty list gives -1 instead of wrapping
    // round, and the first call completes the tutorial.
    const int last = static_cast<int>(points.size()) - 1;
    // Confirmed before `currentPoint` moves on, so that the number shown and the place of the
    // chime belong to the checkpoint touched.
    Confirm(currentPoint);
    if (currentPoint < last)
    {
        SetPointActive(currentPoint, false);
        ++currentPoint;
        SetPointActive(currentPoint, true);
    }
    else
    {
        Complete();
    }
    return currentPoint >= last;
}

void Tutorial::Confirm(int reached)
{
    _reached = reached;
    _confirmedAt = GetScene().Clock().TimePrecise();
    if (reached >= 0 && reached < static_cast<int>(points.size()))
    {
        if (const hh::GameObject* point = points[static_cast<size_t>(reached)].Get())
        {
            hh::AudioSystem::Of(GetScene()).Play(pointAudioClip, point->Node().Position(), pointAudioVolume);
        }
    }
}

std::string Tutorial::CurrentPrompt() const
{
    const bool touch = hh::UiTouchInput::Of(GetScene()).ControlsShown();
    const std::vector<std::string>& prompts = touch ? touchPrompts : keyPrompts;
    return currentPoint >= 0 && currentPoint < static_cast<int>(prompts.size())
               ? prompts[static_cast<size_t>(currentPoint)]
               : std::string();
}

std::string Tutorial::Confirmation() const
{
    // The negative start value needs its own test: 0.5 s into a scene the difference to -1 is only
    // 1.5 s, which would pass for a recent confirmation.
    if (_confirmedAt < 0.0 || GetScene().Clock().TimePrecise() - _confirmedAt > ConfirmationSeconds)
    {
        return {};
    }
    return _completed ? "Tutorial complete: the park is yours!"
                      : "Checkpoint " + std::to_string(_reached + 1) + " of " +
                            std::to_string(points.size()) + " reached!";
}

bool Tutorial::IsFreePlay() const
{
    // The tutorial waits behind the menu for a game to start: nobody plays there. Nor is it the game of a
    // course, whose clock sits where the prompt would.
    const CoursePlay* course = CoursePlay::instance.Get();
    return GetScene().FindWithTag("Player") != nullptr && (course == nullptr || !course->IsPlaying());
}

hh::UiRect Tutorial::PromptArea() const
{
    if (!IsActiveAndEnabled() || !IsFreePlay() || (_completed && Confirmation().empty()))
    {
        return {};
    }
    const hh::SafeArea& screen = hh::UiTouchInput::Of(GetScene()).Screen();
    const hh::UiRect safe = screen.Rect();
    const float scale = hh::UiLayoutScale::ForScreen(screen.screenSize);
    // Two lines high: at scale 1 the band runs from 96 to 176 pixels below the safe area's top, at
    // scale 2 from 192 to 352.
    return {{safe.min.x + 8.0f, safe.min.y + PromptTop * scale},
            {safe.max.x - 8.0f, safe.min.y + (PromptTop + 2.0f * LineHeight) * scale}};
}

void Tutorial::LateUpdate()
{
    if (_completed && Confirmation().empty())
    {
        GetGameObject().SetActive(false);
        return;
    }
    const hh::UiRect area = PromptArea();
    if (area.Size().y <= 0.0f)
    {
        return;
    }
    // The band is two lines of `LineHeight` times the layout scale, so half of it gives the scale
    // back: a band of 120 has lines of 60, a scale of 1.5 and text at 2.25.
    const float lineHeight = area.Size().y * 0.5f;
    const float scale = lineHeight / LineHeight;
    const hh::UiRect line{area.min, {area.max.x, area.min.y + lineHeight}};
    // `currentPoint` stays on the last checkpoint after completion, so its prompt has to be
    // blanked here while the line below still reads out the completion.
    hh::UiCanvas::TextFitted(line, _completed ? std::string() : CurrentPrompt(), PromptColor,
                             TextScale * scale);
    const hh::UiRect below{{area.min.x, line.max.y}, area.max};
    hh::UiCanvas::TextFitted(below, Confirmation(), ConfirmationColor, TextScale * scale);
}

void Tutorial::Complete()
{
    OpenPrefs().SetInt(PreferenceKey, 1);
    if (hh::UIText* hint = menuHint.Get())
    {
        hint->text = completedMenuHint;
    }
    // The last checkpoint goes at once; the tutorial itself stays while it says so (`LateUpdate`).
    SetPointActive(currentPoint, false);
    _completed = true;
    if (NetworkManager* manager = NetworkManager::instance.Get())
    {
        manager->TutorialCompleted(true);
    }
}

void Tutorial::SetPointActive(int index, bool active)
{
    // `Start` and `Complete` pass `currentPoint` unchecked, which is out of range when the list is
    // empty.
    if (index < 0 || index >= static_cast<int>(points.size()))
    {
        return;
    }
    if (hh::GameObject* point = points[static_cast<size_t>(index)].Get())
    {
        point->SetActive(active);
    }
}

} // namespace hh
