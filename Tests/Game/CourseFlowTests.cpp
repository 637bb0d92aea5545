/*
 * Taps through the course menus, replays input scripts and compares three views of the same run:
 * the HUD's texts, the state held by CoursePlay, and the files in the game's prefs folder. Bests
 * are read back through a second Prefs on that folder, and recorded runs are read as
 * CourseRunRecord or handed to CourseSim::Verify, which simulates them again without the game on
 * screen. A course has to be started from the list before its HUD, split, result or record can be
 * asked for. The last test plays nothing and works on CourseBests directly.
 */
#include "Apps/handhold/CourseSim.h"
#include "Assets/Scripts/Components/CourseBests.h"
#include "Assets/Scripts/Components/CourseGhost.h"
#include "Assets/Scripts/Components/CourseGhostFile.h"
#include "Assets/Scripts/Components/CoursePlay.h"
#include "Assets/Scripts/Components/Health.h"
#include "Assets/Scripts/Player/Tutorial.h"
#include "Assets/Scripts/UI/CourseHud.h"
#include "Engine/Render/GhostFigure.h"
#include "Engine/Scene/Prefs.h"
#include "Engine/UI/UIText.h"
#include "Tests/Game/GameLoopFixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

// Courses played as a player does: from the main menu's course list, through the course HUD and the result
// panel, with the bests in a real prefs file.
using namespace hh;
using namespace hh::test;

namespace
{

// A script that cannot be loaded is recorded as a failure and replaced by an empty one, so the
// test goes on to its own checks with no input.
InputScript Route(const char* file)
{
    std::string error;
    std::optional<InputScript> script =
        InputScript::Load(SourcePath(std::string("Assets/Courses/") + file), error);
    EXPECT_TRUE(script) << error;
    return script.value_or(InputScript());
}

std::string Text(GameLoop& game, const std::string& path)
{
    GameObject* object = game.Find(path);
    UIText* text = object != nullptr ? object->GetComponent<UIText>() : nullptr;
    return text != nullptr ? text->text : "(no text at " + path + ")";
}

// The course list shows the best as part of the button's label, so it is read from the UIButton
// and not from a UIText.
std::string Label(GameLoop& game, const std::string& path)
{
    GameObject* object = game.Find(path);
    UIButton* button = object != nullptr ? object->GetComponent<UIButton>() : nullptr;
    return button != nullptr ? button->label : "(no button at " + path + ")";
}

// Both the object and the component must exist, as neither is checked. The component is not tied
// to the player: the fall test keeps this reference across a death and a respawn.
CoursePlay& Courses(GameLoop& game)
{
    return *game.Find("Courses")->GetComponent<CoursePlay>();
}

TEST(CourseFlow, TheTutorialsPromptGivesWayToTheCourseClockAndComesBackInFreePlay)
{
    GameLoop game("course-tutorial");
    Tutorial& tutorial = *game.Find("Tutorial")->GetComponent<Tutorial>();
    ASSERT_TRUE(game.Tap("Menu/Main Menu/Courses"));
    ASSERT_TRUE(game.Tap("Menu/Course List/Course 1"));
    game.Run(0.5f);
    ASSERT_TRUE(Courses(game).IsPlaying());
    EXPECT_EQ(tutorial.PromptArea().Size().y, 0.0f) << "the course's clock sits where the prompt would";
    // Left by a direct call and not through the HUD; the main menu has to be back for the tap
    // below.
    Courses(game).LeaveCourse();
    game.Run(0.1f);
    ASSERT_TRUE(game.Tap("Menu/Main Menu/Singleplayer"));
    EXPECT_GT(tutorial.PromptArea().Size().y, 0.0f) << "the tutorial is not done yet";
}

TEST(CourseFlow, TheListStartsACourseTheHudTimesItAndTheResultKeepsTheBestForTheNextRun)
{
    GameLoop game("course-flow");
    ASSERT_TRUE(game.Tap("Menu/Main Menu/Courses"));
    EXPECT_FALSE(game.IsShown("Menu/Main Menu"));
    ASSERT_TRUE(game.IsShown("Menu/Course List"));
    EXPECT_EQ(Label(game, "Menu/Course List/Course 1"), "First Steps   no time yet");
    EXPECT_EQ(Label(game, "Menu/Course List/Course 4"), "Walls And Rungs   no time yet");

    ASSERT_TRUE(game.Tap("Menu/Course List/Course 1"));
    EXPECT_FALSE(game.IsShown("Menu/Course List"));
    ASSERT_NE(game.Player(), nullptr);
    EXPECT_TRUE(game.IsShown("Course HUD/Play"));
    EXPECT_EQ(Text(game, "Course HUD/Play/Time"), "0.00 s") << "before the start gate";

    const InputScript route = Route("FirstSteps.input.json");
    game.Play(route, 2.0f);
    // Matches only at the start of the text, since the split time after it is not fixed here.
    EXPECT_EQ(Text(game, "Course HUD/Play/Split").rfind("Checkpoint 1   ", 0), 0u)
        << "no best yet, so no delta: " << Text(game, "Course HUD/Play/Split");
    // Two seconds of Play and eight of Run make ten, the same span the ghost test gives this route
    // to reach the result.
    game.Run(8.0f);
    ASSERT_TRUE(game.IsShown("Course HUD/Result"));
    EXPECT_FALSE(game.IsShown("Course HUD/Play"));
    EXPECT_EQ(Text(game, "Course HUD/Result/Title"), "First Steps");
    EXPECT_EQ(Text(game, "Course HUD/Result/Medal"), "Gold medal");
    EXPECT_EQ(Text(game, "Course HUD/Result/Best"), "New best!");
    const std::string firstTime = Text(game, "Course HUD/Result/Time");

    // A second Prefs on the game's folder, so the best has to be found in the file and not just in
    // the game's memory.
    Prefs prefs(game.prefsFolder);
    const Course& course = *Courses(game).CurrentCourse();
    const std::optional<CourseBests::Best> best = CourseBests(prefs).Of(course);
    ASSERT_TRUE(best);
    EXPECT_EQ("Time   " + CourseHud::TimeText(best->time), firstTime);
    EXPECT_EQ(best->medal, CourseMedal::Gold);
    ASSERT_EQ(best->splits.size(), 2u);

    // The same run again: each split level with the best (green), the best kept.
    ASSERT_TRUE(game.Tap("Course HUD/Result/Retry"));
    game.Play(route, 2.0f);
    // Accepts a delta that is level or less than a tenth of a second ahead: "-0.00" and "-0.03"
    // match, "+0.00" and "-0.12" do not.
    EXPECT_NE(Text(game, "Course HUD/Play/Split").find("-0.0"), std::string::npos)
        << Text(game, "Course HUD/Play/Split");
    EXPECT_EQ(game.Find("Course HUD/Play/Split")->GetComponent<UIText>()->color, CourseHud::Ahead);
    game.Run(8.0f);
    ASSERT_TRUE(game.IsShown("Course HUD/Result"));
    // A run that only equals the best does not replace it, so the panel names the stored time
    // instead of "New best!".
    EXPECT_EQ(Text(game, "Course HUD/Result/Best"), "Best   " + CourseHud::TimeText(best->time));

    ASSERT_TRUE(game.Tap("Course HUD/Result/Menu"));
    EXPECT_EQ(game.Player(), nullptr);
    EXPECT_TRUE(game.IsShown("Menu/Main Menu"));
    EXPECT_FALSE(game.IsShown("Course HUD/Result"));
    ASSERT_TRUE(game.Tap("Menu/Main Menu/Courses"));
    // The label now carries the time and the medal where it said "no time yet" before.
    EXPECT_EQ(Label(game, "Menu/Course List/Course 1"),
              "First Steps   " + CourseHud::TimeText(best->time) + "   gold");
    ASSERT_TRUE(game.Tap("Menu/Course List/Back"));
    EXPECT_TRUE(game.IsShown("Menu/Main Menu"));
}

TEST(CourseFlow, AFatalFallOrRestartGoesBackToTheLastCheckpointWithTheClockRunningOn)
{
    GameLoop game("course-fall");
    ASSERT_TRUE(game.Tap("Menu/Main Menu/Courses"));
    ASSERT_TRUE(game.Tap("Menu/Course List/Course 1"));
    // Through the start and the hop checkpoint (at z 11.5), then dead.
    game.Play(Route("FirstSteps.input.json"), 2.2f);
    CoursePlay& play = Courses(game);
    ASSERT_TRUE(play.LastSplit());
    // The death comes from a hit and not from a real fall, so it does not depend on what lies
    // around the character.
    game.Player()->GetComponent<Health>()->Damage(1000);
    // The empty script takes over from the route, so that no leftover input moves the character
    // away from the checkpoint.
    game.Play(InputScript(), 0.2f);
    EXPECT_FALSE(game.IsShown("Player/HUD/Game Over")) << "a course costs time, not an ad";
    EXPECT_EQ(Text(game, "Course HUD/Play/Notice"), "Back to the last checkpoint");
    // Taken after the death and before the second that brings the respawn. Of that second, at
    // least 0.9 has to show on the clock: from 2.4 it must pass 3.3, which a clock that was
    // stopped or reset would not.
    const double beforeRespawn = play.ElapsedTime();
    game.Run(1.0f);
    ASSERT_NE(game.Player(), nullptr);
    EXPECT_NEAR(game.Player()->Node().Position().z, 11.5f, 0.05f);
    EXPECT_GT(play.ElapsedTime(), beforeRespawn + 0.9) << "the clock runs on";
    EXPECT_EQ(play.CurrentPhase(), CourseTimer::Phase::Running);

    // Walked on, then Restart: back at the same checkpoint, still the same run.
    InputScript::Step walk;
    walk.actions.move = {0.0f, 1.0f};
    InputScript::Step stand;
    // The second step has no movement, so the character walks for the first 0.4 of the 0.8 seconds
    // and then stands. That must take it more than a metre on, from z 11.5 past 12.5, for the
    // restart to show.
    stand.time = 0.4;
    game.Play(InputScript({walk, stand}), 0.8f);
    EXPECT_GT(game.Player()->Node().Position().z, 12.5f);
    const double beforeRestart = play.ElapsedTime();
    ASSERT_TRUE(game.Tap("Course HUD/Play/Restart"));
    EXPECT_NEAR(game.Player()->Node().Position().z, 11.5f, 0.05f);
    EXPECT_GT(play.ElapsedTime(), beforeRestart);
    // Checkpoints count from 0 here and from 1 in the HUD, so this is the one shown as "Checkpoint
    // 1".
    EXPECT_EQ(play.LastSplit()->checkpoint, 0);
}

TEST(CourseFlow, TheBestRunIsRecordedInPlayAndItsGhostFollowsItsPathOnTheNextTry)
{
    GameLoop game("course-ghost");
    ASSERT_TRUE(game.Tap("Menu/Main Menu/Courses"));
    ASSERT_TRUE(game.Tap("Menu/Course List/Course 1"));
    EXPECT_FALSE(game.Find("Course Ghost")->GetComponent<CourseGhost>()->IsPlaying()) << "no best yet";
    game.Play(Route("FirstSteps.input.json"), 10.0f);
    ASSERT_TRUE(game.IsShown("Course HUD/Result"));

    // The run as the game recorded it plays again, frame for frame, in a fresh headless run.
    const std::filesystem::path file = CourseGhostFile(game.prefsFolder).PathOf("First Steps");
    std::string error;
    const std::optional<CourseRunRecord> record = CourseRunRecord::Read(file.string(), error);
    ASSERT_TRUE(record) << error;
    // Rounding to the millisecond shifts a time by half of one at most: 6.2344 kept as 6.234 is
    // off by 0.0004.
    EXPECT_NEAR(record->claimedTime, Courses(game).LastResult()->time, 0.0005) << "kept to the millisecond";
    std::ostringstream out, err;
    // Verify answers with an exit code, where 0 means the run was accepted. What it wrote goes
    // into the failure message.
    EXPECT_EQ(CourseSim::Verify(file.string(), out, err), 0) << out.str() << err.str();

    // The next try: the ghost stands where the recorded run stood after each frame.
    ASSERT_TRUE(game.Tap("Course HUD/Result/Retry"));
    CourseGhost& ghost = *game.Find("Course Ghost")->GetComponent<CourseGhost>();
    ASSERT_TRUE(ghost.IsPlaying());
    EXPECT_TRUE(game.Find("Course Ghost")->GetComponent<GhostFigure>()->IsEnabled());
    // Retry has already put the ghost at frames[0], so the check comes before the step. Each pass
    // then runs seven frames, which compares frames 0, 7, 14 and so on. The positions must be
    // equal, not just close.
    for (size_t frame = 0; frame < record->frames.size(); frame += 7)
    {
        const std::optional<CourseGhost::Place> recorded = CourseGhost::Parse(record->frames[frame]);
        const Vec3 at = game.Find("Course Ghost")->Node().Position();
        ASSERT_EQ(at, recorded->position) << "frame " << frame + 1;
        game.Run(7 * GameLoop::Frame);
    }
}

TEST(CourseFlow, EachCoursesRunRecordedInPlayIsPlayedAgainByAFreshHeadlessRun)
{
    GameLoop game("course-ghost-all");
    // The order must be that of the course list, since the index picks the button: index 1, Ledge
    // Runner, taps "Course 2".
    const std::pair<const char*, const char*> courses[] = {{"First Steps", "FirstSteps.input.json"},
                                                           {"Ledge Runner", "LedgeRunner.input.json"},
                                                           {"Over And Under", "OverAndUnder.input.json"},
                                                           {"Walls And Rungs", "WallsAndRungs.input.json"}};
    // Each after the one before it, as a player goes on: what the last run left behind must not matter.
    for (size_t index = 0; index < std::size(courses); ++index)
    {
        const auto& [name, route] = courses[index];
        ASSERT_TRUE(game.Tap("Menu/Main Menu/Courses")) << name;
        ASSERT_TRUE(game.Tap("Menu/Course List/Course " + std::to_string(index + 1))) << name;
        const InputScript script = Route(route);
        // Plays to the script's last step and three seconds beyond, to let the character reach the
        // finish. A script ending at 12 seconds is played for 15.
        game.Play(script, static_cast<float>(script.Steps().back().time) + 3.0f);
        ASSERT_TRUE(game.IsShown("Course HUD/Result")) << name;
        ASSERT_TRUE(Courses(game).LastRecord()) << name;
        const std::filesystem::path file = game.prefsFolder / "last.run.json";
        // The unnamed stream is closed at the end of this statement, so the whole record is on
        // disk before Verify opens it. Each pass overwrites the file of the one before.
        std::ofstream(file) << Courses(game).LastRecord()->ToJson();
        std::ostringstream out, err;
        EXPECT_EQ(CourseSim::Verify(file.string(), out, err), 0) << name << ": " << out.str() << err.str();
        // Ends on the main menu, where the next pass makes its first tap.
        ASSERT_TRUE(game.Tap("Course HUD/Result/Menu")) << name;
    }
}

TEST(CourseFlow, AGhostOfAnotherLevelOrADamagedOneIsDroppedAndNotShown)
{
    GameLoop game("course-ghost-stale");
    const std::filesystem::path file = CourseGhostFile(game.prefsFolder).PathOf("First Steps");
    // Opening an ofstream does not create folders, and no run has been saved yet that could have
    // made this one.
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(game.Tap("Menu/Main Menu/Courses"));
    // The course name and the game version are the right ones, so that the level is what rules
    // this record out.
    CourseRunRecord stale;
    stale.course = "First Steps";
    stale.level = "Park.json";
    stale.gameVersion = CoursePlay::GameVersion();
    stale.claimedTime = 5.0;
    stale.frames = {"0 0 0 0"};
    // Has to be written before the course is started, as that is when the ghost file is looked at.
    std::ofstream(file) << stale.ToJson();
    ASSERT_TRUE(game.Tap("Menu/Course List/Course 1"));
    EXPECT_FALSE(game.Find("Course Ghost")->GetComponent<CourseGhost>()->IsPlaying()) << "another level";
    EXPECT_TRUE(std::filesystem::exists(file)) << "only dropped, as the level may come back";

    // Opening the stream empties the file first, so the stale record is replaced by JSON that
    // breaks off in the middle.
    std::ofstream(file) << R"({"format": "handhold-course-run", "version": 1, "course": )";
    // Restart before the first checkpoint begins a new try and reads the ghost file again.
    ASSERT_TRUE(game.Tap("Course HUD/Play/Restart"));
    EXPECT_FALSE(game.Find("Course Ghost")->GetComponent<CourseGhost>()->IsPlaying()) << "damaged";
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".damaged")) << "set aside, not lost";
}

TEST(CourseFlow, ADamagedBestIsNotShownAndTheNextFinishReplacesItWhileAGoodBestIsOnlyBeaten)
{
    GameLoop game("course-prefs");
    // Taken from the list of courses, because none has been started here.
    const Course& course = *Courses(game).Courses().front();
    Prefs prefs(game.prefsFolder);
    // A negative time and a medal out of range: the time alone is enough for the best to count as
    // missing.
    prefs.SetInt(CourseBests::Key(course, "Best"), -5);
    prefs.SetInt(CourseBests::Key(course, "Medal"), 7);
    CourseBests bests(prefs);
    EXPECT_FALSE(bests.Of(course)) << "no time";
    // The damaged entry sets no time to beat, so 9.5 is taken although the stored number was
    // lower.
    EXPECT_TRUE(bests.Offer(course, 9.5, {1.0, 2.0}));
    ASSERT_TRUE(bests.Of(course));
    EXPECT_EQ(bests.Of(course)->medal, CourseMedal::Bronze);

    // Only the total time decides. The splits offered here are better, yet an equal total is
    // refused.
    EXPECT_FALSE(bests.Offer(course, 9.5, {0.5, 1.0})) << "only a faster run";
    EXPECT_FALSE(bests.Offer(course, 12.0, {0.5, 1.0}));
    EXPECT_TRUE(bests.Offer(course, 6.0, {0.9, 1.9}));
    prefs.SetInt(CourseBests::Key(course, "Medal"), 12);
    // The first Prefs is still open and was never told to save, so the 6.0 can be read back only
    // if its writes have already reached the file.
    Prefs reopened(game.prefsFolder);
    const std::optional<CourseBests::Best> best = CourseBests(reopened).Of(course);
    ASSERT_TRUE(best) << "read back from the file";
    EXPECT_DOUBLE_EQ(best->time, 6.0);
    EXPECT_EQ(best->medal, CourseMedal::Gold) << "a medal out of range is worked out from the time";
    EXPECT_DOUBLE_EQ(*best->splits[1], 1.9);
}

} // namespace
