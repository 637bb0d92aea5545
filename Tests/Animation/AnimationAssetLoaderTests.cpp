/*
 * Checks that the animation asset loader turns good text into a resolved asset and answers damaged
 * text with errors that name the place and the fault. Most bad cases start from one small valid
 * asset, and AssetWith splices a single fault into it, so the expected path follows from where the
 * splice lands. A table covers the single faults, while separate tests cover several faults at
 * once, truncation, junk values and a file that does not exist. The last test reads back defaults
 * and the names resolved to indices.
 */
#include "Engine/Animation/AnimationAssetLoader.h"
#include "Engine/Core/StringHash.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

using namespace hh;

namespace
{

/// A valid asset with a spot for the fault of each case: {PARAMS}, {CLIPS} and {STATES} are replaced.
std::string AssetWith(std::string parameters, std::string clips, std::string states)
{
    // Each marker sits right after an existing entry, so a non-empty replacement must begin with a
    // comma. Three empty strings leave a valid asset with two parameters, one clip and one state.
    std::string text = R"({
  "version": 1,
  "parameters": [{"name": "Speed", "type": "float"}, {"name": "Mirror", "type": "bool"}{PARAMS}],
  "clips": {"Idle": {"length": 1.0}{CLIPS}},
  "layers": [{"name": "Base", "states": [{"name": "Idle", "motion": "Idle"}{STATES}]}]
})";
    // Replaces the first occurrence of the marker. If a marker were missing, find would return
    // npos and replace would throw out_of_range, so a broken template cannot go unnoticed.
    auto replace = [&text](const std::string& marker, const std::string& value)
    { text.replace(text.find(marker), marker.size(), value); };
    replace("{PARAMS}", parameters);
    replace("{CLIPS}", clips);
    replace("{STATES}", states);
    return text;
}

/// A state whose blend tree nests `levels` blends, each with one child.
std::string DeepBlendState(int levels)
{
    std::string opening;
    std::string closing;
    // Builds both halves in step: a level opens a blend, its child list and one child, and its
    // closing text ends those three in reverse order. The text stays balanced at any depth, so the
    // loader meets deep nesting and not a syntax error.
    for (int level = 0; level < levels; ++level)
    {
        opening += R"({"blend": "Speed", "children": [{"threshold": 0, "motion": )";
        closing += "}]}";
    }
    // The innermost motion is the clip Idle, and the last brace closes the state itself. The
    // leading comma lets the result go straight into the {STATES} spot.
    return R"(, {"name": "Deep", "motion": )" + opening + "\"Idle\"" + closing + "}";
}

// One faulty asset and what its error must say. The name also becomes part of the test's name, so
// it must differ from the others once its spaces are removed.
struct BadAsset
{
    const char* name;
    /// ctest and failure messages name the case, not its bytes.
    friend void PrintTo(const BadAsset& row, std::ostream* out) { *out << row.name; }
    std::string text;
    // The slash-separated place in the JSON, with list entries by index from 0. It is empty when
    // the error is not tied to a field, as for a syntax error or a root that is not an object.
    std::string expectedPath;
    // A part of the message that must appear in it, not the whole message.
    std::string expectedWords;
    /// The line of a syntax error; 0 for the others.
    int expectedLine = 0;
};

class MalformedAsset : public testing::TestWithParam<BadAsset>
{
};

TEST_P(MalformedAsset, GivesOneErrorNamingThePlaceAndTheFault)
{
    const BadAsset& bad = GetParam();
    const AnimationAssetLoadResult result = AnimationAssetLoader::LoadText(bad.text, "bad.json");
    EXPECT_FALSE(result.IsOk());
    // Exactly one error, because a fault must not set off follow-on errors elsewhere. The
    // assertion also protects front() below, which must not be called on an empty list.
    ASSERT_EQ(result.errors.size(), 1u)
        << bad.name << ": " << (result.errors.empty() ? "" : result.errors[0].ToString());
    const AnimationAssetError& error = result.errors.front();
    EXPECT_EQ(error.file, "bad.json");
    EXPECT_EQ(error.path, bad.expectedPath) << error.ToString();
    EXPECT_NE(error.message.find(bad.expectedWords), std::string::npos) << error.ToString();
    EXPECT_EQ(error.line, bad.expectedLine) << error.ToString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedAsset,
    testing::Values(
        BadAsset{"bad json", "{\n  \"version\": 1,\n  \"layers\": [\n}", "", "bad JSON", 4},
        BadAsset{"unknown field", AssetWith("", R"(, "Walk": {"length": 1.0, "lenght": 2})", ""),
                 "/clips/Walk/lenght", "unknown field"},
        BadAsset{"wrong value type", AssetWith("", R"(, "Walk": {"length": "long"})", ""),
                 "/clips/Walk/length", "must be a number"},
        BadAsset{"zero length", AssetWith("", R"(, "Walk": {"length": 0})", ""), "/clips/Walk/length",
                 "more than 0"},
        BadAsset{"unknown clip", AssetWith("", "", R"(, {"name": "Walk", "motion": "Walking"})"),
                 "/layers/0/states/1/motion", "unknown clip \"Walking\""},
        BadAsset{"unknown exit state",
                 AssetWith("", "", R"(, {"name": "Jump", "motion": "Idle", "exit": {"to": "Fall"}})"),
                 "/layers/0/states/1/exit/to", "unknown state \"Fall\""},
        BadAsset{
            "unknown blend parameter",
            AssetWith(
                "", "",
                R"(, {"name": "Move", "motion": {"blend": "Sped", "children": [{"threshold": 0, "motion": "Idle"}]}})"),
            "/layers/0/states/1/motion/blend", "unknown parameter \"Sped\""},
        BadAsset{"mirror by a float",
                 AssetWith("", "", R"(, {"name": "Run", "motion": "Idle", "mirrorParameter": "Speed"})"),
                 "/layers/0/states/1/mirrorParameter", "must be a bool parameter"},
        BadAsset{"key time outside the clip",
                 AssetWith("", R"(, "Walk": {"length": 1, "pose": {"hips": [[1.5, 0, 1, 0]]}})", ""),
                 "/clips/Walk/pose/hips/0", "outside the clip's normalised time"},
        BadAsset{
            "thresholds that do not rise",
            AssetWith(
                "", "",
                R"(, {"name": "Move", "motion": {"blend": "Speed", "children": [{"threshold": 1, "motion": "Idle"}, {"threshold": 1, "motion": "Idle"}]}})"),
            "/layers/0/states/1/motion/children/1/threshold", "must rise"},
        BadAsset{"duplicate state", AssetWith("", "", R"(, {"name": "Idle", "motion": "Idle"})"),
                 "/layers/0/states/1/name", "already in this layer"},
        BadAsset{"duplicate parameter", AssetWith(R"(, {"name": "Speed", "type": "float"})", "", ""),
                 "/parameters/2/name", "already defined"},
        BadAsset{"unknown parameter type", AssetWith(R"(, {"name": "Count", "type": "int"})", "", ""),
                 "/parameters/2/type", "\"float\" or \"bool\""},
        BadAsset{"curve for a bool",
                 AssetWith("", R"(, "Walk": {"length": 1, "curves": {"Mirror": [[0, 1]]}})", ""),
                 "/clips/Walk/curves/Mirror", "must be a float parameter"},
        BadAsset{
            "root keys and velocity",
            AssetWith(
                "",
                R"(, "Walk": {"length": 1, "rootMotion": {"keys": [[0, 0, 0, 0, 0]], "velocity": [0, 0, 1]}})",
                ""),
            "/clips/Walk/rootMotion", "both keys and a velocity"},
        BadAsset{"event without a function",
                 AssetWith("", R"(, "Walk": {"length": 1, "events": [{"time": 0.5}]})", ""),
                 "/clips/Walk/events/0", "missing field \"function\""},
        BadAsset{"no layers", R"({"clips": {}, "layers": []})", "/layers", "at least one layer"},
        BadAsset{"not an object", "[1, 2]", "", "must be an object"},
        // Deep enough to overflow the stack unless the nesting is bounded.
        BadAsset{"blend tree nested without end", AssetWith("", "", DeepBlendState(40000)), "",
                 "nest more than 100 levels"},
        BadAsset{"duplicate key", AssetWith("", R"(, "Walk": {"length": 1, "length": 2})", ""),
                 "/clips/Walk/length", "appears twice"},
        BadAsset{"number outside double range", AssetWith("", R"(, "Walk": {"length": 1e999})", ""),
                 "/clips/Walk/length", "outside the range of numbers"}),
    [](const testing::TestParamInfo<BadAsset>& caseInfo)
    {
        // "unknown exit state" reads as UnknownExitState in ctest's list.
        std::string name;
        // Starts true so that the first letter is raised as well.
        bool wordStart = true;
        for (const char c : std::string_view(caseInfo.param.name))
        {
            // GoogleTest allows just letters, digits and underscores in these names, so other
            // characters are dropped and mark the start of a word. The cast is needed because
            // isalnum is undefined for negative char values.
            if (std::isalnum(static_cast<unsigned char>(c)) == 0)
            {
                wordStart = true;
                continue;
            }
            name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            wordStart = false;
        }
        return name;
    });

TEST(AnimationAssetLoader, AnExitIsNamedByItsStatesPlaceInTheFileEvenAfterARefusedState)
{
    // Broken stands at index 1 and is refused for its unknown clip, while Jump stands at index 2
    // with an unknown exit. Counting accepted states alone would place Jump at 1 and send the
    // reader to the wrong entry.
    const std::string text = AssetWith(
        "", "",
        R"(, {"name": "Broken", "motion": "Nope"}, {"name": "Jump", "motion": "Idle", "exit": {"to": "Fall"}})");

    const AnimationAssetLoadResult result = AnimationAssetLoader::LoadText(text, "bad.json");

    // Stops the test before errors[1] is read if the second error is absent.
    ASSERT_EQ(result.errors.size(), 2u);
    EXPECT_EQ(result.errors[1].path, "/layers/0/states/2/exit/to") << result.errors[1].ToString();
}

TEST(AnimationAssetLoader, ReportsEveryFaultOfAFileNotJustTheFirst)
{
    const std::string text = AssetWith("", R"(, "Walk": {"length": -1, "colour": "red"})",
                                       R"(, {"name": "Walk", "motion": "Wlak"})");
    const AnimationAssetLoadResult result = AnimationAssetLoader::LoadText(text, "bad.json");
    EXPECT_FALSE(result.IsOk());
    // The three faults are the negative length, the unknown field colour and the unknown clip
    // Wlak. They lie in different sections, so the loader has to carry on past a bad clip to check
    // the states.
    EXPECT_EQ(result.errors.size(), 3u);
}

/// One of every field the format has, so that damage to any of them can be tried.
constexpr std::string_view EveryField = R"({"version": 1, "hangOffset": [0.4, -1.9],
 "skeleton": {"rest": {"hips": [0, 0.95, 0]}, "upperArm": 0.3},
 "parameters": [{"name": "Speed", "type": "float", "default": 0}, {"name": "Mirror", "type": "bool", "default": false}],
 "clips": {"Idle": {"length": 1, "pose": {"leftHand": [[0, -0.2, 0.9, 0]]},
                    "rootMotion": {"keys": [[0, 0, 0, 0, 0], [1, 0, 0, 1, 90]]}, "curves": {"Speed": [[0, 1]]},
                    "events": [{"time": 0.5, "function": "OnStep", "floatValue": 1, "intValue": 2, "stringValue": "s"}]},
           "Walk": {"length": 1, "rootMotion": {"velocity": [0, 0, 1], "yawSpeed": 10}}},
 "layers": [{"name": "Base", "weight": 1, "ikPass": true, "defaultState": "Idle", "states": [
   {"name": "Idle", "motion": "Idle", "loop": true, "speed": 1, "speedParameter": "Speed", "mirror": false,
    "mirrorParameter": "Mirror"},
   {"name": "Move", "motion": {"blend": "Speed", "children": [{"threshold": 0, "motion": "Idle"}, {"threshold": 1, "motion": "Walk"}]},
    "exit": {"to": "Idle", "exitTime": 1, "duration": 0.1, "offset": 0}}]}]})";

TEST(AnimationAssetLoader, DamageAnywhereIsRefusedWithErrorsAndNeverCrashes)
{
    const std::string text(EveryField);
    // The undamaged text must load first, or the refusals below would prove nothing about the
    // damage.
    ASSERT_TRUE(AnimationAssetLoader::LoadText(text, "every.json").IsOk());

    // Tries every proper prefix, from the empty text to one missing just the last character. The
    // text ends with the brace that closes the root object, so no prefix is complete JSON.
    for (size_t length = 0; length < text.size(); ++length)
    {
        EXPECT_FALSE(AnimationAssetLoader::LoadText(text.substr(0, length), "cut.json").errors.empty())
            << length;
    }
    // Every field in turn gets a value that no field takes (null, or an object of the wrong shape), with an
    // unknown field beside it.
    int damaged = 0;
    // In this text a colon and a space stand before each field's value and nowhere else, so the
    // search visits every field, nested ones included.
    for (size_t at = text.find(": "); at != std::string::npos; at = text.find(": ", at + 1))
    {
        for (const char* junk : {"null, \"x\": ", "{\"bad\": [true]}, \"x\": "})
        {
            std::string copy = text;
            // Inserting after the colon and space gives the field the junk value and hands its old
            // value to a new field x. For example, "length": 1 becomes "length": null, "x": 1. The
            // result is still well-formed JSON, so it is the loader's field checks that must
            // refuse it and not the parser.
            copy.insert(at + 2, junk);
            const AnimationAssetLoadResult result = AnimationAssetLoader::LoadText(copy, "damaged.json");
            // Shows up to 80 characters around the damage. The condition keeps the unsigned
            // subtraction from wrapping when the field lies within the first 40.
            EXPECT_FALSE(result.IsOk()) << copy.substr(at > 40 ? at - 40 : 0, 80);
            EXPECT_GE(result.errors.size(), 1u);
        }
        ++damaged;
    }
    // Guards the scan itself: if the text's spacing changed and the search found few fields, the
    // loop would pass while testing almost nothing. The count is of fields, not of the two copies
    // made for each.
    EXPECT_GT(damaged, 50);
}

TEST(AnimationAssetLoader, MissingFileIsAnErrorNamingIt)
{
    const AnimationAssetLoadResult result = AnimationAssetLoader::LoadFile("/no/such/dir/Character.json");
    ASSERT_EQ(result.errors.size(), 1u);
    // Nothing was parsed, so the message has the file name and the reason, with no place inside
    // the file.
    EXPECT_EQ(result.errors[0].ToString(),
              "/no/such/dir/Character.json: cannot read the file: it does not exist");
}

TEST(AnimationAssetLoader, ReadsDefaultsAndResolvesNames)
{
    const AnimationAssetLoadResult result = AnimationAssetLoader::LoadText(
        AssetWith(
            R"(, {"name": "Grip", "type": "float", "default": 0.5})",
            R"(, "Walk": {"length": 0.8, "curves": {"Grip": [[0, 1]]}, "events": [{"time": 0.5, "function": "OnFootstep"}]})",
            R"(, {"name": "Move.Walk", "motion": "Walk", "loop": false, "exit": {"to": "Idle", "duration": 0.1}})"),
        "good.json");
    // The asset is dereferenced next, so a failed load must end the test here.
    ASSERT_TRUE(result.IsOk());
    const AnimationAsset& asset = *result.asset;
    ASSERT_EQ(asset.parameters.size(), 3u);
    EXPECT_EQ(asset.parameters[2].defaultValue, 0.5f);
    // Grip counts as curve-driven because the Walk clip has a curve of that name. No clip has a
    // curve for Speed, so it does not.
    EXPECT_TRUE(asset.parameters[2].curveDriven);
    EXPECT_FALSE(asset.parameters[0].curveDriven);
    const AnimationLayerDef& layer = asset.layers[0];
    // The state Move.Walk can be found by the hash of its last part or of its full path, which
    // begins with the layer's name. Both lookups must give the same index, 1, since Idle holds 0.
    EXPECT_EQ(layer.FindState(static_cast<int>(StringHash("Walk"))), 1) << "short name";
    EXPECT_EQ(layer.FindState(static_cast<int>(StringHash("Base.Move.Walk"))), 1) << "full path";
    const AnimationStateDef& walk = layer.states[1];
    EXPECT_FALSE(walk.loop);
    ASSERT_TRUE(walk.exit.has_value());
    // The exit names its target as Idle in the text and holds the index of that state after
    // loading.
    EXPECT_EQ(walk.exit->state, 0);
    // The text gives no exitTime, so this is the loader's default of 1, while the duration below
    // was written in the text.
    EXPECT_EQ(walk.exit->exitTime, 1.0f);
    EXPECT_EQ(walk.exit->duration, 0.1f);
    // The motion refers to its clip by index, so this follows the link from the state to the Walk
    // clip and its event. Using at(0) throws if the event was lost, which fails the test instead
    // of reading past the end.
    EXPECT_EQ(asset.clips[static_cast<size_t>(walk.motion.clip)].events.at(0).function, "OnFootstep");
}

} // namespace
