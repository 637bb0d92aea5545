#include "Engine/Core/StringHash.h"

#include <gtest/gtest.h>
#include <string>

namespace hh
{
namespace
{

// Usable where only constants are allowed.
static_assert(StringHash("") == 0x811c9dc5u);
static_assert(StringHash("a") == 0xe40c292cu);
static_assert(StringHash("foobar") == 0xbf9cf968u);
static_assert(StringHash("Climb.Brace Idle") == 0x97ecb793u);

TEST(StringHash, RunTimeTextGivesTheCompileTimeHash)
{
    constexpr std::uint32_t atCompileTime = StringHash("Climb.Brace Idle");
    const std::string atRunTime = std::string("Climb.") + "Brace Idle";
    EXPECT_EQ(StringHash(atRunTime), atCompileTime);
}

TEST(StringHash, BytesAboveAsciiAreHashedAsUnsigned)
{
    // FNV-1a of the single byte 0xFF; a signed char would fold -1 into the hash instead.
    EXPECT_EQ(StringHash("\xff"), 0x7a0b824eu);
}

TEST(StringHash, NearNamesDiffer)
{
    EXPECT_NE(StringHash("Speed"), StringHash("speed"));
    EXPECT_NE(StringHash("Climb.Hop Left"), StringHash("Climb.Hop Right"));
    EXPECT_NE(StringHash("LeftHand"), StringHash("RightHand"));
}

} // namespace
} // namespace hh
