#include "Engine/Core/Random.h"

#include "Engine/Core/MathUtil.h"

#include <algorithm>
#include <random>

namespace hh
{
namespace
{

constexpr std::uint64_t Multiplier = 6364136223846793005ull;
constexpr std::uint64_t Increment = 1442695040888963407ull;

} // namespace

void Random::SetSeed(std::uint64_t seed)
{
    // The seeding sequence of the PCG reference: it spreads small seeds such as 0, 1, 2 far apart.
    _state = 0;
    NextUInt();
    _state += seed;
    NextUInt();
}

std::uint32_t Random::NextUInt()
{
    const std::uint64_t old = _state;
    _state = old * Multiplier + Increment;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

int Random::Range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive)
    {
        return minInclusive;
    }
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejecting the lowest 2^32 mod span values leaves a multiple of span outcomes, so none is favoured.
    const std::uint32_t threshold = (0u - span) % span;
    std::uint32_t bits = NextUInt();
    while (bits < threshold)
    {
        bits = NextUInt();
    }
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + bits % span);
}

float Random::Value01()
{
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 makes both 0 and 1 reachable.
    return static_cast<float>(NextUInt() >> 8u) / 16777215.0f;
}

float Random::Range(float min, float max)
{
    const float value = min + (max - min) * Value01();
    return MathUtil::Clamp(value, std::min(min, max), std::max(min, max));
}

Vec2 Random::InsideUnitCircle()
{
    // Rejection from the enclosing square needs no trigonometry, whose last bits differ between libraries.
    while (true)
    {
        const Vec2 point{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (point.SqrLength() <= 1.0f)
        {
            return point;
        }
    }
}

std::uint64_t Random::LaunchSeed()
{
    std::random_device entropy;
    return (static_cast<std::uint64_t>(entropy()) << 32) | entropy();
}

Random& Random::Shared()
{
    static Random shared;
    return shared;
}

} // namespace hh
