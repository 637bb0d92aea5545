#pragma once

#include "Engine/Animation/AnimationAsset.h"
#include "Engine/Core/JsonReader.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hh
{

/// One thing wrong with an animation asset: the file, where in it (a JSON pointer such as
/// "/layers/0/states/3/exit/to", empty for the file as a whole) and a sentence saying what is wrong.
struct AnimationAssetError
{
    std::string file;
    std::string path;
    /// Line of a syntax error (1-based), 0 otherwise.
    int line = 0;
    std::string message;

    /// "file:line: message" for bad syntax, "file: path: message" otherwise (the path left out when empty),
    /// as every file's errors read (`JsonReader::Describe`).
    std::string ToString() const;
};

/// The asset, or every error found in the file (and no asset).
struct AnimationAssetLoadResult
{
    std::shared_ptr<const AnimationAsset> asset;
    std::vector<AnimationAssetError> errors;

    bool IsOk() const { return asset != nullptr; }
};

/// Reads the JSON animation asset format described in docs/animation.md. Loading never throws: bad JSON,
/// unknown fields, wrong value types, values out of range and names that refer to nothing are reported
/// with their place in the file.
class AnimationAssetLoader
{
public:
    static AnimationAssetLoadResult LoadFile(const std::string& path);
    static AnimationAssetLoadResult LoadText(std::string_view text, const std::string& sourceName);
    /// Reads a document that `JsonReader` has read (or the error it gave).
    static AnimationAssetLoadResult LoadDocument(const JsonReadResult& document,
                                                 const std::string& sourceName);
    /// LoadFile, remembered per path for the life of the process so that every character shares one asset.
    /// Failed loads are not remembered.
    static AnimationAssetLoadResult LoadShared(const std::string& path);
};

} // namespace hh
