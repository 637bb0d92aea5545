#include "Apps/handhold/CourseSim.h"

#include "Apps/Sim/FixedFormat.h"
#include "Apps/Sim/SimRunner.h"
#include "Assets/Scripts/Components/CourseRun.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/SceneNode.h"

#include <cmath>
#include <filesystem>

namespace hh
{
namespace
{

/// Seconds the run may take beyond the script's last step: the moves it started play out.
constexpr double RunOutSeconds = 5.0;

std::string Describe(const CourseTimer::Event& event)
{
    const std::string time = FormatFixed(event.time, 3) + " s";
    switch (event.kind)
    {
    case CourseTimer::Event::Kind::Started:
        return "start";
    case CourseTimer::Event::Kind::Checkpoint:
        return "checkpoint " + std::to_string(event.checkpoint + 1) + ": " + time;
    case CourseTimer::Event::Kind::Finished:
        return "finish: " + time;
    case CourseTimer::Event::Kind::MissedCheckpoint:
        break;
    }
    return "finish crossed at " + time + " with checkpoint " + std::to_string(event.checkpoint + 1) +
           " missed: it does not count";
}

} // namespace

bool CourseSim::PlaceAtSpawn(SimRunner& runner, const Course& course)
{
    const SceneNode& spawn = course.spawn->Node();
    return runner.PlaceCharacter(spawn.Position(), spawn.Rotation().EulerAngles().y);
}

CourseSim::Result CourseSim::Play(SimRunner& runner, Course& course, InputScript script, float deltaTime,
                                  int maxFrames)
{
    Result result;
    CourseRun& run = course.GetGameObject().AddComponent<CourseRun>();
    run.onCourseEvent.Add(
        &result, 1, [&result](const CourseTimer::Event& event) { result.events.push_back(Describe(event)); });
    run.Begin(course);
    runner.SetInput(std::move(script));
    while (result.frames < maxFrames && run.Timer()->CurrentPhase() != CourseTimer::Phase::Finished)
    {
        runner.Step(deltaTime);
        ++result.frames;
    }
    const CourseTimer& timer = *run.Timer();
    result.finished = timer.CurrentPhase() == CourseTimer::Phase::Finished;
    result.time = timer.Elapsed(runner.GetScene().Clock().TimePrecise());
    result.medal = result.finished ? course.MedalFor(result.time) : CourseMedal::None;
    result.splits = timer.Splits();
    run.onCourseEvent.Remove(&result, 1);
    runner.GetScene().Destroy(run);
    return result;
}

int CourseSim::FramesFor(const InputScript& script, float deltaTime)
{
    const double last = script.Steps().empty() ? 0.0 : script.Steps().back().time;
    return static_cast<int>(std::ceil((last + RunOutSeconds) / deltaTime));
}

std::string CourseSim::RoutePath(const Course& course, const std::string& levelFile)
{
    if (course.route.empty())
    {
        return {};
    }
    return (std::filesystem::path(levelFile).parent_path() / course.route).lexically_normal().string();
}

} // namespace hh
