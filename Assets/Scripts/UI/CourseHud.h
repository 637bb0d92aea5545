#pragma once

#include "Engine/Core/Rgba.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <optional>
#include <string>

namespace hh
{

class UIText;
class CoursePlay;

/// What a course shows while it is played: the running time, the split at each checkpoint against the
/// best run's (green ahead, red behind) for a few seconds, notices ("Checkpoint 2 missed"), a Restart
/// button; at the finish the result panel with the time, the medal, the best, and Retry, Next course and
/// Menu. It reads `CoursePlay` every frame and shows nothing outside a course. On the level's "Course HUD"
/// object; its buttons call the course's operations.
class CourseHud : public hh::Component
{
public:
    /// Seconds a split or a notice stays up.
    static constexpr double ShowSeconds = 3.0;
    static constexpr hh::Rgba Ahead{0.35f, 0.95f, 0.45f, 1.0f};
    static constexpr hh::Rgba Behind{1.0f, 0.4f, 0.35f, 1.0f};

    hh::Ref<CoursePlay> coursePlay;
    /// Shown while a course runs: the clock, the split, the notice and the Restart button.
    hh::Ref<hh::GameObject> playPanel;
    hh::Ref<hh::UIText> timeText;
    hh::Ref<hh::UIText> splitText;
    hh::Ref<hh::UIText> noticeText;
    /// Shown at the finish.
    hh::Ref<hh::GameObject> resultPanel;
    /// Set while the course's board takes the result panel's place (a screen with no room for both).
    bool resultGivesWay = false;
    hh::Ref<hh::UIText> resultTitle;
    hh::Ref<hh::UIText> resultTime;
    hh::Ref<hh::UIText> resultMedal;
    hh::Ref<hh::UIText> resultBest;

    /// "5.91 s" under a minute, "1:05.91" from a minute on (hundredths, rounded down).
    static std::string TimeText(double seconds);
    /// "-0.42" ahead of the best, "+0.31" behind it.
    static std::string DeltaText(double seconds);

protected:
    void LateUpdate() override;

private:
    void ShowRun(const CoursePlay& play);
    void ShowResult(const CoursePlay& play);
};

} // namespace hh
