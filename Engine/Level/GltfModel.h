#pragma once

#include "Engine/Core/Rgba.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Level/LoadResult.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hh
{

/// Level geometry read from a glTF 2.0 file (`.gltf` with its buffers, or `.glb`): the triangles of every
/// node of the file's scene, in the model's frame (metres, the engine's axes), grouped by node and
/// material. The level loader turns each part into a child object with a mesh collider (docs/levels.md).
///
/// glTF is right-handed with +Z towards the viewer; the engine is left-handed with +Z north. A point
/// (x, y, z) of the file is (x, y, -z) here, so a model made in Blender keeps its top view: Blender's +X is
/// east and +Y north. Triangles are wound again so that their fronts still face out.
class GltfModel
{
public:
    /// The triangles of one node that share one material.
    struct Part
    {
        /// The node's name (made unique and free of "/" and ":" by the loader); "node N" for a node without
        /// one.
        std::string name;
        /// Where the part comes from, for messages: "/nodes/3" or "/nodes/3 (material 1)".
        std::string gltfPath;
        /// The node's name ends with `LedgeSuffix`.
        bool isLedge = false;
        /// The material's base colour; none for triangles without a material.
        std::optional<Rgba> color;
        std::vector<Vec3> vertices;
        std::vector<int> indices;
    };

    /// A node whose name ends with this (in any case, before a Blender duplicate number such as ".001")
    /// holds a climbable ledge.
    static constexpr std::string_view LedgeSuffix = "-ledge";
    /// The most triangles one model may hold, counting a mesh once for every node that uses it: far above a
    /// level section, low enough that a wrong file cannot stall the physics world.
    static constexpr size_t MaxTriangles = 100000;
    /// The most bytes the file and each of its buffer files may hold.
    static constexpr size_t MaxFileBytes = size_t{64} << 20;

    /// Reads a model. On failure answers nothing and sets `error`: the glTF file, the glTF path of the fault
    /// ("/meshes/0/primitives/1/indices") and a sentence.
    static std::optional<GltfModel> Load(const std::string& file, LoadError& error);

    /// Whether a node of this name holds a ledge.
    static bool MarksLedge(std::string_view nodeName);

    const std::vector<Part>& Parts() const { return _parts; }
    size_t TriangleCount() const;

private:
    std::vector<Part> _parts;
};

} // namespace hh
