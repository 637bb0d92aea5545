/*
 * Checks input scripts from text to played input. `Parse` turns JSON into steps, `At` gives the
 * actions held at a time, and `ScriptedInputSource` turns the listed fingers into touch phases as
 * a scene's clock advances. The remaining tests feed in broken text or unreadable paths and expect
 * no script, plus a message that says where the trouble is.
 */
#include "Engine/Input/InputScript.h"
#include "Engine/Input/ScriptedInputSource.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>

namespace hh
{
namespace
{

const char* JumpScript = R"({"steps": [
    {"time": 0.5, "move": [0, 1]},
    {"time": 1.0, "move": [0, 1], "hold": ["Jump", "Sprint"]},
    {"time": 1.1, "move": [0.5, 0.5], "look": [3, -2], "hold": ["Sprint"]},
    {"time": 2.0}
]})";

TEST(InputScript, HoldsEachStepUntilTheNextAndIsNeutralBeforeTheFirst)
{
    std::string error;
    const std::optional<InputScript> script = InputScript::Parse(JumpScript, "jump.json", error);
    ASSERT_TRUE(script.has_value()) << error;

    struct Expected
    {
        double time;
        Vec2 move;
        bool jump;
        bool sprint;
    };
    // Times come in pairs around the changes: 0.49 is still neutral and 0.5 already moves, 0.99
    // has no jump and 1.0 has. The row at 100 shows that the last step holds without end.
    const Expected table[] = {
        {0.0, Vec2::Zero(), false, false},    {0.49, Vec2::Zero(), false, false},
        {0.5, Vec2(0, 1), false, false},      {0.99, Vec2(0, 1), false, false},
        {1.0, Vec2(0, 1), true, true},        {1.05, Vec2(0, 1), true, true},
        {1.1, Vec2(0.5f, 0.5f), false, true}, {1.9, Vec2(0.5f, 0.5f), false, true},
        {2.0, Vec2::Zero(), false, false},    {100.0, Vec2::Zero(), false, false},
    };
    for (const Expected& row : table)
    {
        const ActionState actions = script->At(row.time);
        EXPECT_EQ(actions.move, row.move) << "at " << row.time;
        EXPECT_EQ(actions.jump, row.jump) << "at " << row.time;
        EXPECT_EQ(actions.sprint, row.sprint) << "at " << row.time;
        EXPECT_FALSE(actions.crouch || actions.drop || actions.crawl || actions.roll || actions.interact);
    }
    EXPECT_EQ(script->At(1.5).look, Vec2(3.0f, -2.0f));
}

// The two checks bracket the tolerance: a billionth of a second early counts as reached, a full
// millisecond early does not.
TEST(InputScript, AFrameClockAHairShortOfAStepStillReachesIt)
{
    std::string error;
    const auto script =
        InputScript::Parse(R"({"steps": [{"time": 1.0, "hold": ["Roll"]}]})", "roll.json", error);
    ASSERT_TRUE(script.has_value()) << error;

    // Sixty frames of a float 1/60 s add up to a little less than one second in some orders.
    EXPECT_TRUE(script->At(1.0 - 1e-9).roll);
    EXPECT_FALSE(script->At(1.0 - 1e-3).roll);
}

/// Each frame's touches as "finger:phase@x,y" words.
std::vector<std::string> PlayTouches(const char* text, int frames)
{
    std::string error;
    std::optional<InputScript> script = InputScript::Parse(text, "touch.json", error);
    // An ASSERT cannot be used in a function that returns a value, so a bad script is reported
    // here and an empty one is played in its place.
    EXPECT_TRUE(script.has_value()) << error;
    Scene scene;
    ScriptedInputSource source(script.value_or(InputScript()));
    // Indexed by the numeric value of the touch phase, so the words must stay in the order of that
    // enum.
    const char* phases[] = {"Began", "Moved", "Stationary", "Ended", "Cancelled"};
    std::vector<std::string> heard;
    for (int frame = 0; frame < frames; ++frame)
    {
        // The clock moves before the poll, so the first entry is for 0.1 s and entry n, counted
        // from zero, for 0.1 * (n + 1).
        scene.Tick(0.1f);
        ActionState actions;
        std::vector<Touch> touches;
        // The one source lives across all frames; telling Began from Moved or Stationary depends
        // on what it was polled with before.
        source.Poll(scene, actions, touches);
        // A frame without touches still adds an empty string, which keeps entries and frames in
        // step.
        std::string line;
        for (const Touch& touch : touches)
        {
            // Coordinates are cut to whole pixels, and each word ends in a space that the expected
            // strings must carry too.
            line += std::to_string(touch.fingerId) + ":" + phases[static_cast<int>(touch.phase)] + "@" +
                    std::to_string(static_cast<int>(touch.position.x)) + "," +
                    std::to_string(static_cast<int>(touch.position.y)) + " ";
        }
        heard.push_back(line);
    }
    return heard;
}

// Ten frames cover 0.1 to 1.0 s. At 0.3 finger 1 is listed first, yet finger 5 is reported first
// because it came down earlier. At 0.4 no new step begins, so both stand still. At 0.6 the step
// from 0.5 is still in force, but its Ended is not reported again.
TEST(InputScript, HeldFingersBeginMoveStandAndLiftFrameByFrameInTheOrderTheyCameDown)
{
    const auto heard = PlayTouches(R"({"steps": [
        {"time": 0.1, "touches": [{"finger": 5, "position": [10, 20]}]},
        {"time": 0.2, "touches": [{"finger": 5, "position": [10, 20]}, {"finger": 1, "position": [300, 40]}]},
        {"time": 0.3, "move": [0, 1], "touches": [{"finger": 1, "position": [310, 40]}, {"finger": 5, "position": [15, 20]}]},
        {"time": 0.5, "touches": [{"finger": 1, "position": [320, 40], "phase": "Ended"}]},
        {"time": 0.7, "touches": [{"finger": 1, "position": [1, 1]}, {"finger": 2, "position": [2, 2], "phase": "Cancelled"}]},
        {"time": 0.8, "touches": [{"finger": 1, "position": [1, 1], "phase": "Cancelled"}]},
        {"time": 0.9}
    ]})",
                                   10);
    const std::vector<std::string> expected = {
        "5:Began@10,20 ",
        "5:Stationary@10,20 1:Began@300,40 ",
        "5:Moved@15,20 1:Moved@310,40 ",
        "5:Stationary@15,20 1:Stationary@310,40 ",
        // A finger a step no longer lists is lifted where it was; one lifted by its step is lifted once.
        "5:Ended@15,20 1:Ended@320,40 ",
        "",
        // A finger never put down is not taken away.
        "1:Began@1,1 ",
        "1:Cancelled@1,1 ",
        "",
        "",
    };
    EXPECT_EQ(heard, expected);
}

struct BadScript
{
    const char* name;
    /// ctest and failure messages name the case, not its bytes.
    friend void PrintTo(const BadScript& row, std::ostream* out) { *out << row.name; }
    const char* text;
    // Only the start of the message, so a row may stop before wording or numbers it does not want
    // to pin down.
    const char* error;
};

const BadScript BadScripts[] = {
    {"BadJsonNamesItsLine", "{\"steps\": [\n  {\"time\": 0}\n  {\"time\": 1}\n]}", "s.json:3: bad JSON"},
    {"UnknownAction", R"({"steps": [{"time": 0, "hold": ["Jmp"]}]})",
     "s.json: /steps/0/hold/0: unknown action \"Jmp\""},
    {"StickAsAButton", R"({"steps": [{"time": 0, "hold": ["Move"]}]})",
     "s.json: /steps/0/hold/0: Move is a stick"},
    {"StepsOutOfOrder", R"({"steps": [{"time": 1}, {"time": 0.5}]})",
     "s.json: /steps/1/time: steps must be in time order"},
    {"NegativeTime", R"({"steps": [{"time": -1}]})",
     "s.json: /steps/0/time: a step's time must not be negative"},
    {"MissingTime", R"({"steps": [{"move": [0, 1]}]})", "s.json: /steps/0: a step needs a \"time\""},
    {"UnknownKey", R"({"steps": [{"time": 0, "jump": true}]})",
     "s.json: /steps/0/jump: a step has no field \"jump\""},
    {"StickWithThreeNumbers", R"({"steps": [{"time": 0, "move": [0, 1, 2]}]})",
     "s.json: /steps/0/move: expected"},
    {"NoSteps", R"({"stepz": []})", "s.json: an input script is an object with a \"steps\" list"},
    {"StickBeyondItsTravel", R"({"steps": [{"time": 0, "move": [0, 3.4e38]}]})",
     "s.json: /steps/0/move/1: must be from -1 to 1, got 3.4e+38"},
    {"LookBeyondAnyScreen", R"({"steps": [{"time": 0, "look": [-1e6, 0]}]})",
     "s.json: /steps/0/look/0: must be from -10000 to 10000"},
    {"TimeBeyondADay", R"({"steps": [{"time": 1e300}]})",
     "s.json: /steps/0/time: a step's time must be at most"},
    {"DuplicateKey", R"({"steps": [{"time": 0, "time": 1}]})",
     "s.json: /steps/0/time: this key appears twice"},
    {"TouchWithoutFinger", R"({"steps": [{"time": 0, "touches": [{"position": [1, 2]}]}]})",
     "s.json: /steps/0/touches/0: a touch needs a \"finger\" number from 0 to 99"},
    {"MouseFinger", R"({"steps": [{"time": 0, "touches": [{"finger": -1, "position": [1, 2]}]}]})",
     "s.json: /steps/0/touches/0/finger: a touch needs a \"finger\""},
    {"TouchOffTheScreen", R"({"steps": [{"time": 0, "touches": [{"finger": 0, "position": [-5, 2]}]}]})",
     "s.json: /steps/0/touches/0/position: a touch's position is in pixels from the bottom left"},
    {"TouchBeyondAnyScreen", R"({"steps": [{"time": 0, "touches": [{"finger": 0, "position": [5, 1e9]}]}]})",
     "s.json: /steps/0/touches/0/position/1: must be from -100000 to 100000"},
    {"UnknownTouchPhase",
     R"({"steps": [{"time": 0, "touches": [{"finger": 0, "position": [1, 2], "phase": "Up"}]}]})",
     "s.json: /steps/0/touches/0/phase: a touch's phase is \"Ended\""},
    {"FingerTwiceInAStep",
     R"({"steps": [{"time": 0, "touches": [{"finger": 1, "position": [1, 2]}, {"finger": 1, "position": [3, 4]}]}]})",
     "s.json: /steps/0/touches/1/finger: finger 1 is listed twice"},
    {"NumberOutsideDoubleRange", R"({"steps": [{"time": 1e999}]})",
     "s.json: /steps/0/time: the number 1e999 is outside the range of numbers"},
};

class BadInputScript : public testing::TestWithParam<BadScript>
{
};

TEST_P(BadInputScript, IsRefusedWithWhereAndWhat)
{
    std::string error;
    const auto script = InputScript::Parse(GetParam().text, "s.json", error);

    EXPECT_FALSE(script.has_value());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(error.rfind(GetParam().error, 0), 0u) << error;
}

// Row names become test names as they are, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Table, BadInputScript, testing::ValuesIn(BadScripts),
                         [](const testing::TestParamInfo<BadScript>& caseInfo)
                         { return std::string(caseInfo.param.name); });

TEST(InputScript, AFileThatCannotBeReadSaysWhy)
{
    // The same string is used for both loads; the exact comparisons show that the second message
    // replaces the first. The paths assume a system where `/tmp` is a folder.
    std::string error;
    EXPECT_FALSE(InputScript::Load("/nonexistent/script.json", error).has_value());
    EXPECT_EQ(error, "/nonexistent/script.json: cannot read the file: it does not exist");
    EXPECT_FALSE(InputScript::Load("/tmp", error).has_value());
    EXPECT_EQ(error, "/tmp: cannot read the file: it is a folder");
}

TEST(InputScript, ANulByteAndWhatFollowsIsRefused)
{
    std::string error;
    // The NUL is added as a counted string, because a literal converted from a char pointer would
    // end at it. What comes before it is complete JSON, so a reader that stopped there would miss
    // the garbage.
    const std::string text = std::string(R"({"steps": []})") + std::string(1, '\0') + "garbage";

    EXPECT_FALSE(InputScript::Parse(text, "s.json", error).has_value());
    EXPECT_EQ(error.rfind("s.json:1: bad JSON", 0), 0u) << error;
}

} // namespace
} // namespace hh
