#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace hh
{

/// Why a JSON text could not be read, where a person editing the file looks for it.
struct JsonReadError
{
    /// JSON pointer of the value the error is about ("" when it is about the text as a whole).
    std::string path;
    /// Line of a syntax error (1-based), 0 otherwise.
    int line = 0;
    std::string message;
};

/// A document, or why there is none.
struct JsonReadResult
{
    std::shared_ptr<const nlohmann::json> root;
    std::optional<JsonReadError> error;
};

/// Reads JSON the one way every file of the game is read (levels, templates, the animation asset, input
/// scripts), so that each refuses the same faults with the same words: bad syntax (with its line), a key
/// given twice in one object (the second value would silently win), a number no double holds, a NUL byte
/// (text behind it would be ignored), nesting deeper than any of our files needs. Comments are allowed.
/// Nothing here throws; the time taken grows linearly with the text.
namespace JsonReader
{

/// Far deeper than any of our files nest; past it a damaged or hostile file would exhaust the stack of the
/// readers that walk the document.
constexpr int MaxNestingDepth = 100;

JsonReadResult Parse(std::string_view text);

/// `TextFile::Read` (at most `maxBytes`, the limit of the file's kind) then `Parse`; "cannot read the file:
/// <why>" when it cannot be read.
JsonReadResult ReadFile(const std::string& file, size_t maxBytes);

} // namespace JsonReader

} // namespace hh
