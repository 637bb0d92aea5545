#pragma once

#include <cctype>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

// Name generators for parameterised tables, so that ctest and failure messages say what a row checks rather
// than its index.
namespace hh::test
{

/// Names a row after its `name` field. The row type pairs it with a PrintTo that writes the name too, or
/// ctest's listing shows the row's bytes beside it.
struct CaseName
{
    template <class Case> std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        return std::string(info.param.name);
    }
};

/// Words as one test name, each word capitalised and everything but letters and digits left out:
/// "Climb.Hang Climb up" reads "ClimbHangClimbUp".
inline std::string Identifier(std::string_view words)
{
    std::string name;
    bool wordStarts = true;
    for (const char ch : words)
    {
        const auto letter = static_cast<unsigned char>(ch);
        if (!std::isalnum(letter))
        {
            wordStarts = true;
            continue;
        }
        name += wordStarts ? static_cast<char>(std::toupper(letter)) : ch;
        wordStarts = false;
    }
    return name;
}

/// Names a row after its `name` field written as words ("right foot with rotation").
struct CaseNameFromWords
{
    template <class Case> std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        return Identifier(info.param.name);
    }
};

/// Names a row whose parameter is a frame time (seconds) after its rate, as "30fps".
inline std::string FrameTimeName(const testing::TestParamInfo<float>& info)
{
    return std::to_string(static_cast<int>(std::lround(1.0f / info.param))) + "fps";
}

/// Names a row whose parameter is a rate (frames a second), as "30fps".
inline std::string FrameRateName(const testing::TestParamInfo<float>& info)
{
    return std::to_string(static_cast<int>(std::lround(info.param))) + "fps";
}

} // namespace hh::test
