/*
 * Checks when coroutine routines resume, and what ends them. The host component notes the scene's
 * frame count at each step, and the tests compare those numbers after ticking the scene by hand.
 * Each test ticks once before starting a routine, so the first step, which runs inside
 * StartRoutine, is noted as frame 1.
 */
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Scene.h"
#include "Tests/Support/CaseNames.h"

#include <gtest/gtest.h>
#include <vector>

using namespace hh;

namespace
{

/// Hosts routines for the tests and notes the frame in which each step ran.
class Host : public Component
{
public:
    std::vector<uint64_t> stepFrames;

    // The seconds are taken by value and so live in the coroutine's own frame; a reference could
    // dangle by the time the routine resumes.
    Routine WaitSecondsThenNote(float seconds)
    {
        Note();
        co_await WaitSeconds{seconds};
        Note();
    }

    // Waits after the last note as well, so with 3 frames it notes in frames 1, 2 and 3 and
    // finishes on a fourth resumption that notes nothing.
    Routine NoteEveryFrame(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            Note();
            co_await WaitFrame{};
        }
    }

private:
    void Note() { stepFrames.push_back(GetScene().Clock().FrameCount()); }
};

struct TimedWaitCase
{
    const char* name;
    // Lets GoogleTest print the row's name in messages instead of its raw bytes.
    friend void PrintTo(const TimedWaitCase& row, std::ostream* out) { *out << row.name; }
    float waitSeconds;
    float frameSeconds;
    uint64_t expectedResumeFrame;
};

class TimedWait : public testing::TestWithParam<TimedWaitCase>
{
};

} // namespace

TEST_P(TimedWait, ResumesInTheFirstFrameAtLeastThatMuchLater)
{
    const TimedWaitCase& c = GetParam();
    Scene scene;
    Host& host = scene.CreateObject("Host").AddComponent<Host>();
    scene.Tick(c.frameSeconds);
    host.StartRoutine(host.WaitSecondsThenNote(c.waitSeconds));
    // The slowest row needs 60 ticks to reach frame 61; the limit of 200 makes a wait that never
    // resumes fail the size check instead of looping forever.
    for (int frame = 0; frame < 200 && host.stepFrames.size() < 2; ++frame)
    {
        scene.Tick(c.frameSeconds);
    }
    ASSERT_EQ(host.stepFrames.size(), 2u);
    EXPECT_EQ(host.stepFrames[0], 1u) << "the first step runs at once";
    EXPECT_EQ(host.stepFrames[1], c.expectedResumeFrame);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimedWait,
                         testing::Values(
                             // A zero wait still lets the frame end: it resumes in the next one.
                             TimedWaitCase{"ZeroWaitResumesInTheNextFrame", 0.0f, 0.1f, 2},
                             // Exactly one frame of clock: frame 2 is 0.1 s later.
                             TimedWaitCase{"ExactlyOneFrame", 0.1f, 0.1f, 2},
                             // A hair more than a frame needs a second frame.
                             TimedWaitCase{"AHairMoreThanOneFrame", 0.1001f, 0.1f, 3},
                             TimedWaitCase{"ASecondAtSixtyFrames", 1.0f, 1.0f / 60.0f, 61}),
                         hh::test::CaseName());

TEST(Routines, OneFrameWaitResumesOncePerFrame)
{
    Scene scene;
    Host& host = scene.CreateObject("Host").AddComponent<Host>();
    scene.Tick(1.0f / 60.0f);
    host.StartRoutine(host.NoteEveryFrame(3));
    // Runs two ticks more than the notes need, so an extra resumption would show up.
    for (int frame = 0; frame < 5; ++frame)
    {
        scene.Tick(1.0f / 60.0f);
    }
    EXPECT_EQ(host.stepFrames, (std::vector<uint64_t>{1, 2, 3}));
}

TEST(Routines, EndWhenTheHostObjectIsDeactivatedOrDestroyed)
{
    Scene scene;
    GameObject& object = scene.CreateObject("Host");
    Host& host = object.AddComponent<Host>();
    scene.Tick(1.0f / 60.0f);
    host.StartRoutine(host.NoteEveryFrame(10));
    object.SetActive(false);
    scene.Tick(1.0f / 60.0f);
    object.SetActive(true);
    scene.Tick(1.0f / 60.0f);
    // Only the step run by StartRoutine was noted: deactivation ends the routine for good, and
    // switching the object on again does not revive it.
    EXPECT_EQ(host.stepFrames.size(), 1u);

    host.StartRoutine(host.NoteEveryFrame(10));
    scene.Destroy(object);
    scene.Tick(1.0f / 60.0f);
    // The object is gone after the first tick, so host must not be read any more. The second tick
    // would expose a routine still trying to resume on it.
    scene.Tick(1.0f / 60.0f);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST(Routines, DisablingTheHostComponentDoesNotCancelThem)
{
    Scene scene;
    Host& host = scene.CreateObject("Host").AddComponent<Host>();
    scene.Tick(1.0f / 60.0f);
    host.StartRoutine(host.NoteEveryFrame(3));
    // Unlike deactivating the object, this leaves the routine running, and all three notes arrive.
    host.SetEnabled(false);
    for (int frame = 0; frame < 4; ++frame)
    {
        scene.Tick(1.0f / 60.0f);
    }
    EXPECT_EQ(host.stepFrames.size(), 3u);
}
