/*
 * Turns a parser's byte offset, message and key into the parts of a readable error report, without
 * keeping any state.
 */
#include "Engine/Core/JsonSyntax.h"

#include <algorithm>

namespace hh::JsonSyntax
{

int LineOfByte(std::string_view text, size_t byte)
{
    const size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    return 1 +
           static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

std::string Explanation(std::string_view what)
{
    const size_t column = what.find("column");
    const size_t colon = column == std::string_view::npos ? std::string_view::npos : what.find(": ", column);
    return std::string(colon == std::string_view::npos ? what : what.substr(colon + 2));
}

std::string PointerSegment(std::string_view key)
{
    std::string segment = "/";
    for (const char c : key)
    {
        // One pass never escapes its own output: "a/b~" gives "/a~1b~0".
        if (c == '~')
        {
            segment += "~0";
        }
        else if (c == '/')
        {
            segment += "~1";
        }
        else
        {
            segment += c;
        }
    }
    return segment;
}

} // namespace hh::JsonSyntax
