#include "Engine/Core/JsonSyntax.h"

#include <gtest/gtest.h>

namespace hh
{
namespace
{

TEST(JsonSyntax, LineOfByteCountsTheLineOfTheLastCharacterRead)
{
    const std::string_view text = "{\n  \"a\": 1\n  \"b\": 2\n}";
    EXPECT_EQ(JsonSyntax::LineOfByte(text, 0), 1);
    EXPECT_EQ(JsonSyntax::LineOfByte(text, 1), 1);
    // Byte 14, counted from 1, is the quote that opens "b" on the third line.
    EXPECT_EQ(JsonSyntax::LineOfByte(text, 14), 3);
    // A position past the end (the parser's end of input) stays on the last line.
    EXPECT_EQ(JsonSyntax::LineOfByte(text, 1000), 4);
}

TEST(JsonSyntax, ExplanationDropsTheParsersPrefixOnly)
{
    EXPECT_EQ(JsonSyntax::Explanation("[json.exception.parse_error.101] parse error at line 3, column 5: "
                                      "syntax error while parsing object - unexpected '}'"),
              "syntax error while parsing object - unexpected '}'");
    EXPECT_EQ(JsonSyntax::Explanation("no position in this text"), "no position in this text");
}

} // namespace
} // namespace hh
