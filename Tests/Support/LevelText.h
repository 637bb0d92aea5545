#pragma once

#include "Engine/Level/LevelLoader.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

// For the suites that check how a layer's components take their fields from level files: the fixture
// registers the layer's components and loads level text as the game would. A suite that uses it links the
// level layer.
namespace hh::test
{

/// A component written with one bad field, and the one error the load must give for it.
struct FieldErrorCase
{
    const char* name;
    friend void PrintTo(const FieldErrorCase& row, std::ostream* out) { *out << row.name; }
    /// The component as level JSON.
    const char* component;
    /// JSON pointer of the error.
    const char* path;
    /// Words the error message must contain.
    const char* words;
};

/// A scene and a registry with one layer's components, given by its registration function, to load level
/// text into.
template <void (*RegisterLayer)(ComponentRegistry&)> class LevelTextTest : public testing::Test
{
protected:
    LevelTextTest() { RegisterLayer(registry); }

    /// Loads the text as a level file at the given path (relative paths inside it resolve beside it).
    LoadResult Load(const std::string& text, const std::string& file = "test.json")
    {
        return LevelLoader(scene, registry).LoadLevelText(text, file);
    }

    /// Loads one object with the case's component: the load gives exactly the case's error and builds
    /// nothing.
    void ExpectOneClearError(const FieldErrorCase& row)
    {
        const LoadResult result =
            Load(std::string(R"({"objects": [{"name": "A", "components": [)") + row.component + "]}]}");

        ASSERT_EQ(result.errors.size(), 1u) << result.ErrorText();
        EXPECT_EQ(result.errors[0].path, row.path);
        EXPECT_NE(result.errors[0].message.find(row.words), std::string::npos) << result.errors[0].message;
        EXPECT_EQ(scene.ObjectCount(), 0u);
    }

    ComponentRegistry registry;
    Scene scene;
};

/// Level text with one bad field per row of a table.
template <void (*RegisterLayer)(ComponentRegistry&)>
class FieldErrorTest : public LevelTextTest<RegisterLayer>, public testing::WithParamInterface<FieldErrorCase>
{
};

} // namespace hh::test
