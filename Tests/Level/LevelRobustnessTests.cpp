/*
 * Checks that the level loader answers damaged text with errors and builds nothing from it. One
 * valid level is first loaded whole, then cut off at growing lengths, then altered one value at a
 * time by Mutations, which finds the places to alter with CollectPointers. The damaged texts each
 * go into a new Scene, so an object count of zero speaks for that text alone.
 */
#include "LevelFixture.h"

#include <nlohmann/json.hpp>

namespace hh::leveltest
{
namespace
{

/// A level that uses every kind of field, valid as it stands.
const char* RichLevel = R"({"objects": [
    {"name": "Rig", "tag": "Player", "layer": "Ground", "position": [1, 2, 3], "rotation": [0, 45, 0],
     "components": [{"type": "Listener"}, {"type": "Plate", "thickness": 0.2}]},
    {"name": "Hand", "parent": "Rig", "active": false},
    {"name": "User", "components": [{"type": "Gadget", "flag": true, "count": 2, "jumpHeight": 1.5,
        "title": "t", "stick": [0, 1], "offset": [1, 2, 3], "turn": [0, 90, 0], "color": [1, 1, 1, 1],
        "mode": "Run", "weights": [1, 2], "mask": ["Ground"], "curve": [[0, 0], {"time": 1, "value": 1}],
        "onLanded": [{"object": "Rig", "operation": "Hear", "argument": [1, 2]}],
        "tuning": {"speed": 2, "state": {"height": 1}}, "target": "Rig/Hand", "node": "Rig",
        "listener": "Rig", "probe": "Rig:Listener", "behaviours": ["Rig:Plate"], "radius": 1}]}
]})";

// Walks depth first and adds a value's own pointer ahead of those of its children. For {"a": [1]}
// the result is the empty pointer for the whole document, then /a, then /a/0.
void CollectPointers(const nlohmann::json& value, const nlohmann::json::json_pointer& at,
                     std::vector<nlohmann::json::json_pointer>& pointers)
{
    pointers.push_back(at);
    if (value.is_object())
    {
        for (const auto& item : value.items())
        {
            CollectPointers(item.value(), at / item.key(), pointers);
        }
    }
    else if (value.is_array())
    {
        for (size_t index = 0; index < value.size(); ++index)
        {
            CollectPointers(value[index], at / index, pointers);
        }
    }
}

/// Every value of the document (lists and objects too), replaced in turn by each JSON kind.
std::vector<std::string> Mutations(const std::string& text)
{
    // Throws on malformed text, so the input has to be valid JSON.
    const nlohmann::json original = nlohmann::json::parse(text);
    std::vector<nlohmann::json::json_pointer> pointers;
    CollectPointers(original, nlohmann::json::json_pointer(), pointers);
    // Eight replacements for each pointer, so a document of 10 values gives 80 texts. 1e300 is a
    // valid JSON number that no float can hold. Some replacements equal what is already there,
    // such as true for "flag", and those texts still load.
    const nlohmann::json replacements[] = {nullptr,
                                           true,
                                           -7,
                                           1e300,
                                           "x",
                                           nlohmann::json::array(),
                                           nlohmann::json::object(),
                                           nlohmann::json::array({1, "y", nullptr})};
    std::vector<std::string> mutated;
    for (const auto& pointer : pointers)
    {
        for (const nlohmann::json& replacement : replacements)
        {
            // A new copy each time keeps every text to a single change. With the empty pointer the
            // replacement takes the place of the whole document.
            nlohmann::json copy = original;
            copy[pointer] = replacement;
            mutated.push_back(copy.dump());
        }
    }
    return mutated;
}

TEST_F(LevelFixture, TheRichLevelLoadsWhole)
{
    const LoadResult result = Load(RichLevel);

    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    // Rig, Hand and User. The tests below rely on this result: if the text were faulty to begin
    // with, their refusals would prove nothing.
    EXPECT_EQ(scene.ObjectCount(), 3u);
}

TEST_F(LevelFixture, EveryTruncationIsAnErrorAndNothingIsBuilt)
{
    const std::string text = RichLevel;
    // Begins with the empty text. The outer brace is never closed in a cut text, so none of them
    // can be a complete JSON document.
    for (size_t length = 0; length + 1 < text.size(); ++length)
    {
        Scene fresh;
        const LoadResult result =
            LevelLoader(fresh, registry).LoadLevelText(text.substr(0, length), "cut.json");
        ASSERT_FALSE(result.Ok()) << "cut at " << length;
        // A line above 0 shows that the error points to a place in the text, even for the empty
        // one.
        EXPECT_GT(result.errors.front().line, 0) << "cut at " << length;
        EXPECT_EQ(fresh.ObjectCount(), 0u);
    }
}

TEST_F(LevelFixture, AnyValueOfTheWrongKindIsReportedOrHarmlessNeverACrash)
{
    int refused = 0;
    for (const std::string& text : Mutations(RichLevel))
    {
        Scene fresh;
        const LoadResult result = LevelLoader(fresh, registry).LoadLevelText(text, "mutated.json");
        if (!result.Ok())
        {
            ++refused;
            // A refused level must leave no half-built scene. A text that still loads counts as
            // harmless, whatever it built.
            EXPECT_EQ(fresh.ObjectCount(), 0u) << text;
            for (const LoadError& error : result.errors)
            {
                EXPECT_FALSE(error.message.empty()) << text;
            }
        }
    }
    // Most replacements break the level; a few are still valid (a number for a number).
    EXPECT_GT(refused, 100);
}

} // namespace
} // namespace hh::leveltest
