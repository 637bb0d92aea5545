/*
 * Compares vectors and rotations within a tolerance and returns a gtest assertion result, so a
 * test wraps the call in EXPECT_TRUE and a failure prints both values in full.
 */
#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec2.h"
#include "Engine/Core/Vec3.h"

#include <gtest/gtest.h>

// Tolerant comparisons of the core value types, reporting the whole value on failure.
namespace hh::test
{

// The tolerance bounds the straight-line distance, not each component: being off by 1e-5 in both x
// and y is a distance of about 1.41e-5 and fails with the default.
inline testing::AssertionResult Near(const Vec3& actual, const Vec3& expected, float tolerance = 1e-5f)
{
    // The limit is inclusive, and a NaN distance compares false and so counts as a failure.
    if (Vec3::Distance(actual, expected) <= tolerance)
    {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

inline testing::AssertionResult Near(Vec2 actual, Vec2 expected, float tolerance = 1e-5f)
{
    if (Vec2::Distance(actual, expected) <= tolerance)
    {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x << ", " << expected.y << ")";
}

/// Same rotation (q and -q are the same rotation), within toleranceDegrees.
inline testing::AssertionResult SameRotation(const Quat& actual, const Quat& expected,
                                             float toleranceDegrees = 0.01f)
{
    // Kept in a variable because the failure message reports it too.
    const float angle = Quat::Angle(actual, expected);
    if (angle <= toleranceDegrees)
    {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "rotations differ by " << angle << " degrees: (" << actual.x << ", " << actual.y << ", "
           << actual.z << ", " << actual.w << ") vs (" << expected.x << ", " << expected.y << ", "
           << expected.z << ", " << expected.w << ")";
}

} // namespace hh::test
