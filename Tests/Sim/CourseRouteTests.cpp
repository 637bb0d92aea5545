/*
 * Plays courses in a simulated level from their own input scripts and reports the runs that fail.
 * A test passes lists of frame rates and body scales to a helper, which loops over the
 * combinations with the courses and plays each in a newly loaded level. Only the component
 * registry is shared between runs. Failures are gathered into one text and checked at the end, so
 * one broken combination does not hide the others.
 */
#include "Apps/Sim/SimRunner.h"
#include "Apps/handhold/Components.h"
#include "Apps/handhold/CourseSim.h"
#include "BodyScale.h"
#include "Engine/Core/Random.h"
#include "Engine/Registry/ComponentRegistry.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

// Each course of the park played end to end by its own route, at the frame rates phones run at and with
// the body smaller and larger: every run must pass each checkpoint in order and finish.
namespace hh::simtest
{
namespace
{

const std::string Park = std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Levels/Park.json";
// Looked up by exact name in the level; a course added to the park is not played here until it is
// listed.
const char* const CourseNames[] = {"First Steps", "Ledge Runner", "Over And Under", "Walls And Rungs"};

struct CourseCell
{
    bool finished = false;
    // What happened, for the failure message: the run's events, or why it could not begin. Empty
    // if the run had no events.
    std::string story;
};

CourseCell PlayCourse(const ComponentRegistry& registry, const char* name, float framesPerSecond, float scale)
{
    // The generator is shared by the whole process, so without this a run's outcome could depend
    // on the runs before it.
    Random::Shared().SetSeed(Random::DefaultSeed);
    SimRunner runner(registry);
    const LoadResult loaded = runner.LoadLevel(Park);
    // The scene is searched only after a successful load; null then stands for either failure, and
    // the return below tells them apart.
    Course* course = loaded.Ok() ? Course::Named(runner.GetScene(), name) : nullptr;
    if (course == nullptr)
    {
        return {false, loaded.Ok() ? "no such course" : loaded.ErrorText()};
    }
    std::string error;
    std::optional<InputScript> route = InputScript::Load(CourseSim::RoutePath(*course, Park), error);
    if (!route)
    {
        return {false, error};
    }
    CourseSim::PlaceAtSpawn(runner, *course);
    // Done after the level is loaded and before the first frame, so the whole run is played with
    // the changed body.
    ScaleBody(*runner.Character(), scale);
    const float frame = 1.0f / framesPerSecond;
    // The number of frames allowed depends on the frame time too: the same route needs twice as
    // many at 120 a second as at 60.
    const CourseSim::Result result =
        CourseSim::Play(runner, *course, *route, frame, CourseSim::FramesFor(*route, frame));
    std::string story;
    for (const std::string& event : result.events)
    {
        story += (story.empty() ? "" : "; ") + event;
    }
    // Reaching the finish is not enough: there must also be one split for each checkpoint.
    return {result.finished && result.splits.size() == course->checkpoints.size(), story};
}

void ExpectEveryCourseFinishes(std::initializer_list<float> rates, std::initializer_list<float> scales)
{
    ComponentRegistry registry;
    RegisterAllComponents(registry);
    std::string failures;
    for (const char* name : CourseNames)
    {
        for (const float rate : rates)
        {
            for (const float scale : scales)
            {
                const CourseCell cell = PlayCourse(registry, name, rate, scale);
                if (!cell.finished)
                {
                    // The longest text, "Walls And Rungs" at 120 frames, takes about 52
                    // characters; snprintf would cut a longer one short rather than overrun.
                    char where[96];
                    std::snprintf(where, sizeof where, "%s at %.0f frames a second, body x%.2f: ", name, rate,
                                  scale);
                    failures += where + (cell.story.empty() ? "never started" : cell.story) + "\n";
                }
            }
        }
    }
    EXPECT_TRUE(failures.empty()) << failures;
}

TEST(CourseRoutes, EveryCourseIsFinishedByItsRouteAtSixtyFramesASecond)
{
    ExpectEveryCourseFinishes({60.0f}, {1.0f});
}

// 36 runs of the park: slow under the sanitizers, so the whole matrix runs in the normal configuration.
#ifdef HANDHOLD_SANITIZED
TEST(CourseRoutes, DISABLED_EveryCourseIsFinishedAtEveryFrameRateAndBodySize)
#else
TEST(CourseRoutes, EveryCourseIsFinishedAtEveryFrameRateAndBodySize)
#endif
{
    // The sizes are picked by index, so a fourth entry in BodyScales would not be played until it
    // is added here.
    ExpectEveryCourseFinishes({30.0f, 60.0f, 120.0f}, {BodyScales[0], BodyScales[1], BodyScales[2]});
}

} // namespace
} // namespace hh::simtest
