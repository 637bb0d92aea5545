/*
 * Turns the course's state into panels and label texts, frame by frame. LateUpdate reads
 * CoursePlay, picks the panel and hands over to ShowRun during the run or to ShowResult once there
 * is a result. No run state is kept here, so a label keeps the text last written to it.
 */
#include "Assets/Scripts/UI/CourseHud.h"

#include "Assets/Scripts/Components/CoursePlay.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/UIText.h"

#include <cmath>
#include <cstdio>

namespace hh
{

namespace
{

void SetActive(const hh::Ref<hh::GameObject>& panel, bool active)
{
    // Touches the object only on a change, since LateUpdate calls this every frame.
    if (hh::GameObject* object = panel.Get(); object != nullptr && object->IsActiveSelf() != active)
    {
        object->SetActive(active);
    }
}

void SetText(const hh::Ref<hh::UIText>& label, std::string text, hh::Rgba color = hh::Rgba::White())
{
    if (hh::UIText* element = label.Get())
    {
        element->text = std::move(text);
        element->color = color;
    }
}

std::string Capitalised(std::string_view word)
{
    std::string text(word);
    if (!text.empty())
    {
        // Needs a lower-case ASCII letter: 'g' - 'a' + 'A' gives 'G'.
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
    return text;
}

} // namespace

std::string CourseHud::TimeText(double seconds)
{
    // The 1e-6 makes up for binary rounding: 0.29 * 100 comes out just under 29 and would
    // otherwise floor to 28. Negative times count as 0.
    const long long hundredths = static_cast<long long>(std::floor(std::max(seconds, 0.0) * 100.0 + 1e-6));
    char text[32];
    if (hundredths < 6000)
    {
        std::snprintf(text, sizeof text, "%lld.%02lld s", hundredths / 100, hundredths % 100);
    }
    else
    {
        // 65.91 s is 6591 hundredths: 6591 / 6000 = 1, 6591 / 100 % 60 = 5 and 6591 % 100 = 91, so
        // "1:05.91".
        std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", hundredths / 6000, hundredths / 100 % 60,
                      hundredths % 100);
    }
    return text;
}

std::string CourseHud::DeltaText(double seconds)
{
    char text[32];
    // Rounds to the nearest hundredth, where TimeText rounds down.
    std::snprintf(text, sizeof text, "%+.2f", seconds);
    return text;
}

void CourseHud::LateUpdate()
{
    const CoursePlay* play = coursePlay.Get();
    const bool playing = play != nullptr && play->IsPlaying();
    // True only together with playing, so play is not null where it is dereferenced below.
    const bool finished = playing && play->LastResult().has_value();
    SetActive(playPanel, playing && !finished);
    SetActive(resultPanel, finished && !resultGivesWay);
    if (finished)
    {
        // Runs even while resultGivesWay hides the panel, so its texts are ready when it returns.
        ShowResult(*play);
    }
    else if (playing)
    {
        ShowRun(*play);
    }
}

void CourseHud::ShowRun(const CoursePlay& play)
{
    const double now = GetScene().Clock().TimePrecise();
    SetText(timeText, TimeText(play.ElapsedTime()));
    const std::optional<CoursePlay::Split>& split = play.LastSplit();
    if (split && now - split->at < ShowSeconds)
    {
        const std::string head =
            "Checkpoint " + std::to_string(split->checkpoint + 1) + "   " + TimeText(split->time);
        if (split->delta)
        {
            // A gap of exactly 0 counts as ahead.
            SetText(splitText, head + "   " + DeltaText(*split->delta),
                    *split->delta <= 0.0 ? Ahead : Behind);
        }
        else
        {
            SetText(splitText, head);
        }
    }
    else
    {
        SetText(splitText, "");
    }
    SetText(noticeText, now - play.NoticeTime() < ShowSeconds ? play.Notice() : "");
}

void CourseHud::ShowResult(const CoursePlay& play)
{
    // The optional is dereferenced unchecked: call this only once there is a result.
    const CoursePlay::Result& result = *play.LastResult();
    const Course* course = play.CurrentCourse();
    SetText(resultTitle, course != nullptr ? course->courseName : "");
    SetText(resultTime, "Time   " + TimeText(result.time));
    SetText(resultMedal, result.medal == CourseMedal::None
                             ? "No medal"
                             : Capitalised(CourseMedalName(result.medal)) + " medal");
    if (result.isNewBest)
    {
        SetText(resultBest,
                result.previousBest ? "New best! (was " + TimeText(*result.previousBest) + ")" : "New best!",
                Ahead);
    }
    else
    {
        // With no previous best, the run's own time fills the line.
        SetText(resultBest, "Best   " + TimeText(result.previousBest.value_or(result.time)));
    }
}

} // namespace hh
