#include "Apps/handhold/ReplayCommand.h"
#include "SimFixture.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace hh::simtest
{
namespace
{

namespace fs = std::filesystem;

/// Every replay in Tests/Replays, by name ("Demo" for Demo.replay.json).
std::vector<std::string> CommittedReplays()
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(HANDHOLD_SOURCE_DIR) / "Tests/Replays"))
    {
        const std::string file = entry.path().filename().string();
        const std::string suffix = ".replay.json";
        if (file.size() > suffix.size() && file.ends_with(suffix))
        {
            names.push_back(file.substr(0, file.size() - suffix.size()));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

class CommittedReplay : public testing::TestWithParam<std::string>
{
};

// A failure here means the route no longer plays as recorded. If the change of behaviour is meant, record
// the replays again (`make rerecord`) and commit them with the change.
TEST_P(CommittedReplay, PlaysFrameForFrameAsRecorded)
{
    // The replays name their level and script from the repository's root, as `make rerecord` runs them.
    fs::current_path(HANDHOLD_SOURCE_DIR);
    ReplayArguments arguments;
    arguments.file = "Tests/Replays/" + GetParam() + ".replay.json";
    std::ostringstream out;
    std::ostringstream err;

    EXPECT_EQ(RunReplayVerifyCommand(arguments, out, err), 0) << out.str() << err.str() << "(make rerecord)";
}

INSTANTIATE_TEST_SUITE_P(Routes, CommittedReplay, testing::ValuesIn(CommittedReplays()),
                         [](const testing::TestParamInfo<std::string>& route) { return route.param; });

TEST(CommittedReplays, CoverTheDemoRouteAndEveryParkSection)
{
    const std::vector<std::string> names = CommittedReplays();
    for (const char* route : {"Demo", "Movement", "Slopes", "Hazards", "Towers", "LedgeClimbing",
                              "HopsAndDrops", "WallsAndLadders", "Blocks", "LowMoves"})
    {
        EXPECT_NE(std::find(names.begin(), names.end(), route), names.end()) << route;
    }
}

} // namespace
} // namespace hh::simtest
