#include "Engine/Level/GltfModel.h"
#include "Engine/Physics/CastHit.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/PhysicsComponents.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Tests/Support/CaseNames.h"
#include "Tests/Support/LevelText.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

// Level objects whose geometry comes from a glTF file.
namespace hh
{
namespace
{

using Json = nlohmann::json;

/// A glTF file written for one test: a unit square (two triangles facing up, as glTF winds them) under a
/// node per name, each moved by its translation, in a folder of its own with its buffer beside it.
class ModelFile
{
public:
    explicit ModelFile(const std::string& test)
        : _folder(std::filesystem::path(testing::TempDir()) / ("handhold-model-" + test))
    {
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder);
        // glTF's +z points south: the square spans z 0..-1 in the file, 0..1 in the engine.
        positions = {0, 0, 0, 0, 0, -1, 1, 0, -1, 1, 0, 0};
        indices = {0, 2, 1, 0, 3, 2};
        document = {
            {"asset", {{"version", "2.0"}}},
            {"scene", 0},
            {"scenes", {{{"nodes", Json::array()}}}},
            {"nodes", Json::array()},
            {"meshes",
             {{{"primitives", {{{"attributes", {{"POSITION", 0}}}, {"indices", 1}, {"material", 0}}}}}}},
            {"materials", {{{"pbrMetallicRoughness", {{"baseColorFactor", {0.8, 0.4, 0.2, 1.0}}}}}}},
            {"accessors",
             {{{"bufferView", 0}, {"componentType", 5126}, {"count", 4}, {"type", "VEC3"}},
              {{"bufferView", 1}, {"componentType", 5125}, {"count", 6}, {"type", "SCALAR"}}}},
            {"bufferViews",
             {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 48}},
              {{"buffer", 0}, {"byteOffset", 48}, {"byteLength", 24}}}},
            {"buffers", {{{"uri", "model.bin"}, {"byteLength", 72}}}}};
    }

    void AddNode(const std::string& name, const Vec3& translation)
    {
        document["scenes"][0]["nodes"].push_back(document["nodes"].size());
        document["nodes"].push_back(
            {{"name", name}, {"mesh", 0}, {"translation", {translation.x, translation.y, translation.z}}});
    }

    /// Writes the buffer and the document; answers the document's file.
    std::string Write(const std::string& name = "model.gltf") const
    {
        std::ofstream bin(_folder / "model.bin", std::ios::binary);
        bin.write(reinterpret_cast<const char*>(positions.data()),
                  static_cast<std::streamsize>(positions.size() * sizeof(float)));
        bin.write(reinterpret_cast<const char*>(indices.data()),
                  static_cast<std::streamsize>(indices.size() * sizeof(uint32_t)));
        return WriteText(name, document.dump());
    }

    std::string WriteText(const std::string& name, const std::string& text) const
    {
        std::ofstream(_folder / name, std::ios::binary) << text;
        return (_folder / name).string();
    }

    /// A level beside the model with one object that takes it.
    std::string Level(const std::string& model, const std::string& header = "") const
    {
        return WriteText("level.json",
                         R"({"objects": [{"name": "Section", "layer": "Ground", "tag": "Stone", )" + header +
                             R"("model": ")" + model + R"("}]})");
    }

    std::vector<float> positions;
    std::vector<uint32_t> indices;
    Json document;

private:
    std::filesystem::path _folder;
};

using ModelTest = test::LevelTextTest<RegisterPhysicsComponents>;

TEST_F(ModelTest, EachNodeIsAMeshColliderBelowTheObjectAndLedgesAreClimbable)
{
    ModelFile model("parts");
    model.AddNode("Floor", {0, 0, 0});
    model.AddNode("Rim-Ledge.001", {0, 2, 0});
    model.Write();
    const LoadResult result =
        LevelLoader(scene, registry)
            .LoadLevel(model.Level("model.gltf", R"("position": [10, 0, 5], "rotation": [0, 90, 0], )"));
    ASSERT_TRUE(result.Ok()) << result.ErrorText();

    const GameObject* floor = scene.Find("Section/Floor");
    const GameObject* rim = scene.Find("Section/Rim-Ledge.001");
    ASSERT_NE(floor, nullptr);
    ASSERT_NE(rim, nullptr);
    EXPECT_EQ(scene.Layers().NameOf(floor->Layer()), "Ground");
    EXPECT_EQ(scene.Layers().NameOf(rim->Layer()), "Climbable");
    EXPECT_EQ(rim->Tag(), "Stone");
    const auto* mesh = rim->GetComponent<MeshCollider>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->TriangleCount(), 2u);
    EXPECT_EQ(mesh->Vertices()[1], Vec3(0, 2, 1));

    // Turned 90 degrees, the square's far corner (1, 2, 1) lies east-south of the object at (11, 2, 4); only
    // a face wound to point up stops a ray from above.
    CastHit hit;
    ASSERT_TRUE(PhysicsWorld::Of(scene).Raycast({10.5f, 5.0f, 4.5f}, Vec3::Down(), hit, 10.0f));
    EXPECT_EQ(&hit.collider->GetGameObject(), rim);
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_FALSE(PhysicsWorld::Of(scene).Raycast({10.5f, 5.0f, 5.5f}, Vec3::Down(), hit, 10.0f));
    EXPECT_FALSE(PhysicsWorld::Of(scene).Raycast({10.5f, -1.0f, 4.5f}, Vec3::Up(), hit, 10.0f));
}

TEST(GltfModelTests, MaterialsGiveColoursAndTheLedgeSuffixIsFoundInAnyCase)
{
    ModelFile model("colours");
    model.AddNode("Top", {0, 0, 0});
    LoadError error;
    const std::optional<GltfModel> loaded = GltfModel::Load(model.Write(), error);
    ASSERT_TRUE(loaded) << error.ToString();
    ASSERT_TRUE(loaded->Parts()[0].color);
    EXPECT_EQ(*loaded->Parts()[0].color, (Rgba{0.8f, 0.4f, 0.2f, 1.0f}));
    for (const char* name : {"Wall-ledge", "Wall-LEDGE", "wall-ledge.002"})
    {
        EXPECT_TRUE(GltfModel::MarksLedge(name)) << name;
    }
    for (const char* name : {"ledge", "Wall-ledges", "Wall ledge", "Wall-ledge.a"})
    {
        EXPECT_FALSE(GltfModel::MarksLedge(name)) << name;
    }
}

struct BadModelCase
{
    const char* name;
    friend void PrintTo(const BadModelCase& row, std::ostream* out) { *out << row.name; }
    /// Spoils the model before it is written; answers the file the level names.
    std::function<std::string(ModelFile&)> spoil;
    /// The glTF path the one error must name, and words its sentence must hold.
    const char* path;
    const char* words;
};

std::string Written(ModelFile& model)
{
    return std::filesystem::path(model.Write()).filename().string();
}

const BadModelCase BadModelCases[] = {
    {"NotGltf",
     [](ModelFile& m)
     { return std::filesystem::path(m.WriteText("model.gltf", "solid cube\n")).filename().string(); },
     "", "not a glTF file"},
    {"BrokenBinary",
     [](ModelFile& m)
     { return std::filesystem::path(m.WriteText("model.glb", "glTF\x02")).filename().string(); },
     "", "not a usable glTF file"},
    {"NoSuchFile", [](ModelFile&) { return std::string("absent.glb"); }, "", "it does not exist"},
    {"MissingBuffer",
     [](ModelFile& m)
     {
         m.document["buffers"][0]["uri"] = "lost.bin";
         return Written(m);
     },
     "/buffers/0", "cannot read the buffer file"},
    {"BufferOutsideTheModelsFolder",
     [](ModelFile& m)
     {
         m.document["buffers"][0]["uri"] = "../model.bin";
         return Written(m);
     },
     "/buffers/0", "outside the model's folder"},
    {"IndexOutOfRange",
     [](ModelFile& m)
     {
         m.indices[4] = 9;
         return Written(m);
     },
     "/meshes/0/primitives/0/indices", "index 4 is 9, outside the 4 positions"},
    {"NonFinitePosition",
     [](ModelFile& m)
     {
         m.positions[4] = std::numeric_limits<float>::quiet_NaN();
         return Written(m);
     },
     "/accessors/0", "position 1 is not finite"},
    {"AccessorPastItsView",
     [](ModelFile& m)
     {
         m.document["accessors"][0]["count"] = 5;
         return Written(m);
     },
     "/accessors/0", "reach past the end of buffer view 0"},
    {"MeshTooLarge",
     [](ModelFile& m)
     {
         // 10,000 triangles, all on the first three corners, used by eleven nodes.
         m.indices.assign(30000, 0);
         m.document["accessors"][1]["count"] = 30000;
         m.document["bufferViews"][1]["byteLength"] = 120000;
         m.document["buffers"][0]["byteLength"] = 120048;
         for (int node = 1; node < 11; ++node)
         {
             m.AddNode("Copy", {0, 0, 0});
         }
         return Written(m);
     },
     "/meshes/0/primitives/0", "more than 100000 triangles"},
    {"LinesInsteadOfTriangles",
     [](ModelFile& m)
     {
         m.document["meshes"][0]["primitives"][0]["mode"] = 1;
         return Written(m);
     },
     "/meshes/0/primitives/0/mode", "triangles"},
    {"OldVersion",
     [](ModelFile& m)
     {
         m.document["asset"]["version"] = "1.0";
         return Written(m);
     },
     "/asset/version", "glTF 2.0"},
};

class BadModelTest : public ModelTest, public testing::WithParamInterface<BadModelCase>
{
};

TEST_P(BadModelTest, NamesTheFileAndTheGltfPathAndBuildsNothing)
{
    ModelFile model(GetParam().name);
    model.AddNode("Floor", {0, 0, 0});
    const std::string name = GetParam().spoil(model);
    const LoadResult result = LevelLoader(scene, registry).LoadLevel(model.Level(name));

    ASSERT_EQ(result.errors.size(), 1u) << result.ErrorText();
    EXPECT_EQ(std::filesystem::path(result.errors[0].file).filename().string(), name);
    EXPECT_EQ(result.errors[0].path, GetParam().path);
    EXPECT_NE(result.errors[0].message.find(GetParam().words), std::string::npos)
        << result.errors[0].ToString();
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, BadModelTest, testing::ValuesIn(BadModelCases), test::CaseName());

TEST_F(ModelTest, TheLevelSaysWhatIsWrongWithTheModelField)
{
    const LoadResult result = Load(R"({"objects": [{"name": "A", "model": "cube.obj"},
                                                   {"name": "B", "model": 3}]})");
    ASSERT_EQ(result.errors.size(), 2u) << result.ErrorText();
    EXPECT_EQ(result.errors[0].path, "/objects/0/model");
    EXPECT_NE(result.errors[0].message.find(".gltf or .glb"), std::string::npos);
    EXPECT_EQ(result.errors[1].path, "/objects/1/model");
}

} // namespace
} // namespace hh
