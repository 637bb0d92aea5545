#pragma once

// Internal to the level loader: the parts of a parsed glTF file's scene, with every index, offset and
// number checked before it is used, since the file comes from outside.

#include "Engine/Level/GltfLibrary.h"
#include "Engine/Level/GltfModel.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace hh
{

class GltfSceneReader
{
public:
    /// Column-major 4x4 matrix, as glTF stores a node's.
    using Matrix = std::array<double, 16>;

    /// `error` already names the file; a failed read fills its path and message.
    GltfSceneReader(const tinygltf::Model& model, LoadError& error) : _model(model), _error(error) {}

    /// The parts of the default scene's nodes (or the first scene's), answering false on the first fault.
    bool Read(std::vector<GltfModel::Part>& parts);

private:
    bool ReadNode(int index, const std::string& path, const Matrix& parentWorld, int depth);
    bool ReadMesh(int nodeIndex, const Matrix& world);
    bool ReadPrimitive(const std::string& path, const tinygltf::Primitive& primitive, const Matrix& world,
                       GltfModel::Part& part);
    bool ReadPositions(int accessorIndex, const std::string& path, const Matrix& world,
                       std::vector<Vec3>& out);
    bool ReadIndices(const tinygltf::Primitive& primitive, const std::string& path, size_t vertexCount,
                     std::vector<int>& out);
    bool ReadColor(int materialIndex, std::optional<Rgba>& out);
    /// The accessor's elements in their buffer: where the first starts and how far apart they lie.
    bool Locate(int accessorIndex, size_t elementBytes, const unsigned char*& first, size_t& stride);
    GltfModel::Part& PartFor(int nodeIndex, int materialIndex);
    bool Fail(std::string path, std::string message);

    const tinygltf::Model& _model;
    LoadError& _error;
    std::vector<GltfModel::Part> _parts;
    /// Per node being read: its parts by material index.
    std::map<int, size_t> _nodeParts;
    size_t _triangles = 0;
};

} // namespace hh
