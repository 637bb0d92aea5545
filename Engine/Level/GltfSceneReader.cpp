/*
 * Turns a parsed glTF model into triangle parts in the engine's frame by walking one scene's node
 * tree depth first. Each node's world matrix is its parent's times its own, and each primitive of
 * its mesh passes through positions, indices and colour into a part that the node's primitives of
 * the same material share. Indices and byte ranges are checked before the data they lead to is
 * touched; the first fault fills the error and travels back up as false. Parts gather in a member
 * and reach the caller only when the whole walk succeeds. The triangle total is not reset, so a
 * second read would count on from the first.
 */
#include "Engine/Level/GltfSceneReader.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace hh
{
namespace
{

using Matrix = GltfSceneReader::Matrix;

/// A node hierarchy deeper than this is a node listed among its own descendants.
constexpr int MaxNodeDepth = 64;
/// The same bound as an object's position in a level file.
constexpr double MaxCoordinate = 100000.0;

// The parent matrix of a scene's root nodes, which leaves their world matrix equal to their own.
constexpr Matrix Identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The product applies `b` first and `a` second, so a parent belongs on the left. Element (row,
// column) lies at column * 4 + row. With `a` moving x by 5 and `b` moving it by 2, element 12 is 1
// * 2 + 5 * 1 = 7.
Matrix Multiply(const Matrix& a, const Matrix& b)
{
    Matrix product{};
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 4; ++row)
        {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
            {
                sum += a[static_cast<size_t>(k * 4 + row)] * b[static_cast<size_t>(column * 4 + k)];
            }
            product[static_cast<size_t>(column * 4 + row)] = sum;
        }
    }
    return product;
}

/// Translation × rotation × scale, as glTF composes a node's TRS.
Matrix FromTrs(const tinygltf::Node& node)
{
    // A property the file leaves out arrives as an empty vector, so any unexpected size falls back
    // to the glTF default: no translation, no rotation (0, 0, 0, 1) and a scale of 1.
    const std::vector<double>& t = node.translation;
    const std::vector<double>& r = node.rotation;
    const std::vector<double>& s = node.scale;
    const double x = r.size() == 4 ? r[0] : 0.0;
    const double y = r.size() == 4 ? r[1] : 0.0;
    const double z = r.size() == 4 ? r[2] : 0.0;
    const double w = r.size() == 4 ? r[3] : 1.0;
    const double sx = s.size() == 3 ? s[0] : 1.0;
    const double sy = s.size() == 3 ? s[1] : 1.0;
    const double sz = s.size() == 3 ? s[2] : 1.0;
    // Each line of the initialiser is one column: a rotated axis times its scale, then the
    // translation. A quarter turn about z has z = w = 0.7071, so the first column is (1 - 2 * 0.5,
    // 2 * 0.5, 0) = (0, 1, 0) and the x axis lands on y. The formulas expect a quaternion of
    // length 1; nothing here normalises it.
    Matrix m = {
        (1 - 2 * (y * y + z * z)) * sx, (2 * (x * y + z * w)) * sx,     (2 * (x * z - y * w)) * sx,     0,
        (2 * (x * y - z * w)) * sy,     (1 - 2 * (x * x + z * z)) * sy, (2 * (y * z + x * w)) * sy,     0,
        (2 * (x * z + y * w)) * sz,     (2 * (y * z - x * w)) * sz,     (1 - 2 * (x * x + y * y)) * sz, 0,
        t.size() == 3 ? t[0] : 0.0,     t.size() == 3 ? t[1] : 0.0,     t.size() == 3 ? t[2] : 0.0,     1};
    return m;
}

// A full matrix takes precedence over the separate translation, rotation and scale. It can be
// copied as it is because glTF and `Matrix` both store columns first.
Matrix LocalMatrix(const tinygltf::Node& node)
{
    if (node.matrix.size() == 16)
    {
        Matrix m{};
        std::copy(node.matrix.begin(), node.matrix.end(), m.begin());
        return m;
    }
    return FromTrs(node);
}

/// The transformed point with the file's z turned into the engine's (see GltfModel), or nothing when it is
/// not a usable position.
std::optional<Vec3> ToEngine(const Matrix& m, const float* p)
{
    double out[3];
    for (int row = 0; row < 3; ++row)
    {
        // The point counts as having a fourth component of 1, which is why elements 12 to 14, the
        // translation, are added without a factor.
        out[row] = m[static_cast<size_t>(row)] * p[0] + m[static_cast<size_t>(4 + row)] * p[1] +
                   m[static_cast<size_t>(8 + row)] * p[2] + m[static_cast<size_t>(12 + row)];
        // Tested in double, before the narrowing to float. A NaN compares false with every bound,
        // so it needs the separate finiteness test. Exactly 100000 still passes.
        if (!std::isfinite(out[row]) || std::abs(out[row]) > MaxCoordinate)
        {
            return std::nullopt;
        }
    }
    // z is negated only after the world transform, because the node matrices are written for the
    // file's frame: a placed point (1, 2, 3) becomes (1, 2, -3).
    return Vec3{static_cast<float>(out[0]), static_cast<float>(out[1]), static_cast<float>(-out[2])};
}

std::string NodePath(int index)
{
    return "/nodes/" + std::to_string(index);
}

std::string AccessorPath(int index)
{
    return "/accessors/" + std::to_string(index);
}

// An absent reference is held as -1, so it fails here just like an index past the end.
template <class T> bool InRange(int index, const std::vector<T>& list)
{
    return index >= 0 && static_cast<size_t>(index) < list.size();
}

// The size of one index, or 0 for a component type that cannot hold indices, which `ReadIndices`
// turns into an error.
size_t IndexBytes(int componentType)
{
    switch (componentType)
    {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return 1;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        return 4;
    default:
        return 0;
    }
}

// Takes 1, 2 or 4 bytes; the caller has already refused 0. The copies through memcpy allow for an
// address that is not aligned for the wider type. Bytes are taken in the machine's own order,
// which agrees with glTF's on a little-endian platform.
uint32_t IndexAt(const unsigned char* at, size_t bytes)
{
    uint32_t value = 0;
    if (bytes == 1)
    {
        return *at;
    }
    if (bytes == 2)
    {
        uint16_t shortValue = 0;
        std::memcpy(&shortValue, at, 2);
        return shortValue;
    }
    std::memcpy(&value, at, 4);
    return value;
}

} // namespace

bool GltfSceneReader::Read(std::vector<GltfModel::Part>& parts)
{
    if (_model.scenes.empty())
    {
        return Fail("/scenes", "the file has no scene to take geometry from");
    }
    // A file need not name a default scene; a missing or out-of-range one falls back to the first
    // scene, which the test above has shown to exist.
    const int sceneIndex = InRange(_model.defaultScene, _model.scenes) ? _model.defaultScene : 0;
    const tinygltf::Scene& scene = _model.scenes[static_cast<size_t>(sceneIndex)];
    for (size_t i = 0; i < scene.nodes.size(); ++i)
    {
        const std::string path = "/scenes/" + std::to_string(sceneIndex) + "/nodes/" + std::to_string(i);
        if (!ReadNode(scene.nodes[i], path, Identity, 0))
        {
            return false;
        }
    }
    // Handed over only at the end, so after a fault the caller's list is as it was.
    parts = std::move(_parts);
    return true;
}

// `path` is the place that refers to the node, not the node itself, so a bad index is reported
// where it is written. No visited nodes are remembered: a node listed under two parents is read
// twice, once with each parent's transform.
bool GltfSceneReader::ReadNode(int index, const std::string& path, const Matrix& parentWorld, int depth)
{
    if (!InRange(index, _model.nodes))
    {
        return Fail(path, "names node " + std::to_string(index) + ", but the file has " +
                              std::to_string(_model.nodes.size()) + " nodes");
    }
    // This is what ends a cycle, which would otherwise recurse until the stack ran out. Roots have
    // depth 0, so depths 0 to 64 pass and 65 fails.
    if (depth > MaxNodeDepth)
    {
        return Fail(NodePath(index), "the nodes are nested more than " + std::to_string(MaxNodeDepth) +
                                         " deep (is a node its own descendant?)");
    }
    const tinygltf::Node& node = _model.nodes[static_cast<size_t>(index)];
    const Matrix world = Multiply(parentWorld, LocalMatrix(node));
    // A negative mesh index marks a node without geometry; its transform still counts for its
    // children below.
    if (node.mesh >= 0 && !ReadMesh(index, world))
    {
        return false;
    }
    for (size_t child = 0; child < node.children.size(); ++child)
    {
        if (!ReadNode(node.children[child], NodePath(index) + "/children/" + std::to_string(child), world,
                      depth + 1))
        {
            return false;
        }
    }
    return true;
}

bool GltfSceneReader::ReadMesh(int nodeIndex, const Matrix& world)
{
    const tinygltf::Node& node = _model.nodes[static_cast<size_t>(nodeIndex)];
    if (!InRange(node.mesh, _model.meshes))
    {
        return Fail(NodePath(nodeIndex) + "/mesh", "names mesh " + std::to_string(node.mesh) +
                                                       ", but the file has " +
                                                       std::to_string(_model.meshes.size()) + " meshes");
    }
    // Parts are shared within one node only, so a second node using the same mesh gets parts of
    // its own. One map is enough because a node's mesh is finished before its children are read.
    _nodeParts.clear();
    const tinygltf::Mesh& mesh = _model.meshes[static_cast<size_t>(node.mesh)];
    for (size_t i = 0; i < mesh.primitives.size(); ++i)
    {
        const tinygltf::Primitive& primitive = mesh.primitives[i];
        const std::string path = "/meshes/" + std::to_string(node.mesh) + "/primitives/" + std::to_string(i);
        // The reference from `PartFor` points into `_parts` and would dangle if that vector grew,
        // so `ReadPrimitive` must not add parts while it holds it.
        if (!ReadPrimitive(path, primitive, world, PartFor(nodeIndex, primitive.material)))
        {
            return false;
        }
    }
    return true;
}

bool GltfSceneReader::ReadPrimitive(const std::string& path, const tinygltf::Primitive& primitive,
                                    const Matrix& world, GltfModel::Part& part)
{
    // -1 stands for a mode that was not given, which in glTF means triangles.
    if (primitive.mode != -1 && primitive.mode != TINYGLTF_MODE_TRIANGLES)
    {
        return Fail(path + "/mode", "draws mode " + std::to_string(primitive.mode) +
                                        "; level geometry takes triangles (mode 4) only");
    }
    const auto position = primitive.attributes.find("POSITION");
    if (position == primitive.attributes.end())
    {
        return Fail(path + "/attributes", "has no POSITION");
    }
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    // The order matters: the indices are checked against the number of positions just read. Both
    // go into local lists, since the file's indices count from the primitive's own first vertex
    // and not from the part's.
    if (!ReadPositions(position->second, path + "/attributes/POSITION", world, vertices) ||
        !ReadIndices(primitive, path, vertices.size(), indices) || !ReadColor(primitive.material, part.color))
    {
        return false;
    }
    // Counted for each use of a mesh: one of 60000 triangles under two nodes makes 120000 and is
    // refused. The count is whole because `ReadIndices` accepts only multiples of three.
    _triangles += indices.size() / 3;
    if (_triangles > GltfModel::MaxTriangles)
    {
        return Fail(path, "the model holds more than " + std::to_string(GltfModel::MaxTriangles) +
                              " triangles, the most a level model may have");
    }
    // Must be taken before the vertices are appended. If the part already holds 4 vertices, the
    // primitive's triangle 0, 1, 2 is stored as 4, 6, 5.
    const int offset = static_cast<int>(part.vertices.size());
    part.vertices.insert(part.vertices.end(), vertices.begin(), vertices.end());
    // Mirroring z turns every triangle over, so each is wound the other way round to face out again.
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        part.indices.insert(part.indices.end(),
                            {offset + indices[i], offset + indices[i + 2], offset + indices[i + 1]});
    }
    return true;
}

bool GltfSceneReader::ReadPositions(int accessorIndex, const std::string& path, const Matrix& world,
                                    std::vector<Vec3>& out)
{
    if (!InRange(accessorIndex, _model.accessors))
    {
        return Fail(path, "names accessor " + std::to_string(accessorIndex) + ", but the file has " +
                              std::to_string(_model.accessors.size()));
    }
    const tinygltf::Accessor& accessor = _model.accessors[static_cast<size_t>(accessorIndex)];
    if (accessor.type != TINYGLTF_TYPE_VEC3 || accessor.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
    {
        return Fail(AccessorPath(accessorIndex), "positions must be three floats each (VEC3 of 5126)");
    }
    // Vertex numbers are stored as int, so this bound keeps the later casts in `ReadIndices`
    // within range.
    if (accessor.count > static_cast<size_t>(std::numeric_limits<int>::max()))
    {
        return Fail(AccessorPath(accessorIndex), "holds more positions than a mesh may have");
    }
    const unsigned char* first = nullptr;
    size_t stride = 0;
    if (!Locate(accessorIndex, 3 * sizeof(float), first, stride))
    {
        return false;
    }
    // Reserved only after `Locate` has matched the count to bytes that are really there, so an
    // absurd count fails before it can ask for memory.
    out.reserve(accessor.count);
    for (size_t i = 0; i < accessor.count; ++i)
    {
        float p[3];
        // Copied because the buffer promises no alignment for float. With no elements `first` is
        // null, but the loop then never runs.
        std::memcpy(p, first + i * stride, sizeof(p));
        // Tested apart from `ToEngine` so that the message blames the stored data; a failure
        // further down is put on the primitive and its nodes' transforms.
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
        {
            return Fail(AccessorPath(accessorIndex), "position " + std::to_string(i) + " is not finite");
        }
        const std::optional<Vec3> placed = ToEngine(world, p);
        if (!placed)
        {
            return Fail(path,
                        "position " + std::to_string(i) + " of accessor " + std::to_string(accessorIndex) +
                            " lands beyond 100000 m (or nowhere) once its nodes' transforms are applied");
        }
        out.push_back(*placed);
    }
    return true;
}

bool GltfSceneReader::ReadIndices(const tinygltf::Primitive& primitive, const std::string& path,
                                  size_t vertexCount, std::vector<int>& out)
{
    const std::string indicesPath = path + "/indices";
    if (primitive.indices < 0)
    {
        // Without indices, each three positions in a row are a triangle.
        for (size_t i = 0; i < vertexCount; ++i)
        {
            out.push_back(static_cast<int>(i));
        }
    }
    else
    {
        if (!InRange(primitive.indices, _model.accessors))
        {
            return Fail(indicesPath, "names accessor " + std::to_string(primitive.indices) +
                                         ", but the file has " + std::to_string(_model.accessors.size()));
        }
        const tinygltf::Accessor& accessor = _model.accessors[static_cast<size_t>(primitive.indices)];
        const size_t bytes = IndexBytes(accessor.componentType);
        if (accessor.type != TINYGLTF_TYPE_SCALAR || bytes == 0)
        {
            return Fail(
                AccessorPath(primitive.indices),
                "indices must be single unsigned bytes, shorts or ints (SCALAR of 5121, 5123 or 5125)");
        }
        const unsigned char* first = nullptr;
        size_t stride = 0;
        if (!Locate(primitive.indices, bytes, first, stride))
        {
            return false;
        }
        out.reserve(accessor.count);
        for (size_t i = 0; i < accessor.count; ++i)
        {
            const uint32_t index = IndexAt(first + i * stride, bytes);
            // Compared while still unsigned, so a large value cannot turn negative in the cast and
            // slip through.
            if (index >= vertexCount)
            {
                return Fail(indicesPath, "index " + std::to_string(i) + " is " + std::to_string(index) +
                                             ", outside the " + std::to_string(vertexCount) + " positions");
            }
            out.push_back(static_cast<int>(index));
        }
    }
    // Covers both branches: 7 corners fail with or without an index list, and only the reported
    // path differs. Zero corners pass and add no triangles.
    if (out.size() % 3 != 0)
    {
        return Fail(primitive.indices < 0 ? path : indicesPath,
                    std::to_string(out.size()) + " corners is not a whole number of triangles");
    }
    return true;
}

bool GltfSceneReader::ReadColor(int materialIndex, std::optional<Rgba>& out)
{
    // No material is not a fault; the part's colour simply stays unset.
    if (materialIndex < 0)
    {
        return true;
    }
    const std::string path = "/materials/" + std::to_string(materialIndex);
    if (!InRange(materialIndex, _model.materials))
    {
        return Fail(path, "is named by a primitive, but the file has " +
                              std::to_string(_model.materials.size()) + " materials");
    }
    const std::vector<double>& factor =
        _model.materials[static_cast<size_t>(materialIndex)].pbrMetallicRoughness.baseColorFactor;
    // White and opaque is glTF's default, kept for every part the factor does not give.
    float rgba[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < factor.size() && i < 4; ++i)
    {
        // Written as a negated range test so that NaN, which fails both comparisons, is refused
        // too.
        if (!(factor[i] >= 0.0 && factor[i] <= 1.0))
        {
            return Fail(path + "/pbrMetallicRoughness/baseColorFactor/" + std::to_string(i),
                        "a colour's parts lie from 0 to 1");
        }
        rgba[i] = static_cast<float>(factor[i]);
    }
    out = Rgba{rgba[0], rgba[1], rgba[2], rgba[3]};
    return true;
}

// Follows accessor, buffer view and buffer in turn, checking each link. The caller must have
// range-checked `accessorIndex`. On success, `elementBytes` bytes can be read at `first + i *
// stride` for each i below the count.
bool GltfSceneReader::Locate(int accessorIndex, size_t elementBytes, const unsigned char*& first,
                             size_t& stride)
{
    const tinygltf::Accessor& accessor = _model.accessors[static_cast<size_t>(accessorIndex)];
    const std::string path = AccessorPath(accessorIndex);
    if (accessor.sparse.isSparse)
    {
        return Fail(path + "/sparse", "sparse accessors are not taken for level geometry");
    }
    if (!InRange(accessor.bufferView, _model.bufferViews))
    {
        return Fail(path + "/bufferView", "names no buffer view of the file");
    }
    const tinygltf::BufferView& view = _model.bufferViews[static_cast<size_t>(accessor.bufferView)];
    const std::string viewPath = "/bufferViews/" + std::to_string(accessor.bufferView);
    if (!InRange(view.buffer, _model.buffers))
    {
        return Fail(viewPath + "/buffer", "names no buffer of the file");
    }
    const size_t bufferBytes = _model.buffers[static_cast<size_t>(view.buffer)].data.size();
    // Subtracting instead of adding keeps huge values from wrapping round. With a 100-byte buffer
    // and offset 60, a length of 50 exceeds the 40 bytes left and fails.
    if (view.byteOffset > bufferBytes || view.byteLength > bufferBytes - view.byteOffset)
    {
        return Fail(viewPath,
                    "reaches past the end of its buffer (" + std::to_string(bufferBytes) + " bytes)");
    }
    // A stride of 0 means tightly packed elements. The test that follows also keeps the stride
    // above zero for the division below.
    stride = view.byteStride != 0 ? view.byteStride : elementBytes;
    if (stride < elementBytes)
    {
        return Fail(viewPath + "/byteStride", "is shorter than one element");
    }
    // Must come before the fit test, where `count - 1` would wrap for an empty accessor.
    if (accessor.count == 0)
    {
        first = nullptr;
        return true;
    }
    // The last element's end, checked step by step so that no product or sum can wrap.
    const size_t room = view.byteLength;
    // Each subtraction relies on the comparison before it. With 100 bytes, offset 4, 12-byte
    // elements and stride 24, (100 - 4 - 12) / 24 = 3, so 4 elements fit: the last spans bytes 76
    // to 88.
    const bool fits = accessor.byteOffset <= room && elementBytes <= room - accessor.byteOffset &&
                      (accessor.count - 1) <= (room - accessor.byteOffset - elementBytes) / stride;
    if (!fits)
    {
        return Fail(path, "its " + std::to_string(accessor.count) +
                              " elements reach past the end of buffer view " +
                              std::to_string(accessor.bufferView));
    }
    first =
        _model.buffers[static_cast<size_t>(view.buffer)].data.data() + view.byteOffset + accessor.byteOffset;
    return true;
}

GltfModel::Part& GltfSceneReader::PartFor(int nodeIndex, int materialIndex)
{
    // The map offers the place a new part would take at the end of `_parts`; if the material is
    // already known, the old place stands. Places are kept instead of pointers because `_parts`
    // moves its elements as it grows.
    const auto [found, added] = _nodeParts.emplace(materialIndex, _parts.size());
    if (added)
    {
        const tinygltf::Node& node = _model.nodes[static_cast<size_t>(nodeIndex)];
        GltfModel::Part part;
        part.name = node.name.empty() ? "node " + std::to_string(nodeIndex) : node.name;
        part.gltfPath = NodePath(nodeIndex);
        // The node's first part keeps the plain path; later ones add their material to tell them
        // apart. A later part without a material reads "(material -1)".
        if (_nodeParts.size() > 1)
        {
            part.gltfPath += " (material " + std::to_string(materialIndex) + ")";
        }
        part.isLedge = GltfModel::MarksLedge(node.name);
        _parts.push_back(std::move(part));
    }
    return _parts[found->second];
}

// The result is false in every case, so that a check can report and return in one statement. The
// error's file name is left as the caller set it.
bool GltfSceneReader::Fail(std::string path, std::string message)
{
    _error.path = std::move(path);
    _error.message = std::move(message);
    return false;
}

} // namespace hh
