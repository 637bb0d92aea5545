/*
 * Feeds made-up movements to a course timer and checks the events, splits and final time it gives
 * back. The fixture builds a valid straight course in a scene, and each timer test makes its own
 * timer from it, since a timer carries its phase and splits from one call to the next. A movement
 * is a straight segment with a start and an end time, so a gate can be timed between two frames.
 * The remaining tests ask the course itself for its setup problems and medals.
 */
#include "Assets/Scripts/Components/Course.h"
#include "Assets/Scripts/Components/CourseGate.h"
#include "Assets/Scripts/Components/CourseTimer.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneNode.h"
#include "Tests/Support/CaseNames.h"

#include <gtest/gtest.h>

using namespace hh;

// A course along +Z: the start gate at z 0, checkpoints at z 10 and 20, the finish at z 30, each a box
// 4 m wide, 3 m high and 1 m deep centred 1.5 m up.
namespace
{

using hh::Vec3;
using Kind = CourseTimer::Event::Kind;

class CourseTimerTest : public testing::Test
{
protected:
    CourseTimerTest()
    {
        // The course has to exist before the gates, because Gate parents them to its object.
        course = &scene.CreateObject("Course").AddComponent<Course>();
        course->courseName = "Straight";
        course->startGate = Gate("Start", 0.0f);
        course->checkpoints = {Gate("One", 10.0f), Gate("Two", 20.0f)};
        course->finishGate = Gate("Finish", 30.0f);
        course->spawn = &scene.CreateObject("Spawn");
    }

    CourseGate* Gate(const char* name, float z)
    {
        hh::GameObject& gate = scene.CreateObject(name, &course->GetGameObject());
        // Centred 1.5 m up, the 3 m high box reaches down to y 0. Move runs at that height, so a
        // path along the bottom face has to count as inside.
        gate.Node().SetPosition({0.0f, 1.5f, z});
        return &gate.AddComponent<CourseGate>();
    }

    /// Moves along z at 10 m/s from `fromZ` to `toZ` in one frame, starting at the time of fromZ.
    std::vector<CourseTimer::Event> Move(CourseTimer& timer, float fromZ, float toZ)
    {
        // Time is z / 10: a move from z -5 starts at -0.5 s and meets the start gate's near face
        // (z -0.5) at -0.05 s.
        return timer.Advance({0.0f, 0.0f, fromZ}, {0.0f, 0.0f, toZ}, fromZ / 10.0, toZ / 10.0);
    }

    hh::Scene scene;
    Course* course = nullptr;
};

TEST_F(CourseTimerTest, TimesFromEnteringTheStartToEnteringTheFinishWithASplitPerCheckpoint)
{
    CourseTimer timer(*course);
    // One of these steps ends exactly on the second checkpoint's near face at z 19.5 and the next
    // begins there; the checkpoint must still count once.
    for (float z = -3.0f; z < 35.0f; z += 1.5f)
    {
        Move(timer, z, z + 1.5f);
    }
    // Once finished the elapsed time stands still: asked at 100 s, it is 2.95 - (-0.05) = 3 s.
    ASSERT_EQ(timer.CurrentPhase(), CourseTimer::Phase::Finished);
    // Each gate entered at its near face (z -0.5, 9.5, 19.5, 29.5), wherever the frames fell.
    EXPECT_NEAR(timer.Elapsed(100.0), 3.0, 1e-6);
    ASSERT_EQ(timer.Splits().size(), 2u);
    EXPECT_NEAR(timer.Splits()[0], 1.0, 1e-6);
    EXPECT_NEAR(timer.Splits()[1], 2.0, 1e-6);
}

TEST_F(CourseTimerTest, OneLongMoveThroughEveryGateGivesEachEventInOrder)
{
    CourseTimer timer(*course);
    const auto events = Move(timer, -5.0f, 40.0f);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, Kind::Started);
    EXPECT_EQ(events[1].kind, Kind::Checkpoint);
    EXPECT_EQ(events[2].kind, Kind::Checkpoint);
    // Events number the checkpoints from 0, so 1 is the second.
    EXPECT_EQ(events[2].checkpoint, 1);
    EXPECT_EQ(events[3].kind, Kind::Finished);
    EXPECT_NEAR(events[3].time, 3.0, 1e-6);
}

TEST_F(CourseTimerTest, AFinishWithACheckpointMissedDoesNotCountUntilTheCheckpointIsPassed)
{
    CourseTimer timer(*course);
    Move(timer, -2.0f, 12.0f);
    // Round the second checkpoint (past its side) into the finish.
    const auto missed = timer.Advance({6.0f, 0.0f, 12.0f}, {0.0f, 0.0f, 31.0f}, 1.2, 3.1);
    // The path slants from x 6 to x 0: at z 20 it is still about 3.5 m to the side, outside the 2
    // m half width, but at z 29.5 it is within 0.5 m of the middle.
    ASSERT_EQ(missed.size(), 1u);
    EXPECT_EQ(missed[0].kind, Kind::MissedCheckpoint);
    EXPECT_EQ(missed[0].checkpoint, 1);
    EXPECT_EQ(timer.CurrentPhase(), CourseTimer::Phase::Running);

    // Back through the second checkpoint, then into the finish again.
    timer.Advance({0.0f, 0.0f, 31.0f}, {0.0f, 0.0f, 15.0f}, 3.1, 4.7);
    // A checkpoint counts when crossed backwards too.
    EXPECT_EQ(timer.Splits().size(), 2u);
    const auto finished = timer.Advance({0.0f, 0.0f, 15.0f}, {0.0f, 0.0f, 31.0f}, 4.7, 6.3);
    // This move crosses the second checkpoint again, which gives no event of its own.
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].kind, Kind::Finished);
}

TEST_F(CourseTimerTest, MovesThatStartInsideAGateOrPassBesideItCountNothing)
{
    CourseTimer timer(*course);
    EXPECT_TRUE(Move(timer, 0.0f, 5.0f).empty()) << "started inside the start gate";
    EXPECT_TRUE(timer.Advance({3.0f, 0.0f, -5.0f}, {3.0f, 0.0f, 5.0f}, 0.0, 1.0).empty()) << "beside it";
    EXPECT_TRUE(timer.Advance({0.0f, 3.5f, -5.0f}, {0.0f, 3.5f, 5.0f}, 0.0, 1.0).empty()) << "above it";
    EXPECT_EQ(timer.CurrentPhase(), CourseTimer::Phase::Waiting);
}

TEST_F(CourseTimerTest, AGateTurnedWithItsObjectIsCrossedAlongItsOwnDepth)
{
    // The start turned a quarter turn: 1 m deep along x, 4 m wide along z.
    course->startGate->Node().SetRotation(hh::Quat::Euler(0.0f, 90.0f, 0.0f));
    CourseTimer timer(*course);
    // Turned, the gate reaches to z -2, so this move enters it; unturned, its near face at z -0.5
    // would not be reached.
    EXPECT_TRUE(timer.Advance({0.0f, 0.0f, -2.5f}, {0.0f, 0.0f, -1.0f}, 0.0, 1.0).size() == 1u);
    CourseTimer across(*course);
    // A fresh timer, as the first has already started. At z 1.8 the path lies within the turned
    // gate's width but beyond the unturned gate's depth.
    EXPECT_TRUE(across.Advance({-2.0f, 0.0f, 1.8f}, {2.0f, 0.0f, 1.8f}, 0.0, 1.0).size() == 1u);
}

struct ProblemCase
{
    const char* name;
    friend void PrintTo(const ProblemCase& row, std::ostream* out) { *out << row.name; }
    void (*spoil)(Course&);
    // Part of the expected message, not necessarily the whole of it.
    const char* problem;
};

const ProblemCase ProblemCases[] = {
    {"NoFinish", [](Course& c) { c.finishGate = nullptr; }, "has no finish"},
    {"NoStart", [](Course& c) { c.startGate = nullptr; }, "has no start gate"},
    {"NoName", [](Course& c) { c.courseName.clear(); }, "has no courseName"},
    {"NoSpawn", [](Course& c) { c.spawn = nullptr; }, "has no spawn"},
    {"SilverFasterThanGold", [](Course& c) { c.silverTime = c.goldTime - 1.0f; },
     "medal times must increase from gold to silver to bronze, got 30, 29, 60"},
    {"BronzeEqualToSilver", [](Course& c) { c.bronzeTime = c.silverTime; }, "medal times must increase"},
    {"FinishAlsoACheckpoint", [](Course& c) { c.checkpoints.push_back(c.finishGate); },
     "passes one gate twice"},
    {"CheckpointNoGate", [](Course& c) { c.checkpoints.insert(c.checkpoints.begin(), nullptr); },
     "checkpoint 1 is no gate"},
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CourseProblems : public CourseTimerTest, public testing::WithParamInterface<ProblemCase>
{
};

TEST_P(CourseProblems, AreNamed)
{
    // The untouched course must have no problems, so that the one found below comes from the
    // spoiling alone.
    ASSERT_TRUE(course->Problems().empty());
    GetParam().spoil(*course);
    const std::vector<std::string> problems = course->Problems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(GetParam().problem), std::string::npos) << problems[0];
}

INSTANTIATE_TEST_SUITE_P(Table, CourseProblems, testing::ValuesIn(ProblemCases), hh::test::CaseName());

TEST_F(CourseTimerTest, MedalsGoToTimesUpToEachLimit)
{
    // The limits are the component's own defaults, as the fixture sets none; a time equal to a
    // limit still earns that medal.
    EXPECT_EQ(course->MedalFor(30.0), CourseMedal::Gold);
    EXPECT_EQ(course->MedalFor(30.001), CourseMedal::Silver);
    EXPECT_EQ(course->MedalFor(60.0), CourseMedal::Bronze);
    EXPECT_EQ(course->MedalFor(60.5), CourseMedal::None);
}

} // namespace
