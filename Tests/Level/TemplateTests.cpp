/*
 * Tests how template files are listed by a level, registered in the scene and instanced, and how
 * faulty ones are reported. The file-based tests write their JSON with WriteFile and load it by
 * path, so that relative template lists can be resolved from one file to the next. A table of file
 * pairs covers the faults that must give exactly one error. The last tests cover templates
 * registered by a function, and what sets LoadLevel, Check and LoadTemplate apart.
 */
#include "LevelFixture.h"

namespace hh::leveltest
{
namespace
{

// The references start at the template's own root, as in Player/Hand, and not at an object of some
// level, so they can be resolved anew for each copy.
const char* PlayerTemplate = R"({"template": "Player", "objects": [
    {"name": "Player", "tag": "Player", "components": [{"type": "Gadget", "target": "Player/Hand",
                                                        "listener": "Player/Hand"}]},
    {"name": "Hand", "parent": "Player", "position": [0.3, 1.5, 0], "components": [{"type": "Listener"}]}
]})";

class TemplateTest : public LevelFixture
{
protected:
    // Loads by path, unlike Load, so relative entries in "templates" have a file to start from.
    LoadResult LoadFile(const std::string& path) { return LevelLoader(scene, registry).LoadLevel(path); }
};

TEST_F(TemplateTest, LevelInstancesALoadedTemplateWhoseReferencesStayInsideEachCopy)
{
    WriteFile("Templates/Player.json", PlayerTemplate);
    // The level lies in Levels and lists ../Templates/Player.json, so loading works only if the
    // entry is resolved from the level file's folder and not from the working directory.
    const std::string level = WriteFile("Levels/Park.json", R"({"templates": ["../Templates/Player.json"],
        "objects": [
            {"name": "Hero", "template": "Player", "position": [5, 0, 0]},
            {"name": "Camera", "components": [{"type": "Gadget", "target": "Hero/Hand", "listener": "Hero/Hand"}]}
        ]})");

    const LoadResult result = LoadFile(level);

    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    EXPECT_EQ(result.templates, std::vector<std::string>{"Player"});
    GameObject* hero = scene.Find("Hero");
    GameObject* hand = scene.Find("Hero/Hand");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hand, nullptr);
    // The level gives the instance only a name and a position, so the tag has to come from the
    // template.
    EXPECT_EQ(hero->Tag(), "Player");
    // Hero stands at x = 5 and Hand sits 0.3 from its parent, which makes 5.3 in the scene.
    EXPECT_NEAR(hand->Node().Position().x, 5.3f, 1e-5f);
    // The template says Player/Hand, but the root is called Hero here; the reference has to follow
    // the new name.
    EXPECT_EQ(hero->GetComponent<Gadget>()->target.Get(), hand);
    // An object outside the instance may reach into it by path as well.
    EXPECT_EQ(scene.Find("Camera")->GetComponent<Gadget>()->listener.Get(), hand->GetComponent<Listener>());

    // A copy made later by name refers to its own hand, not to the first copy's.
    GameObject* copy = scene.Instantiate("Player", Vec3(0, 0, 9), Quat::Identity());
    ASSERT_NE(copy, nullptr);
    const auto* copyGadget = copy->GetComponent<Gadget>();
    ASSERT_NE(copyGadget->target.Get(), nullptr);
    EXPECT_NE(copyGadget->target.Get(), hand);
    // Being different from the first hand is not enough: the target must be the Hand child of this
    // very copy.
    EXPECT_EQ(copyGadget->target.Get(), &copy->Node().FindChild("Hand")->Owner());
    // References have to be set before Awake runs, also for a copy made after the level was
    // loaded.
    EXPECT_TRUE(copyGadget->awokeWithListener);
}

TEST_F(TemplateTest, TemplatesMayListAndInstanceOtherTemplates)
{
    WriteFile("Templates/Player.json", PlayerTemplate);
    // Lists "Player.json" without a folder, because the entry is resolved from Templates, where
    // both files lie, and not from the folder of the level that lists this file.
    WriteFile("Templates/Squad.json", R"({"template": "Squad", "templates": ["Player.json"], "objects": [
        {"name": "Squad"},
        {"name": "Leader", "parent": "Squad", "template": "Player"},
        {"name": "Flag", "parent": "Squad", "components": [{"type": "Gadget", "target": "Squad/Leader/Hand"}]}
    ]})");
    const std::string level = WriteFile("Park.json", R"({"templates": ["Templates/Squad.json"],
        "objects": [{"name": "Red", "template": "Squad"}]})");

    const LoadResult result = LoadFile(level);

    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    GameObject* hand = scene.Find("Red/Leader/Hand");
    ASSERT_NE(hand, nullptr);
    // Two new names meet here: the level calls the squad Red, and the squad calls its player
    // Leader. Squad/Leader/Hand in the template file therefore has to end up as Red/Leader/Hand.
    EXPECT_EQ(scene.Find("Red/Flag")->GetComponent<Gadget>()->target.Get(), hand);
}

TEST_F(TemplateTest, AFaultyTemplateFileLeavesNoTemplateAndNoLevel)
{
    // The root Player has no child Foot, so the reference cannot be resolved.
    WriteFile("Player.json", R"({"template": "Player", "objects": [
        {"name": "Player", "components": [{"type": "Gadget", "target": "Player/Foot"}]}]})");
    const std::string level =
        WriteFile("Park.json", R"({"templates": ["Player.json"], "objects": [{"name": "Ground"}]})");

    const LoadResult result = LoadFile(level);

    ASSERT_EQ(result.errors.size(), 1u) << result.ErrorText();
    // The level text is valid by itself, so the error has to name the template file, and its path
    // leads into that file: first object, first component, field target.
    EXPECT_NE(result.errors[0].file.find("Player.json"), std::string::npos);
    EXPECT_EQ(result.errors[0].path, "/objects/0/components/0/target");
    EXPECT_EQ(result.errors[0].message, "no object \"Player/Foot\" in this template");
    EXPECT_FALSE(scene.HasTemplate("Player"));
    // Ground is a valid object of the level, yet it must not be built when a listed template
    // fails.
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

// One pair of files and the single error it must give. templateText goes into T.json and levelText
// into Level.json, so the texts have to use those names to refer to each other.
struct FileCase
{
    // Also becomes the end of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    /// ctest and failure messages name the case, not its bytes.
    friend void PrintTo(const FileCase& row, std::ostream* out) { *out << row.name; }
    const char* templateText;
    const char* levelText;
    // JSON pointer to the fault, compared whole. It leads into the file at fault: T.json for
    // TwoRoots, Level.json for InstanceWithComponents.
    const char* path;
    // Only has to occur somewhere in the message, so the rest of the wording may change.
    const char* words;
};

// In MissingTemplateFile the level lists Nope.json, so the {} in T.json plays no part. In
// InstancePathsClashWithTheLevel the instance A brings its child B along, and the level adds its
// own B under A, so both would be A/B.
const FileCase TemplateFileCases[] = {
    {"TwoRoots", R"({"template": "T", "objects": [{"name": "A"}, {"name": "B"}]})",
     R"({"templates": ["T.json"], "objects": []})", "/objects/1", "one root"},
    {"MissingTemplateFile", "{}", R"({"templates": ["Nope.json"], "objects": []})", "/templates/0",
     "cannot read the template file"},
    {"LevelListedAsTemplate", R"({"objects": []})", R"({"templates": ["T.json"], "objects": []})",
     "/templates/0", "is not a template file"},
    {"FilesListingEachOther", R"({"template": "T", "templates": ["Level.json"], "objects": [{"name": "A"}]})",
     R"({"templates": ["T.json"], "objects": []})", "/templates/0", "list each other"},
    {"InstanceWithComponents", R"({"template": "T", "objects": [{"name": "A"}]})",
     R"({"templates": ["T.json"], "objects": [{"name": "X", "template": "T", "components": []}]})",
     "/objects/0/components", "cannot be set on an instance"},
    {"InstancePathsClashWithTheLevel",
     R"({"template": "T", "objects": [{"name": "A"}, {"name": "B", "parent": "A"}]})",
     R"({"templates": ["T.json"], "objects": [{"name": "A", "template": "T"}, {"name": "B", "parent": "A"}]})",
     "/objects/1/name", "same path \"A/B\""},
};

class TemplateFileError : public TemplateTest, public testing::WithParamInterface<FileCase>
{
};

TEST_P(TemplateFileError, GivesOneClearError)
{
    WriteFile("T.json", GetParam().templateText);
    const std::string level = WriteFile("Level.json", GetParam().levelText);

    const LoadResult result = LoadFile(level);

    // Exactly one: a fault must not draw further errors after it.
    ASSERT_EQ(result.errors.size(), 1u) << result.ErrorText();
    EXPECT_EQ(result.errors[0].path, GetParam().path);
    EXPECT_NE(result.errors[0].message.find(GetParam().words), std::string::npos) << result.errors[0].message;
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, TemplateFileError, testing::ValuesIn(TemplateFileCases),
                         [](const testing::TestParamInfo<FileCase>& caseInfo)
                         { return std::string(caseInfo.param.name); });

TEST_F(TemplateTest, TemplatesBuiltByCodeAreKnownOnlyByTheirRoot)
{
    // The function creates its objects in the scene it is given and answers the root. No JSON
    // describes what lies inside.
    scene.RegisterTemplate("Crate",
                           [](Scene& target) -> GameObject&
                           {
                               GameObject& crate = target.CreateObject("Crate");
                               crate.AddComponent<Listener>();
                               return crate;
                           });

    // The root can be a target under its instance name Box, while spawn keeps just the template's
    // name, Crate.
    const LoadResult good = Load(R"({"objects": [{"name": "Box", "template": "Crate"},
        {"name": "User", "components": [{"type": "Gadget", "target": "Box", "spawn": "Crate"}]}]})");
    ASSERT_TRUE(good.Ok()) << good.ErrorText();
    EXPECT_EQ(scene.Find("User")->GetComponent<Gadget>()->target.Get(), scene.Find("Box"));
    EXPECT_EQ(scene.Find("User")->GetComponent<Gadget>()->spawn.name, "Crate");

    // The crate does get a Listener when it is built, yet a reference to it is refused with an
    // error, since the loader knows nothing of such a template beyond its root.
    const LoadResult bad = Load(R"({"objects": [{"name": "Box2", "template": "Crate"},
        {"name": "User2", "components": [{"type": "Gadget", "listener": "Box2"}]}]})");
    ASSERT_EQ(bad.errors.size(), 1u) << bad.ErrorText();
    EXPECT_NE(bad.errors[0].message.find("built by code"), std::string::npos);
}

TEST_F(TemplateTest, LoadTemplateRegistersAndTheLevelLoaderRefusesTheWrongKindOfFile)
{
    const std::string path = WriteFile("Player.json", PlayerTemplate);
    LevelLoader loader(scene, registry);

    const LoadResult asLevel = loader.LoadLevel(path);
    ASSERT_EQ(asLevel.errors.size(), 1u);
    EXPECT_EQ(asLevel.errors[0].message, "this is a template file, not a level");
    // Check accepts a template file, unlike LoadLevel, and the next line makes sure that it
    // registers nothing.
    EXPECT_TRUE(loader.Check(path).Ok());
    EXPECT_FALSE(scene.HasTemplate("Player"));

    const LoadResult loaded = loader.LoadTemplate(path);
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorText();
    EXPECT_TRUE(scene.HasTemplate("Player"));
    // Registering a template builds no object.
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

} // namespace
} // namespace hh::leveltest
