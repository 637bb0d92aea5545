#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// What a person editing a JSON file needs from the parser's syntax error: the line it is on and the
/// explanation without the parser's own prefix. Shared by every reader of JSON files (levels, input scripts),
/// so that they all name a syntax error the same way.
namespace hh::JsonSyntax
{

/// The line (1-based) of the parser's error position in text; `byte` counts from 1 and points at the last
/// character the parser read, as nlohmann-json's parse_error::byte does.
int LineOfByte(std::string_view text, size_t byte);

/// The parser's explanation with its prefix ("[json.exception…] parse error at line 3, column 5: ") cut off;
/// the whole text when it has no such prefix.
std::string Explanation(std::string_view what);

/// A JSON pointer segment for a key ("/" and "~" escaped): "/" + key.
std::string PointerSegment(std::string_view key);

} // namespace hh::JsonSyntax
