#pragma once

#include <functional>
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

/// The first thing wrong with a document that reads as JSON, found by the reader of one kind of file.
struct JsonProblem
{
    /// JSON pointer of the value it is about ("" for the document as a whole).
    std::string path;
    std::string message;
};

/// Checks a document and fills what it reads; answers its first problem, or nothing when all is well.
using JsonCheck = std::function<std::optional<JsonProblem>(const nlohmann::json& root)>;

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

/// The one way every file's errors read (levels, templates, the animation asset, scripts, replays, settings):
/// "file:line: sentence" for bad syntax, "file: /json/path: sentence" for a value, "file: sentence" for the
/// document as a whole.
std::string Describe(const std::string& file, const JsonReadError& error);
std::string Describe(const std::string& file, const JsonProblem& problem);

/// Parses `text` (from `file`) and runs `check` on the document: "" when both pass, else the error as
/// `Describe` words it. The checked reading every settings file, script and replay goes through.
std::string ParseChecked(std::string_view text, const std::string& file, const JsonCheck& check);

/// `ReadFile` (at most `maxBytes`) and `check` as `ParseChecked` does.
std::string ReadChecked(const std::string& file, size_t maxBytes, const JsonCheck& check);

} // namespace JsonReader

} // namespace hh
