/*
 * Writes small level files, runs the level check on them with reach on, and plays two of the same
 * levels frame by frame with the shipped player. The DeadEnds table ties this together: the
 * parameterised test expects each row's warning, while the played tests pick rows 0 and 2 by
 * index, so reordering rows changes what they play. Attempt owns the scene for a played level and
 * must pass IsReady before Run, because Run uses its pointers unchecked. The remaining tests check
 * the files in the assets level folder and the parsing of the command line.
 */
#include "Apps/handhold/CheckLevelCommand.h"
#include "Apps/handhold/CommandLine.h"
#include "Apps/handhold/Components.h"
#include "Assets/Scripts/Abilities/ClimbAbility.h"
#include "Assets/Scripts/Inputs/MobileInputs.h"
#include "Assets/Scripts/Schedulers/AbilityScheduler.h"
#include "Engine/Level/LevelLoader.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Scene/Scene.h"
#include "Tests/Support/CaseNames.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

// check-level --reach: the shipped levels pass it; small levels with one dead end each get its warning, and
// the character, driven as a player would, confirms the dead end.
namespace hh
{
namespace
{

namespace fs = std::filesystem;

// The box is 1 m high and centred at y -0.5, so its top lies at y 0, and it covers -10 to 10 in x
// and z. The trailing comma means another object has to follow this fragment.
const std::string Ground =
    R"({"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},)";
/// A 4 m block, too high to jump onto and not climbable.
const std::string Island =
    R"({"name": "Island", "layer": "Ground", "position": [0, 2, 5], "components": [{"type": "BoxCollider", "size": [3, 4, 3]}]},)";
/// The camera behind the player, which makes the stick's forward north.
const std::string Camera =
    R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 2.5, -9], "components": [{"type": "FollowCamera", "target": "Player/CameraTarget", "distance": 4}]},)";
// Carries no trailing comma, so it goes last in an object list. It brings the camera along, so a
// row that uses it must not add Camera again.
const std::string Player = Camera + R"({"name": "Player", "template": "Player", "position": [0, 0, -5]})";

/// A level with the shipped player, in a folder of its own; answers its file.
std::string WriteLevel(const std::string& name, const std::string& objects)
{
    // The same name leads to the same file, so a second call with that name overwrites the first
    // level.
    const fs::path folder = fs::temp_directory_path() / ("hh_reach_" + name);
    fs::create_directories(folder);
    const fs::path file = folder / "level.json";
    // The player template is given by its full path because the level lies outside the source
    // tree. The stream is a temporary, so the file is flushed and closed before its path is
    // returned.
    std::ofstream(file) << R"({"templates": [")" << HANDHOLD_SOURCE_DIR
                        << R"(/Assets/Templates/Player.json"], "objects": [)" << objects << "]}";
    return file.string();
}

struct DeadEndCase
{
    // Also the suffix of the level's folder, so it must be unique among the rows and fit in a file
    // name.
    const char* name;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its
    // raw bytes.
    friend void PrintTo(const DeadEndCase& row, std::ostream* out) { *out << row.name; }
    std::string objects;
    /// What every warning says.
    const char* warning;
};

const DeadEndCase DeadEnds[] = {
    {"TutorialPointOnAnIsland",
     Ground + Island +
         R"({"name": "Tutorial", "components": [{"type": "Tutorial", "points": ["Tutorial/Pad"]}]},
            {"name": "Pad", "parent": "Tutorial", "tag": "Point", "layer": "Ground", "active": false,
             "position": [0, 4.025, 5], "components": [{"type": "BoxCollider", "size": [1, 0.05, 1]}]},)" +
         Player,
     "warning: tutorial point 'Tutorial/Pad' cannot be reached from the spawn points"},
    {"CourseCheckpointOnAnIsland",
     Ground + Island +
         R"({"name": "Course", "components": [{"type": "Course", "courseName": "Island", "goldTime": 5,
              "silverTime": 6, "bronzeTime": 7, "spawn": "Course/Spawn", "startGate": "Course/Start",
              "checkpoints": ["Course/Top"], "finishGate": "Course/Finish"}]},
            {"name": "Spawn", "parent": "Course", "position": [0, 0, -5]},
            {"name": "Start", "parent": "Course", "position": [0, 1.5, -3], "components": [{"type": "CourseGate", "size": [4, 3, 0.4]}]},
            {"name": "Top", "parent": "Course", "position": [0, 5.5, 5], "components": [{"type": "CourseGate", "size": [2, 3, 2]}]},
            {"name": "Finish", "parent": "Course", "position": [0, 1.5, 8], "components": [{"type": "CourseGate", "size": [4, 3, 0.4]}]},)" +
         Player,
     "warning: course 'Island': checkpoint 'Course/Top' cannot be reached from its spawn"},
    // A thin ledge in reach of a jump from the ground's end, over nothing: too narrow to climb onto, with no
    // other ledge beside it, so only letting go leaves it.
    {"LedgeOverTheVoid",
     R"({"name": "Ground", "layer": "Ground", "position": [0, -0.5, -4.65], "components": [{"type": "BoxCollider", "size": [20, 1, 10.7]}]},
        {"name": "Ledge", "layer": "Climbable", "position": [0, 2.85, 1.75], "components": [{"type": "BoxCollider", "size": [3, 0.3, 0.3]}]},
        )" +
         Camera + R"({"name": "Player", "template": "Player", "position": [0, 0, -1.7]})",
     "m) can be grabbed but is left only by a fall that hurts"},
    {"SpawnInsideABlock",
     Ground +
         R"({"name": "Block", "layer": "Ground", "position": [0, 1, -5], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]},)" +
         Player,
     "warning: spawn point 'Player' is inside 'Block'"},
};

class ReachDeadEnds : public testing::TestWithParam<DeadEndCase>
{
};

// A dead end is a warning and not a failure: the command still answers 0 and closes with "ok".
TEST_P(ReachDeadEnds, GetTheirWarningAndStillPass)
{
    std::ostringstream out;
    EXPECT_EQ(RunCheckLevelCommand(WriteLevel(GetParam().name, GetParam().objects), out, {true, ""}), 0);

    std::istringstream lines(out.str());
    std::string line;
    int warnings = 0;
    // Stops at "ok" or at the end of the output. If "ok" never comes, line holds something else
    // and the last check fails.
    while (std::getline(lines, line) && line != "ok")
    {
        // Every line before "ok" must match, so an unrelated extra warning fails the row too.
        EXPECT_NE(line.find(GetParam().warning), std::string::npos) << line;
        ++warnings;
    }
    EXPECT_GE(warnings, 1) << out.str();
    EXPECT_EQ(line, "ok");
}

INSTANTIATE_TEST_SUITE_P(Levels, ReachDeadEnds, testing::ValuesIn(DeadEnds), test::CaseName());

TEST(ReachCheck, EveryShippedLevelPassesAndThePictureIsWritten)
{
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(HANDHOLD_SOURCE_DIR) / "Assets/Levels"))
    {
        // A picture left by an earlier run is removed first, or it could pass for one written now.
        const fs::path picture = fs::temp_directory_path() / (entry.path().stem().string() + ".reach.png");
        fs::remove(picture);
        std::ostringstream out;
        EXPECT_EQ(RunCheckLevelCommand(entry.path().string(), out, {true, picture.string()}), 0) << out.str();
        // Stricter than the exit code, which is 0 even with warnings: a shipped level may print
        // none.
        EXPECT_EQ(out.str(), "ok\n") << entry.path();
        std::ifstream png(picture, std::ios::binary);
        // Zeroed so that a missing or short file fails the comparison. A PNG file starts with one
        // non-text byte and then the letters "PNG", hence the offset of 1.
        char magic[4] = {};
        png.read(magic, 4);
        EXPECT_EQ(std::string(magic + 1, 3), "PNG") << picture;
    }
}

TEST(ReachCheck, TheCommandLineTakesReachAndItsPicture)
{
    const ParsedCommand reach =
        CommandLine::Parse({"check-level", "--reach", "--picture", "out.png", "level.json"});
    EXPECT_TRUE(reach.error.empty()) << reach.error;
    EXPECT_TRUE(reach.reach);
    EXPECT_EQ(reach.reachPicture, "out.png");
    EXPECT_EQ(reach.levelFile, "level.json");
    EXPECT_FALSE(CommandLine::Parse({"check-level", "level.json"}).reach);
    // In turn: a picture without reach, a picture option without its value, an unknown option, and
    // two level files. Only the presence of an error is checked, not its wording.
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"check-level", "--picture", "out.png", "level.json"},
          {"check-level", "--reach", "--picture"},
          {"check-level", "--far", "level.json"},
          {"check-level", "--reach", "a.json", "b.json"}})
    {
        EXPECT_FALSE(CommandLine::Parse(wrong).error.empty()) << wrong.back();
    }
}

/// A table level played with the shipped player, driven through its input state.
class Attempt
{
public:
    explicit Attempt(const std::string& file)
    {
        RegisterAllComponents(_registry);
        _loaded = LevelLoader(_scene, _registry).LoadLevel(file).Ok();
        if (GameObject* player = _scene.Find("Player"))
        {
            _player = player;
            _inputs = player->GetComponent<MobileInputs>();
            _scheduler = player->GetComponent<AbilityScheduler>();
            _climb = player->GetComponent<ClimbAbility>();
        }
    }

    bool IsReady() const
    {
        return _loaded && _inputs != nullptr && _scheduler != nullptr && _climb != nullptr;
    }

    // Holds the given input for the whole stretch; 0.2 s is 12 frames. Jump and drop are let go
    // after the last tick, so two calls in a row with jump set have no frame between them with the
    // button up.
    void Run(float seconds, Vec2 stick = {}, bool jump = false, bool drop = false)
    {
        _inputs->MoveInput(stick);
        _inputs->JumpInput(jump);
        _inputs->DropInput(drop);
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame)
        {
            _scene.Tick(1.0f / 60.0f);
            // Sampled after each tick and kept across calls, so a peak or a brief grab between two
            // calls' ends still counts.
            highest = std::max(highest, _player->Node().Position().y);
            climbed = climbed || IsClimbing();
        }
        _inputs->JumpInput(false);
        _inputs->DropInput(false);
    }

    // True only for the ClimbAbility component itself; another ability that moves along walls does
    // not count.
    bool IsClimbing() const { return _scheduler->CurrentAbility.Get() == _climb; }
    Vec3 Position() const { return _player->Node().Position(); }

    float highest = -1000.0f;
    bool climbed = false;

private:
    // Declared before the scene, so it is built first and destroyed last.
    ComponentRegistry _registry;
    Scene _scene;
    bool _loaded = false;
    GameObject* _player = nullptr;
    MobileInputs* _inputs = nullptr;
    AbilityScheduler* _scheduler = nullptr;
    ClimbAbility* _climb = nullptr;
};

TEST(ReachCheck, TheIslandIsNotReachedByRunningAndJumpingAtIt)
{
    Attempt attempt(WriteLevel("TutorialPointOnAnIsland", DeadEnds[0].objects));
    ASSERT_TRUE(attempt.IsReady());
    for (int jump = 0; jump < 4; ++jump)
    {
        attempt.Run(1.0f, {0.0f, 1.0f});
        attempt.Run(0.2f, {0.0f, 1.0f}, true);
    }
    attempt.Run(1.0f);
    // Half the island's 4 m height, so the jumps fall well short and do not just miss the edge.
    EXPECT_LT(attempt.highest, 2.0f);
    EXPECT_FALSE(attempt.climbed);
}

TEST(ReachCheck, TheLedgeOverTheVoidIsGrabbedButNotClimbedAndLettingGoFallsAway)
{
    Attempt attempt(WriteLevel("LedgeOverTheVoid", DeadEnds[2].objects));
    ASSERT_TRUE(attempt.IsReady());
    // A walk towards the ground's end below the ledge and a jump at it.
    attempt.Run(0.6f, {0.0f, 1.0f});
    attempt.Run(0.3f, {0.0f, 1.0f}, true);
    attempt.Run(1.0f);
    // The steps below mean something only from a hang, so the test ends here without one.
    ASSERT_TRUE(attempt.IsClimbing())
        << "at " << attempt.Position().z << " highest " << attempt.highest << " climbed " << attempt.climbed;

    // Climbing up finds no room on the 0.3 m top.
    attempt.Run(0.3f, {0.0f, 1.0f}, true);
    // Leaves time for a climb-up to finish, had one begun, before the hang is checked.
    attempt.Run(2.0f);
    EXPECT_TRUE(attempt.IsClimbing());
    // The ledge's top is at 3 m, so a character standing on it would be above this.
    EXPECT_LT(attempt.Position().y, 2.0f);

    // Letting go falls past the ground's end.
    attempt.Run(0.3f, {}, false, true);
    attempt.Run(2.0f);
    EXPECT_FALSE(attempt.IsClimbing());
    // The ground box reaches down to y -1, so the character is below its underside and not
    // standing on it.
    EXPECT_LT(attempt.Position().y, -1.0f);
}

} // namespace
} // namespace hh
