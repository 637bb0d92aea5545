/*
 * Turns the character's position after each frame into moves for the course's timer, and passes
 * each event the timer answers with on to the listeners. A move needs two positions of one
 * character, so the first frame after a start or a change of character only stores where it
 * stands.
 */
#include "Assets/Scripts/Components/CourseRun.h"

#include "Assets/Scripts/Components/Course.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneNode.h"

namespace hh
{

bool CourseRun::Begin(Course& course)
{
    _course = nullptr;
    _timer.reset();
    _hasLastPosition = false;
    // The old run is already dropped here, so a refused course leaves nothing being timed.
    if (!course.Problems().empty())
    {
        return false;
    }
    _course = &course;
    _timer.emplace(course);
    return true;
}

void CourseRun::LateUpdate()
{
    if (!_timer || !_course)
    {
        return;
    }
    hh::GameObject* character = FindCharacter();
    if (character == nullptr)
    {
        _hasLastPosition = false;
        return;
    }
    const hh::Vec3 position = character->Node().Position();
    const double time = GetScene().Clock().TimePrecise();
    if (_hasLastPosition && (position - _lastPosition).Length() <= MaximumStride)
    {
        for (const CourseTimer::Event& event : _timer->Advance(_lastPosition, position, _lastTime, time))
        {
            onCourseEvent.Invoke(event);
        }
    }
    _hasLastPosition = true;
    _lastPosition = position;
    _lastTime = time;
}

hh::GameObject* CourseRun::FindCharacter()
{
    if (!_character || !_character->IsActiveInHierarchy())
    {
        _character = GetScene().FindWithTag("Player");
        // The next character may stand elsewhere; the gap between the two is not a move.
        _hasLastPosition = false;
    }
    return _character.Get();
}

} // namespace hh
