/*
 * Runs small levels through SimRunner and checks what comes out: the trace, the summary of
 * abilities and the load errors. The order in a run is to load the level, set the input, run a
 * number of frames and then read the summary. RunWalk does this with a new runner on each call, so
 * no runner carries state from one run to the next. Other tests check the text of single frames
 * and numbers, because traces are compared byte for byte.
 */
#include "Engine/Core/FixedFormat.h"
#include "SimFixture.h"

#include <sstream>

namespace hh::simtest
{
namespace
{

/// Runs the walking level with the walking script and answers the whole trace.
std::string RunWalk(const ComponentRegistry& registry, int frames, float deltaTime,
                    SimSummary* summary = nullptr)
{
    SimRunner runner(registry);
    const LoadResult loaded = runner.LoadLevel(DataFile("WalkLevel.json"));
    // EXPECT and not ASSERT, since a fatal assertion can stand only in a function that returns
    // void.
    EXPECT_TRUE(loaded.Ok()) << loaded.ErrorText();
    runner.SetInput(LoadScript("Walk.input.json"));
    std::ostringstream trace;
    runner.Run(frames, deltaTime, &trace);
    if (summary != nullptr)
    {
        *summary = runner.Summary();
    }
    return trace.str();
}

TEST_F(SimFixture, TheSameRunTwiceGivesTheSameTraceByteForByte)
{
    const std::string first = RunWalk(registry, 240, 1.0f / 60.0f);
    const std::string second = RunWalk(registry, 240, 1.0f / 60.0f);

    EXPECT_EQ(first, second);
    // One line a frame: 240 frames give 240 line breaks.
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 240);
    // The run did something: a trace of a character standing still would be trivially the same.
    EXPECT_NE(first.substr(0, first.find('\n')), first.substr(first.rfind('\n', first.size() - 2) + 1));
}

TEST_F(SimFixture, WalksJumpsAndStopsWithTheSameStoryAtEveryFrameRate)
{
    for (const int rate : {30, 60, 120})
    {
        SimSummary summary;
        // Four seconds at each rate: 120, 240 and 480 frames.
        RunWalk(registry, rate * 4, 1.0f / static_cast<float>(rate), &summary);

        std::vector<std::string> story;
        for (const SimSummary::AbilityChange& change : summary.abilities)
        {
            story.push_back((change.started ? "+" : "-") + change.ability);
        }
        // The first frame still falls the 0.1 m onto the ground.
        EXPECT_EQ(story, (std::vector<std::string>{"+Air", "-Air", "+Idle", "-Idle", "+Walk", "-Walk", "+Air",
                                                   "-Air", "+Walk", "-Walk", "+Idle"}))
            << rate << " frames per second";
        // Entry 4 is the first +Walk, after +Air, -Air, +Idle and -Idle, so the list needs 5
        // entries before it is read. The walk may start up to one frame off 0.5 s, which is 0.033
        // s at 30 frames a second.
        ASSERT_GE(summary.abilities.size(), 5u);
        EXPECT_NEAR(summary.abilities[4].time, 0.5, 1.0 / rate + 1e-6) << rate;
        // The wall at z = 5.5 stops the walk; the diagonal slides along it to the right.
        EXPECT_TRUE(summary.hasCharacter);
        EXPECT_LT(summary.finalPosition.z, 5.5f - 0.39f) << rate;
        EXPECT_GT(summary.finalPosition.z, 4.0f) << rate;
        EXPECT_GT(summary.finalPosition.x, 0.5f) << rate;
        EXPECT_NEAR(summary.finalPosition.y, 0.0f, 0.1f) << rate;
        EXPECT_EQ(summary.hitPoints, 100.0f);
    }
}

TEST_F(SimFixture, TraceLinesHaveFixedDecimalsAndNullsForWhatNobodyReports)
{
    SimFrame frame;
    frame.frame = 7;
    frame.time = 7.0 / 60.0;
    frame.hasCharacter = true;
    frame.position = Vec3(1.0f, -0.00001f, 2.5f);
    frame.rotation = Vec3(0.0f, 90.0f, 0.0f);
    frame.ability = "Climb \"Up\"";
    frame.grounded = true;
    // The position's y of -0.00001 rounds to zero and loses its sign, the quotes in the ability
    // are escaped, and hp, which is not set here, is null.
    EXPECT_EQ(frame.ToJsonLine(), "{\"frame\":7,\"time\":0.116667,\"position\":[1.0000,0.0000,2.5000],"
                                  "\"rotation\":[0.000,90.000,0.000],\"ability\":\"Climb \\\"Up\\\"\","
                                  "\"grounded\":true,\"state\":\"\",\"hp\":null}");

    SimFrame empty;
    empty.frame = 1;
    EXPECT_EQ(empty.ToJsonLine(), "{\"frame\":1,\"time\":0.000000,\"character\":false}");
}

TEST_F(SimFixture, ALevelWithoutACharacterStillRuns)
{
    SimRunner runner(registry);
    ASSERT_TRUE(runner.GetScene().FindWithTag("Player") == nullptr);

    runner.Run(10, 1.0f / 60.0f);

    EXPECT_EQ(runner.Summary().frames, 10);
    EXPECT_FALSE(runner.Summary().hasCharacter);
    EXPECT_NE(runner.Summary().ToText().find("character: none"), std::string::npos);
}

TEST_F(SimFixture, AFaultyLevelIsReportedAndNothingRuns)
{
    SimRunner runner(registry);
    const LoadResult loaded = runner.LoadLevel(DataFile("BrokenLevel.json"));

    // Loading goes on after the first fault, so both are reported in one go, and the scene stays
    // empty.
    ASSERT_EQ(loaded.errors.size(), 2u) << loaded.ErrorText();
    EXPECT_EQ(loaded.errors[0].path, "/objects/0/layer");
    EXPECT_EQ(loaded.errors[1].path, "/objects/0/components/0/size");
    EXPECT_EQ(runner.GetScene().ObjectCount(), 0u);
}

TEST(FixedFormat, WritesTheSameTextForTheSameNumberAndNoNegativeZero)
{
    EXPECT_EQ(FormatFixed(1.23456, 3), "1.235");
    EXPECT_EQ(FormatFixed(-0.0001, 3), "0.000");
    EXPECT_EQ(FormatFixed(-0.0, 2), "0.00");
    EXPECT_EQ(FormatFixed(-2.5, 1), "-2.5");
    // JSON has no infinity, so the text is null.
    EXPECT_EQ(FormatFixed(1.0 / 0.0, 2), "null");
}

} // namespace
} // namespace hh::simtest
