#pragma once

// Internal to the level loader: JSON text to a document, with the errors a
// person editing the file needs (the line of a syntax error, a key given twice).

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace hh
{

struct JsonParseError
{
    /// JSON pointer of the value the error is about ("" for a syntax error).
    std::string path;
    /// Line of a syntax error (1-based), 0 otherwise.
    int line = 0;
    std::string message;
};

struct JsonDocument
{
    std::shared_ptr<const nlohmann::json> root;
    std::optional<JsonParseError> error;

    /// Parses text; comments are allowed. A key that appears twice in one object is an error, as the
    /// second value would silently win.
    static JsonDocument Parse(std::string_view text);
};

/// A JSON pointer segment for a key ("/" and "~" escaped).
std::string JsonPointerSegment(std::string_view key);

/// "a string", "a number", "a list", "an object", "a true/false value", "null".
std::string JsonKindName(const nlohmann::json& value);

} // namespace hh
