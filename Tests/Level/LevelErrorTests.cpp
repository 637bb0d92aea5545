/*
 * Checks how loading fails: which errors are given, where they point, and that the scene stays
 * empty. A table holds faulty level texts with the place and words expected for each, and one
 * parameterised test loads them in turn. Further tests cover several faults in one text, the
 * printed form of an error, and paths that cannot be read. The last one runs the check without the
 * build on a good text. A new kind of fault usually needs just another row in the table.
 */
#include "LevelFixture.h"

namespace hh::leveltest
{
namespace
{

// One faulty text and the single error it must give. The place is compared exactly but the words
// only as a part of the message, so a sentence may be reworded around them without breaking the
// row.
struct MalformedCase
{
    // Also becomes the end of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores only, as GoogleTest requires.
    const char* name;
    /// ctest and failure messages name the case, not its bytes.
    friend void PrintTo(const MalformedCase& row, std::ostream* out) { *out << row.name; }
    // A whole level file, handed to the loader as text.
    const char* text;
    /// Where the one error must point: a JSON path, or the line of a syntax error.
    const char* path;
    int line;
    /// Words the sentence must hold.
    const char* words;
};

// Each file has one fault, after a valid object, so that a loader that builds as it goes would leave a half
// level behind.
const MalformedCase MalformedCases[] = {
    {"BadJsonNamesItsLine", "{\n  \"objects\": [\n    {\"name\": \"A\"}\n    {\"name\": \"B\"}\n  ]\n}", "",
     4, "bad JSON"},
    {"UnknownComponentType",
     R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Gadjet"}]}]})",
     "/objects/1/components/0/type", 0, "unknown component type \"Gadjet\" (did you mean \"Gadget\"?)"},
    {"UnknownField",
     R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Gadget", "jumpHeigth": 2}]}]})",
     "/objects/1/components/0/jumpHeigth", 0,
     "Gadget has no field \"jumpHeigth\" (did you mean \"jumpHeight\"?)"},
    {"WrongValueType",
     R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Gadget", "offset": "up"}]}]})",
     "/objects/1/components/0/offset", 0, "expected a list of 3 numbers (x, y, z), got a string"},
    {"WrongCountOfNumbers", R"({"objects": [{"name": "A", "position": [1, 2]}]})", "/objects/0/position", 0,
     "got a list of 2"},
    {"DanglingObjectReference",
     R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Gadget", "target": "A/Missing"}]}]})",
     "/objects/1/components/0/target", 0, "no object \"A/Missing\" in this level"},
    {"ComponentReferenceToTheWrongKind",
     R"({"objects": [{"name": "A", "components": [{"type": "Plate"}]},
                     {"name": "B", "components": [{"type": "Gadget", "listener": "A"}]}]})",
     "/objects/1/components/0/listener", 0, "object \"A\" has no component that is a Listener"},
    {"UnknownLayerName", R"({"objects": [{"name": "A"}, {"name": "B", "layer": "Grund"}]})",
     "/objects/1/layer", 0, "unknown layer \"Grund\" (did you mean \"Ground\"?)"},
    {"UnknownLayerInMask",
     R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "mask": ["Ground", "Lava"]}]}]})",
     "/objects/0/components/0/mask/1", 0, "unknown layer \"Lava\""},
    {"DuplicateObjectPath",
     R"({"objects": [{"name": "A"}, {"name": "B", "parent": "A"}, {"name": "B", "parent": "A"}]})",
     "/objects/2/name", 0, "another object has the same path \"A/B\" (at /objects/1)"},
    {"DuplicateKey", R"({"objects": [{"name": "A", "tag": "x", "tag": "y"}]})", "/objects/0/tag", 0,
     "appears twice"},
    {"UnknownObjectKey", R"({"objects": [{"name": "A", "postion": [0, 0, 0]}]})", "/objects/0/postion", 0,
     "an object has no field \"postion\" (did you mean \"position\"?)"},
    {"ObjectWithoutName", R"({"objects": [{"name": "A"}, {"tag": "Player"}]})", "/objects/1", 0,
     "needs a \"name\""},
    {"ParentListedLater", R"({"objects": [{"name": "B", "parent": "A"}, {"name": "A"}]})",
     "/objects/0/parent", 0, "no object \"A\" is listed before this one"},
    {"NameWithSlash", R"({"objects": [{"name": "A/B"}]})", "/objects/0/name", 0, "must not"},
    {"UnknownEnumerator",
     R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "mode": "Fly"}]}]})",
     "/objects/0/components/0/mode", 0, "\"Fly\" is not a Mode; it is one of \"Walk\", \"Run\""},
    {"FractionForAWholeNumber",
     R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "count": 2.5}]}]})",
     "/objects/0/components/0/count", 0, "expected a whole number"},
    {"WholeNumberOutOfRange",
     R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "count": 3000000000}]}]})",
     "/objects/0/components/0/count", 0, "outside"},
    {"CurveKeyWithoutValue",
     R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "curve": [{"time": 0, "value": 0}, {"time": 1}]}]}]})",
     "/objects/0/components/0/curve/1", 0, "needs a \"time\" and a \"value\""},
    {"ListenerWithUnknownOperation",
     R"({"objects": [{"name": "A", "components": [{"type": "Listener"}]},
                     {"name": "B", "components": [{"type": "Gadget",
                      "onLanded": [{"object": "A", "operation": "Hearr"}]}]}]})",
     "/objects/1/components/0/onLanded/0/operation", 0, "no component of \"A\" has an operation \"Hearr\""},
    {"UnknownTemplateInstance", R"({"objects": [{"name": "A", "template": "Player"}]})",
     "/objects/0/template", 0, "no template \"Player\""},
    {"UnknownTemplateField",
     R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "spawn": "Enemy"}]}]})",
     "/objects/0/components/0/spawn", 0, "no template \"Enemy\""},
    {"NestedFieldOfTheWrongType",
     R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "tuning": {"state": {"height": "high"}}}]}]})",
     "/objects/0/components/0/tuning/state/height", 0, "expected a number, got a string"},
    {"UnknownNestedField",
     R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "tuning": {"sped": 2}}]}]})",
     "/objects/0/components/0/tuning/sped", 0, "Tuning has no field \"sped\" (did you mean \"speed\"?)"},
    {"ColourOutOfRange",
     R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "color": [1, 2, 0]}]}]})",
     "/objects/0/components/0/color/1", 0, "from 0 to 1"},
    {"UnknownTopLevelKey", R"({"object": []})", "/object", 0, "unknown key \"object\""},
    {"NotAnObject", R"([1, 2])", "", 0, "must hold one JSON object"},
    {"NumberTooLargeForAFloat",
     R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "stick": [1e300, 0]}]}]})",
     "/objects/0/components/0/stick/0", 0, "too large"},
    {"NumberOutsideDoubleRange", R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})",
     "/objects/0/position/0", 0, "outside the range of numbers"},
    {"NumberBelowItsRange",
     R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "jumpHeight": -1}]}]})",
     "/objects/0/components/0/jumpHeight", 0, "must be from 0 to 10, got -1"},
    {"ZeroForASetterThatNeedsAPositiveValue",
     R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "radius": 0}]}]})",
     "/objects/0/components/0/radius", 0, "must be above 0 and at most 10, got 0"},
    {"OneNumberOfAVectorOutOfRange",
     R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "offset": [0, 500, 0]}]}]})",
     "/objects/0/components/0/offset/1", 0, "from -100 to 100, got 500"},
    {"ListElementOutOfRange",
     R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "weights": [0.5, -2]}]}]})",
     "/objects/0/components/0/weights/1", 0, "from 0 to 10, got -2"},
    {"RangeTakenFromTheBase",
     R"({"objects": [{"name": "A", "components": [{"type": "Plate", "thickness": -0.1}]}]})",
     "/objects/0/components/0/thickness", 0, "above 0"},
};

// Joins the level fixture with a table row. GoogleTest makes a new fixture for each row, so
// nothing that one text leaves behind can reach the next.
class MalformedLevel : public LevelFixture, public testing::WithParamInterface<MalformedCase>
{
};

TEST_P(MalformedLevel, GivesOneClearErrorAndBuildsNothing)
{
    const MalformedCase& malformed = GetParam();

    // The rows with large numbers fail at different limits: 3000000000 is above the 2147483647 of
    // a 32-bit int, 1e300 fits a double but not a float, and 1e999 does not even fit a double.
    const LoadResult result = Load(malformed.text);

    // Exactly one, so a fault may not bring follow-on errors with it. It has to be an assertion,
    // because front() on an empty list is undefined.
    ASSERT_EQ(result.errors.size(), 1u) << result.ErrorText();
    const LoadError& error = result.errors.front();
    EXPECT_EQ(error.file, "test.json");
    // Indices count from 0, so "/objects/1/components/0/type" is the type of the second object's
    // first component. The path ends at the faulty value or key; where something is missing, as
    // with an object without a name, it ends at the object that should hold it.
    EXPECT_EQ(error.path, malformed.path);
    EXPECT_EQ(error.line, malformed.line);
    // The words tell apart limits that look alike: jumpHeight may be 0 ("from 0 to 10"), while
    // radius may not ("above 0 and at most 10").
    EXPECT_NE(error.message.find(malformed.words), std::string::npos) << error.message;
    // A fault anywhere stops the whole build, even for valid objects listed before it. The scene
    // and the returned roots are checked separately, since either could hold leftovers.
    EXPECT_EQ(scene.ObjectCount(), 0u);
    EXPECT_TRUE(result.roots.empty());
}

// Without the lambda the tests would be numbered, and a failure would not say which row it came
// from.
INSTANTIATE_TEST_SUITE_P(Table, MalformedLevel, testing::ValuesIn(MalformedCases),
                         [](const testing::TestParamInfo<MalformedCase>& caseInfo)
                         { return std::string(caseInfo.param.name); });

TEST_F(LevelFixture, ReportsIndependentProblemsTogetherButNotTheirConsequences)
{
    // The unknown type makes "B" unreadable as a listener holder; referring to it must not add a second
    // error, nor must the children of an object that could not be read.
    const LoadResult result = Load(R"({"objects": [
        {"name": "A", "layer": "Nope"},
        {"name": "C", "parent": "A"},
        {"name": "B", "components": [{"type": "Lisener"}]},
        {"name": "D", "components": [{"type": "Gadget", "listener": "B", "target": "A", "count": "x"}]}
    ]})");

    // Three faults stand on their own: A's layer, B's component type and D's count. C's parent and
    // D's two references point at objects that are listed but faulty, so they are left out of the
    // count.
    ASSERT_EQ(result.errors.size(), 3u) << result.ErrorText();
    // Errors come in the order of the text, which the fixed indices here rely on.
    EXPECT_EQ(result.errors[0].path, "/objects/0/layer");
    EXPECT_EQ(result.errors[1].path, "/objects/2/components/0/type");
    EXPECT_EQ(result.errors[2].path, "/objects/3/components/0/count");
}

TEST_F(LevelFixture, ErrorTextNamesFileLineOrPath)
{
    // A line of 0 means that there is none, so the path takes its place after the file name.
    EXPECT_EQ(
        (LoadError{"Levels/Park.json", "/objects/3/components/0/size", 0, "expected a number"}).ToString(),
        "Levels/Park.json: /objects/3/components/0/size: expected a number");
    // With a line and no path, the number follows the file name directly, in the form many editors
    // and terminals can jump to.
    EXPECT_EQ((LoadError{"Levels/Park.json", "", 12, "bad JSON: unexpected '}'"}).ToString(),
              "Levels/Park.json:12: bad JSON: unexpected '}'");
}

TEST_F(LevelFixture, AFileThatCannotBeReadSaysWhy)
{
    // Writing a file inside the folder makes sure that the folder exists; only its path is used.
    const std::string folder = std::filesystem::path(WriteFile("inside/x.json", "{}")).parent_path().string();
    const std::pair<std::string, std::string> cases[] = {
        {"/nonexistent/level.json", "cannot read the file: it does not exist"},
        {folder, "cannot read the file: it is a folder"},
    };
    for (const auto& [file, message] : cases)
    {
        // LoadLevel opens the path itself, unlike the tests above that pass text, so faults of the
        // file system show up here. They are reported as a normal error in the result.
        const LoadResult result = LevelLoader(scene, registry).LoadLevel(file);

        // Guards the index below. A failed assertion leaves the whole test, so the second path
        // would not be tried.
        ASSERT_EQ(result.errors.size(), 1u) << file;
        EXPECT_EQ(result.errors[0].message, message);
    }
}

TEST_F(LevelFixture, CheckingAcceptsAGoodFileAndBuildsNothing)
{
    // CheckText takes the same text and file name as a load would. The radius of 2 lies within the
    // allowed range, above 0 and up to 10, so there is nothing to report.
    const LoadResult result =
        LevelLoader(scene, registry)
            .CheckText(R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "radius": 2}]}]})",
                       "test.json");

    EXPECT_TRUE(result.Ok()) << result.ErrorText();
    // Success alone would not tell a check from a load; the empty scene does.
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

} // namespace
} // namespace hh::leveltest
