/*
 * Runs ParseDecimal over a table of texts and compares each result with the number or the refusal
 * expected.
 */
#include "Engine/Core/NumberText.h"

#include <gtest/gtest.h>

namespace hh
{
namespace
{

struct DecimalCase
{
    const char* text;
    // Empty when the text must be refused.
    std::optional<double> expected;
};

TEST(NumberText, ReadsWholeDecimalNumbersAndRefusesEverythingElse)
{
    // 1e999 is well formed but too large for a double, and "1 " starts with a valid number; both
    // are refused outright.
    const DecimalCase cases[] = {
        {"0.016", 0.016},       {"-2", -2.0},
        {"1e-3", 0.001},        {"60", 60.0},
        {"", std::nullopt},     {" 1", std::nullopt},
        {"1 ", std::nullopt},   {"+1", std::nullopt},
        {"0x10", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt},  {"1e999", std::nullopt},
        {"-", std::nullopt},    {"1.2.3", std::nullopt},
        {"1e", std::nullopt},
    };
    for (const DecimalCase& c : cases)
    {
        EXPECT_EQ(ParseDecimal(c.text), c.expected) << '"' << c.text << '"';
    }
}

} // namespace
} // namespace hh
