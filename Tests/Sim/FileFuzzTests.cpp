/*
 * Feeds seeded mutations of a level, a template, an animation asset, a model, an input script and
 * preferences to their readers. Each mutation starts again from the original text, so damage does
 * not pile up, and the reader must either load it or refuse it with an error; preferences must
 * stay writable instead. Harmless edits are mixed in for the text formats, so a reader that
 * refuses everything fails too. A test draws all its random numbers from one Mutator, so the order
 * of the calls decides what a case number stands for.
 */
#include "Apps/Sim/SimRunner.h"
#include "Apps/handhold/Components.h"
#include "Engine/Animation/AnimationAssetLoader.h"
#include "Engine/Core/TextFile.h"
#include "Engine/Input/InputScript.h"
#include "Engine/Level/GltfModel.h"
#include "Engine/Level/LevelLoader.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Scene/Prefs.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <unistd.h>

// Damaged copies of every file the game reads, fed to the reader that reads it: each must load, or be
// refused with errors that name the file, and never crash, hang or produce a NaN. The mutations are seeded,
// so a failure is repeated by its case number, and bounded, so the sanitizer build runs them too.
namespace hh
{
namespace
{

// Reads from the source tree, not from the temporary copy, so the original stays whole while a
// test overwrites the copy. A file that cannot be read fails the test and gives an empty text.
std::string SourceFile(const std::string& relative)
{
    std::string error;
    const std::optional<std::string> text =
        TextFile::Read(std::string(HANDHOLD_SOURCE_DIR) + "/" + relative, error, TextFile::Limit::Level);
    EXPECT_TRUE(text.has_value()) << relative << ": " << error;
    return text.value_or("");
}

/// Values that broke readers before: out of every range, no double, not a number, empty containers, a NUL.
constexpr std::array<std::string_view, 16> Poison = {
    "1e999",
    "-1e999",
    "3.4e38",
    "-1",
    "0",
    "1e-40",
    "null",
    "[]",
    "{}",
    "\"\"",
    "true",
    "[0, 0]",
    "-0",
    "18446744073709551616",
    std::string_view("\0x", 2),
    "\"\\ud800\"",
};

/// One seeded mutation: a poison value over a number or a token, a byte changed, a slice cut or repeated,
/// or the text cut short.
class Mutator
{
public:
    // The same seed gives the same mutations only for the same sequence of calls: to repeat case
    // 40, the loop has to run through the cases before it. The standard leaves the algorithm of
    // uniform_int_distribution open, so another standard library may give other cases.
    explicit Mutator(unsigned seed) : _random(seed) {}

    std::string Mutate(std::string text)
    {
        // An empty text has no position to draw, and Below must not be called with 0.
        if (text.empty())
        {
            return std::string(Pick(Poison));
        }
        const size_t at = Below(text.size());
        switch (Below(6))
        {
        case 0:
            return ReplaceToken(std::move(text), at);
        case 1:
            text[at] = static_cast<char>(Below(256));
            return text;
        case 2:
            // Cuts 1 to 64 bytes, fewer near the end: at 90 in a text of 100 bytes, the limit is
            // 10 and the cut is 1 to 10 bytes.
            return text.erase(at, 1 + Below(std::min<size_t>(64, text.size() - at)));
        case 3:
            // The slice goes in right before itself, so it stands there twice, which can double a
            // key, a bracket or part of a number.
            return text.insert(at, text.substr(at, 1 + Below(std::min<size_t>(64, text.size() - at))));
        case 4:
            return text.insert(at, Pick(Poison));
        default:
            // Keeps what is before `at`; when `at` is 0, the reader gets an empty text.
            return text.substr(0, at);
        }
    }

    /// A change every reader must take: a comment or a blank line (with `comment` as the file's comment
    /// mark) put in before a line. JSON strings never span lines, so none is cut.
    std::string Harmless(std::string text, std::string_view comment = "//")
    {
        std::vector<size_t> lineStarts = {0};
        // The bound leaves out a line break that ends the text, as no line follows it: "a\nb\n"
        // gives the starts 0 and 2. Writing it as index + 1 also keeps an empty text from wrapping
        // below zero.
        for (size_t index = 0; index + 1 < text.size(); ++index)
        {
            if (text[index] == '\n')
            {
                lineStarts.push_back(index + 1);
            }
        }
        const size_t at = lineStarts[Below(lineStarts.size())];
        // The note holds a number out of range and an open brace, so a reader that does not skip
        // the whole comment line trips over it.
        return text.insert(at, Below(2) == 0 ? "\n" : std::string(comment) + " a note, 1e999 {\n");
    }

private:
    /// Replaces the number or word at `at` with a poison value, so that the damage reaches the decoders.
    std::string ReplaceToken(std::string text, size_t at)
    {
        // The cast is needed because isalnum is undefined for negative values, and a char above
        // 127 may be negative in a binary file.
        const auto isToken = [](char c)
        { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'; };
        // Grows both ways from `at`. In "[20, 1]", position 3 is the comma: `begin` moves back to
        // 1 and `end` stays at 3, so the 20 is replaced. Position 4, the space, touches no token,
        // so nothing is removed and the poison is only inserted.
        size_t begin = at;
        while (begin > 0 && isToken(text[begin - 1]))
        {
            --begin;
        }
        size_t end = at;
        while (end < text.size() && isToken(text[end]))
        {
            ++end;
        }
        return text.replace(begin, end - begin, Pick(Poison));
    }

    // A number from 0 to count - 1, as the distribution includes both ends. `count` must be at
    // least 1, since 0 - 1 wraps round to the largest size_t.
    size_t Below(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(_random); }
    std::string Pick(const std::array<std::string_view, 16>& values)
    {
        // Built from the view with its length, so the poison value that starts with a NUL keeps
        // both its characters.
        return std::string(values[Below(values.size())]);
    }

    // Each draw moves this on, so an added or dropped call changes the mutations that come after
    // it in the same test.
    std::mt19937 _random;
};

// A template because the readers have error types of their own; it needs only `file` and
// `message`. An empty list passes, so the caller checks separately that a refusal has errors.
template <class Errors> void ExpectNamedErrors(const Errors& errors, const std::string& file, int mutation)
{
    for (const auto& error : errors)
    {
        EXPECT_EQ(error.file, file) << "mutation " << mutation;
        EXPECT_FALSE(error.message.empty()) << "mutation " << mutation;
    }
}

/// A copy of the game's content folders in a temporary folder, so that a damaged template can sit where
/// the level looks for it; named after the test and the process, as other checkouts may run it at once.
class FileFuzz : public testing::Test
{
protected:
    FileFuzz()
    {
        _root = std::filesystem::temp_directory_path() /
                ("hh_fuzz_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 "_" + std::to_string(getpid()));
        // Clears what an earlier process with the same number may have left behind, before the
        // copy below fills the folder.
        std::filesystem::remove_all(_root);
        std::filesystem::create_directories(_root);
        for (const char* folder : {"Levels", "Templates", "Animation", "Audio", "Models"})
        {
            std::filesystem::copy(std::filesystem::path(HANDHOLD_SOURCE_DIR) / "Assets" / folder,
                                  _root / folder, std::filesystem::copy_options::recursive);
        }
        RegisterAllComponents(_registry);
    }
    ~FileFuzz() override { std::filesystem::remove_all(_root); }

    /// Loads a level (as the game does, into a scene with physics), steps it a few frames and checks the
    /// character stays a number; answers whether it loaded.
    bool LoadAndRun(const std::string& text, const std::string& file, int mutation)
    {
        // A new runner for each call, so nothing from an earlier damaged level is left in the
        // scene.
        SimRunner runner(_registry);
        // The text is passed directly and `file` names it, so the level itself need not be on
        // disk; relative template paths such as ../Templates/Player.json still lead into the
        // copied folders.
        const LoadResult result = LevelLoader(runner.GetScene(), _registry).LoadLevelText(text, file);
        if (!result.Ok())
        {
            for (const LoadError& error : result.errors)
            {
                EXPECT_FALSE(error.message.empty()) << "mutation " << mutation;
            }
            return false;
        }
        for (int frame = 0; frame < 5; ++frame)
        {
            const SimFrame& sample = runner.Step(1.0f / 60.0f);
            // A damaged level can load without a character, in which case there is no position to
            // check.
            if (sample.hasCharacter)
            {
                EXPECT_TRUE(std::isfinite(sample.position.x) && std::isfinite(sample.position.y) &&
                            std::isfinite(sample.position.z))
                    << "mutation " << mutation << " moved the character to a NaN";
            }
        }
        return true;
    }

    std::filesystem::path _root;
    ComponentRegistry _registry;
};

TEST_F(FileFuzz, DamagedLevelsLoadOrAreRefused)
{
    const std::string park = (_root / "Levels" / "Park.json").string();
    const std::string original = SourceFile("Assets/Levels/Park.json");
    ASSERT_TRUE(LoadAndRun(original, park, -1)) << "the park as it is";
    Mutator mutator(13);
    for (int mutation = 0; mutation < 60; ++mutation)
    {
        // The answer is ignored on purpose: loading and refusing are both right here, and
        // LoadAndRun makes the checks itself.
        LoadAndRun(mutator.Mutate(original), park, mutation);
        // Ten of the 60 cases (0, 6 and so on up to 54) also try a harmless edit, which must load.
        if (mutation % 6 == 0)
        {
            EXPECT_TRUE(LoadAndRun(mutator.Harmless(original), park, mutation)) << "a harmless change";
        }
    }
}

TEST_F(FileFuzz, DamagedPlayerTemplatesLoadOrAreRefused)
{
    const std::filesystem::path player = _root / "Templates" / "Player.json";
    const std::string original = SourceFile("Assets/Templates/Player.json");
    // A small level that uses the template: the ground is 1 high and centred at -0.5, so its top
    // is at 0, where the hero stands.
    const std::string level = R"({"templates": ["../Templates/Player.json"], "objects": [
        {"name": "Ground", "components": [{"type": "BoxCollider", "size": [20, 1, 20]}], "position": [0, -0.5, 0]},
        {"name": "Hero", "template": "Player"}]})";
    const std::string file = (_root / "Levels" / "Fuzz.json").string();
    // Has to come before the loop, which overwrites the copied template.
    ASSERT_TRUE(LoadAndRun(level, file, -1)) << "the template as it is";
    Mutator mutator(14);
    for (int mutation = 0; mutation < 60; ++mutation)
    {
        // The stream closes at the end of the statement, so the whole template is on disk before
        // the level is loaded.
        std::ofstream(player, std::ios::binary | std::ios::trunc) << mutator.Mutate(original);
        LoadAndRun(level, file, mutation);
        if (mutation % 6 == 0)
        {
            std::ofstream(player, std::ios::binary | std::ios::trunc) << mutator.Harmless(original);
            EXPECT_TRUE(LoadAndRun(level, file, mutation)) << "a harmless change";
        }
    }
}

TEST_F(FileFuzz, DamagedAnimationAssetsLoadOrAreRefused)
{
    const std::string original = SourceFile("Assets/Animation/Character.json");
    const AnimationAssetLoadResult unchanged = AnimationAssetLoader::LoadText(original, "Character.json");
    ASSERT_TRUE(unchanged.IsOk()) << "the asset as it is";
    Mutator mutator(15);
    for (int mutation = 0; mutation < 150; ++mutation)
    {
        const AnimationAssetLoadResult result =
            AnimationAssetLoader::LoadText(mutator.Mutate(original), "Character.json");
        // Exactly one of the two must hold: an asset without errors, or errors without an asset.
        EXPECT_TRUE(result.IsOk() != !result.errors.empty()) << "mutation " << mutation;
        ExpectNamedErrors(result.errors, "Character.json", mutation);
        if (mutation % 10 == 0)
        {
            const AnimationAssetLoadResult harmless =
                AnimationAssetLoader::LoadText(mutator.Harmless(original), "Character.json");
            // Stops the test on failure, as the next line reads through `asset`.
            ASSERT_TRUE(harmless.IsOk()) << "mutation " << mutation << ": a harmless change";
            EXPECT_EQ(harmless.asset->clips.size(), unchanged.asset->clips.size()) << "mutation " << mutation;
        }
    }
}

TEST_F(FileFuzz, DamagedModelsLoadOrAreRefused)
{
    const std::filesystem::path model = _root / "Models" / "ParkSection.glb";
    std::string error;
    const std::optional<std::string> original =
        TextFile::Read(model.string(), error, GltfModel::MaxFileBytes);
    ASSERT_TRUE(original) << error;
    LoadError loadError;
    ASSERT_TRUE(GltfModel::Load(model.string(), loadError)) << loadError.ToString();
    Mutator mutator(17);
    // There are no harmless edits here: a glb is a binary container whose headers give byte
    // lengths, so an added line would be real damage.
    for (int mutation = 0; mutation < 200; ++mutation)
    {
        std::ofstream(model, std::ios::binary | std::ios::trunc) << mutator.Mutate(*original);
        const std::optional<GltfModel> loaded = GltfModel::Load(model.string(), loadError);
        if (!loaded)
        {
            EXPECT_EQ(loadError.file, model.string()) << "mutation " << mutation;
            EXPECT_FALSE(loadError.message.empty()) << "mutation " << mutation;
            continue;
        }
        // A model that loads in spite of the damage must still have finite vertices.
        for (const GltfModel::Part& part : loaded->Parts())
        {
            for (const Vec3& vertex : part.vertices)
            {
                ASSERT_TRUE(std::isfinite(vertex.x) && std::isfinite(vertex.y) && std::isfinite(vertex.z))
                    << "mutation " << mutation;
            }
        }
    }
}

TEST_F(FileFuzz, DamagedInputScriptsLoadOrAreRefused)
{
    const std::string original = SourceFile("Assets/Demo/DemoRoute.json");
    std::string error;
    const std::optional<InputScript> unchanged = InputScript::Parse(original, "Route.json", error);
    ASSERT_TRUE(unchanged) << error;
    Mutator mutator(16);
    for (int mutation = 0; mutation < 300; ++mutation)
    {
        if (mutation % 20 == 0)
        {
            const std::optional<InputScript> harmless =
                InputScript::Parse(mutator.Harmless(original), "Route.json", error);
            EXPECT_TRUE(harmless && harmless->Steps().size() == unchanged->Steps().size())
                << "mutation " << mutation << ": a harmless change: " << error;
        }
        const std::optional<InputScript> script =
            InputScript::Parse(mutator.Mutate(original), "Route.json", error);
        // `error` is shared by all the cases, so a successful Parse must also leave it empty; a
        // message kept from an earlier refusal would fail here.
        EXPECT_EQ(script.has_value(), error.empty()) << "mutation " << mutation << ": " << error;
        EXPECT_TRUE(script.has_value() || error.starts_with("Route.json")) << error;
        if (script)
        {
            // Samples the script at 60 times, from 0 to 29.5 s. A NaN in the stick fails too,
            // since comparing it with 1 gives false.
            for (double time = 0.0; time < 30.0; time += 0.5)
            {
                const ActionState actions = script->At(time);
                ASSERT_TRUE(std::abs(actions.move.x) <= 1.0f && std::abs(actions.move.y) <= 1.0f)
                    << "mutation " << mutation;
            }
        }
    }
}

TEST_F(FileFuzz, DamagedPreferencesKeepWhatTheyCanAndLeaveNoTemporary)
{
    const std::string original = "# handhold preferences v1\nTutorial=1\nBest Height=-42\nCoins=300\n";
    const std::filesystem::path folder = _root / "Prefs";
    Mutator mutator(17);
    for (int mutation = 0; mutation < 300; ++mutation)
    {
        if (mutation % 20 == 0)
        {
            // The folder is made anew for each file, because the prefs saved by the case before
            // would otherwise still be there.
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
            std::ofstream(folder / "prefs.txt", std::ios::binary) << mutator.Harmless(original, "#");
            const Prefs harmless(folder);
            EXPECT_EQ(harmless.GetInt("Tutorial"), 1) << "mutation " << mutation << ": a harmless change";
            EXPECT_EQ(harmless.GetInt("Best Height"), -42) << "mutation " << mutation;
            EXPECT_EQ(harmless.GetInt("Coins"), 300) << "mutation " << mutation;
        }
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "prefs.txt", std::ios::binary) << mutator.Mutate(original);

        Prefs prefs(folder);
        // However damaged the file was, the prefs must still take a new value and save it.
        EXPECT_TRUE(prefs.SetInt("Fuzz", mutation)) << "mutation " << mutation;

        // Reads through a second Prefs while the first is still alive, so the value must have
        // reached the disk in SetInt and not on destruction. The default of -1 equals no case
        // number, so a missing key cannot pass.
        EXPECT_EQ(Prefs(folder).GetInt("Fuzz", -1), mutation);
        EXPECT_FALSE(std::filesystem::exists(folder / "prefs.txt.tmp")) << "mutation " << mutation;
    }
}

} // namespace
} // namespace hh
