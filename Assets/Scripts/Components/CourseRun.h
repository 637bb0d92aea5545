#pragma once

#include "Assets/Scripts/Components/CourseTimer.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <optional>

namespace hh
{

class Course;

/// Times the character's run of one course: after every frame's moves it hands the character's move of the
/// frame to the course's `CourseTimer` and passes on what that did. The character is the first active
/// object tagged "Player", looked up again when it is gone (a respawn makes a new one). A move longer than
/// `MaximumStride` in one frame is a placement (a spawn, a respawn at a checkpoint), not a run through the
/// gates on the way. Added by whoever starts a run: the game's course flow, `handhold sim --course`.
class CourseRun : public hh::Component
{
public:
    /// Metres in one frame beyond which a move is a placement.
    static constexpr float MaximumStride = 10.0f;

    /// Fired for each event of the timer, in order.
    hh::Event<const CourseTimer::Event&> onCourseEvent;

    /// Starts timing a run of a course that has no problems (`Course::Problems`), from before its start
    /// gate; answers false (and times nothing) for one that has.
    bool Begin(Course& course);
    /// The course being timed, or nullptr.
    Course* CurrentCourse() const { return _course.Get(); }
    /// The timer of the run, or nullptr before `Begin`.
    const CourseTimer* Timer() const { return _timer ? &*_timer : nullptr; }
    /// The next frame's move starts where the character is then, whatever happened before.
    void ForgetLastPosition() { _hasLastPosition = false; }

protected:
    void LateUpdate() override;

private:
    hh::GameObject* FindCharacter();

    hh::Ref<Course> _course;
    std::optional<CourseTimer> _timer;
    hh::Ref<hh::GameObject> _character;
    bool _hasLastPosition = false;
    hh::Vec3 _lastPosition;
    double _lastTime = 0.0;
};

} // namespace hh
