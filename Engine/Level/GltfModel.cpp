/*
 * Loads a glTF model file, text or binary, into the parts that a `GltfModel` holds. `Load` reads
 * the bytes, `Parse` hands them to tinygltf, `IsVersion2` checks the format and `GltfSceneReader`
 * fills the parts; the first step to fail stops the load and leaves its reason in the `LoadError`.
 * While parsing, tinygltf reaches other files only through the callbacks here, which keep to the
 * model's folder and leave the cause of a failure in a shared `FileAccess`. Two small queries, on
 * node names and triangle counts, complete it.
 */
#include "Engine/Level/GltfModel.h"

#include "Engine/Core/TextFile.h"
#include "Engine/Level/GltfLibrary.h"
#include "Engine/Level/GltfSceneReader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace hh
{
namespace
{

namespace fs = std::filesystem;

/// What the file callbacks may reach (the model's folder and below it) and why the last read failed.
struct FileAccess
{
    fs::path folder;
    // Stays empty until a callback fails; `Parse` takes a filled one as the sign that a file, not
    // the glTF itself, was the problem.
    std::string failedFile;
    std::string reason;
};

/// A buffer's uri comes from the file: one that climbs out of the model's folder is refused, so that a model
/// cannot make the game read whatever lies elsewhere on the disk.
bool IsInFolder(const fs::path& folder, const std::string& file)
{
    // Both paths are normalised first, so ".." parts inside them count. With the folder "levels",
    // "levels/a/../../x.bin" becomes "../x.bin" and is refused, while "levels/bin/x.bin" becomes
    // "bin/x.bin" and passes. An empty result means that no relative path exists, and is refused
    // too.
    const fs::path relative = fs::path(file).lexically_normal().lexically_relative(folder.lexically_normal());
    return !relative.empty() && *relative.begin() != "..";
}

bool FileExists(const std::string& file, void* user)
{
    auto& access = *static_cast<FileAccess*>(user);
    if (!IsInFolder(access.folder, file))
    {
        access.failedFile = file;
        access.reason = "it lies outside the model's folder";
        return false;
    }
    // With an error code the check returns false on a file system error instead of throwing
    // through tinygltf.
    std::error_code error;
    if (!fs::is_regular_file(file, error))
    {
        access.failedFile = file;
        access.reason = "it does not exist";
        return false;
    }
    return true;
}

// The path is used as written; nothing such as "~" or a variable is expanded.
std::string ExpandFilePath(const std::string& file, void*)
{
    return file;
}

bool ReadWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& file, void* user)
{
    auto& access = *static_cast<FileAccess*>(user);
    std::string reason;
    // Checks the folder itself rather than counting on an earlier `FileExists`. When the folder
    // check fails nothing is read and `reason` stays empty, which is how the message below tells
    // the two cases apart. The size limit holds for each buffer file.
    const std::optional<std::string> bytes = IsInFolder(access.folder, file)
                                                 ? TextFile::Read(file, reason, GltfModel::MaxFileBytes)
                                                 : std::nullopt;
    if (!bytes)
    {
        access.failedFile = file;
        access.reason = reason.empty() ? "it lies outside the model's folder" : reason;
        if (err != nullptr)
        {
            *err += access.reason;
        }
        return false;
    }
    out->assign(bytes->begin(), bytes->end());
    return true;
}

// Loading needs no writes, so each request to write fails.
bool RefuseWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*)
{
    return false;
}

/// Textures are not drawn: an image is taken as it is, undecoded.
bool KeepImageUndecoded(tinygltf::Image*, const int, std::string*, std::string*, int, int,
                        const unsigned char*, int, void*)
{
    return true;
}

/// tinygltf's messages end in newlines and may hold several lines; a level error is one line.
std::string OneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ')
    {
        text.pop_back();
    }
    return text;
}

// White space before the brace is allowed; an empty or blank file is not JSON.
bool StartsAsJson(const std::string& bytes)
{
    const auto first = std::find_if(bytes.begin(), bytes.end(),
                                    [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
    return first != bytes.end() && *first == '{';
}

bool Parse(const std::string& bytes, const std::string& file, tinygltf::Model& model, LoadError& error)
{
    // The format is chosen by the content, not by the file's extension.
    const bool isBinary = bytes.size() >= 4 && bytes.compare(0, 4, "glTF") == 0;
    if (!isBinary && !StartsAsJson(bytes))
    {
        error.message =
            "not a glTF file: it neither starts with \"glTF\" (binary) nor is a JSON object (text)";
        return false;
    }
    FileAccess access;
    access.folder = fs::path(file).parent_path();
    // A bare name such as "model.glb" has no parent path; "." gives the folder check and tinygltf
    // a real folder to work from.
    if (access.folder.empty())
    {
        access.folder = ".";
    }
    tinygltf::TinyGLTF gltf;
    // tinygltf keeps the address of `access`, which therefore has to live until parsing is done.
    gltf.SetFsCallbacks({&FileExists, &ExpandFilePath, &ReadWholeFile, &RefuseWrite, &access});
    gltf.SetImageLoader(&KeepImageUndecoded, nullptr);
    std::string parseError;
    std::string warning;
    const std::string folder = access.folder.string();
    const bool parsed = isBinary
                            ? gltf.LoadBinaryFromMemory(&model, &parseError, &warning,
                                                        reinterpret_cast<const unsigned char*>(bytes.data()),
                                                        static_cast<unsigned int>(bytes.size()), folder)
                            : gltf.LoadASCIIFromString(&model, &parseError, &warning, bytes.data(),
                                                       static_cast<unsigned int>(bytes.size()), folder);
    if (parsed)
    {
        return true;
    }
    // A recorded file failure is preferred to the parser's own text because it names the file and
    // the cause. If two buffers were read and the third failed, the path is "/buffers/2".
    if (!access.failedFile.empty())
    {
        // Buffers are read in order, so the one that failed comes after those already read.
        error.path = "/buffers/" + std::to_string(model.buffers.size());
        error.message = "cannot read the buffer file " +
                        fs::path(access.failedFile).lexically_normal().string() + ": " + access.reason;
        return false;
    }
    error.message = "not a usable glTF file: " + OneLine(parseError);
    return false;
}

bool IsVersion2(const tinygltf::Model& model, LoadError& error)
{
    // Tests the start only: "2.0" and "2.1" pass, while "1.0", "20" and an empty version do not.
    if (model.asset.version.rfind("2.", 0) == 0)
    {
        return true;
    }
    error.path = "/asset/version";
    error.message = "the file is glTF \"" + model.asset.version + "\"; levels take glTF 2.0";
    return false;
}

} // namespace

std::optional<GltfModel> GltfModel::Load(const std::string& file, LoadError& error)
{
    // Starts with the file name and no message, so that the later steps only add what they know.
    error = LoadError{file, "", 0, ""};
    std::string reason;
    const std::optional<std::string> bytes = TextFile::Read(file, reason, MaxFileBytes);
    if (!bytes)
    {
        error.message = "cannot read the model: " + reason;
        return std::nullopt;
    }
    tinygltf::Model model;
    if (!Parse(*bytes, file, model, error) || !IsVersion2(model, error))
    {
        return std::nullopt;
    }
    GltfModel result;
    if (!GltfSceneReader(model, error).Read(result._parts))
    {
        return std::nullopt;
    }
    return result;
}

bool GltfModel::MarksLedge(std::string_view nodeName)
{
    // Blender names a copy "Name.001": the number does not hide the suffix.
    const size_t dot = nodeName.find_last_of('.');
    // Only a dot followed by nothing but digits is cut: "Name.001" becomes "Name", while "Name.a1"
    // and "Name." stay whole.
    if (dot != std::string_view::npos && dot + 1 < nodeName.size() &&
        std::all_of(nodeName.begin() + static_cast<std::ptrdiff_t>(dot + 1), nodeName.end(),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
    {
        nodeName = nodeName.substr(0, dot);
    }
    // Without this the subtraction below would wrap around for a name shorter than the suffix.
    if (nodeName.size() < LedgeSuffix.size())
    {
        return false;
    }
    const std::string_view end = nodeName.substr(nodeName.size() - LedgeSuffix.size());
    return std::equal(end.begin(), end.end(), LedgeSuffix.begin(),
                      [](char a, char b) {
                          // Only the node's letter is lowered, so `LedgeSuffix` itself must be in
                          // lower case for a match.
                          return std::tolower(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
                      });
}

// Three indices make one triangle, so vertices shared between triangles do not affect the count.
size_t GltfModel::TriangleCount() const
{
    size_t count = 0;
    for (const Part& part : _parts)
    {
        count += part.indices.size() / 3;
    }
    return count;
}

} // namespace hh
