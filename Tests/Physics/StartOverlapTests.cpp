/*
 * Checks what capsule queries report when they begin already overlapping a collider. One test
 * places probes by hand inside a standing capsule above a floor. The other draws 400 random sphere
 * and capsule placements and compares the engine's answer with a distance sampled here. The random
 * source and the distance helpers feed only that second test, so its expected results do not rest
 * on the physics world's own overlap code.
 */
#include "PhysicsFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace hh;

namespace
{

class CharacterProbes : public PhysicsFixture
{
};

// The walking character's ground probe starts inside its own capsule, on the capsule's core: the all-hits
// cast reports the capsule at distance 0 and goes on to the floor; the first-hit cast skips the capsule.
TEST_F(CharacterProbes, AProbeStartedOnTheCoreOfACapsuleSeesItAsAStartOverlap)
{
    BoxCollider& floor = Box({0, -0.5f, 0}, {20, 1, 20});
    GameObject& character = Object("Character", {0, 0, 0});
    auto& body = character.AddComponent<CapsuleCollider>();
    // Half the height less the radius is 0.9 - 0.28 = 0.62, so the core runs from y = 0.28 to y =
    // 1.52 about the centre at 0.9. The probes below lie on that segment or, in the last case,
    // cross it.
    body.SetRadius(0.28f);
    body.SetHeight(1.8f);
    body.SetCenter({0, 0.9f, 0});
    struct Case
    {
        std::string name;
        Vec3 point1;
        Vec3 point2;
    };
    const std::vector<Case> cases = {
        {"sphere on the core", {0, 1, 0}, {0, 1, 0}},
        {"sphere near the core's lower end", {0, 0.4f, 0}, {0, 0.4f, 0}},
        {"capsule along the core", {0, 0.8f, 0}, {0, 1.2f, 0}},
        {"capsule across the core", {-0.2f, 1, 0}, {0.2f, 1, 0}},
    };
    for (const Case& c : cases)
    {
        std::vector<CastHit> hits;
        const float radius = 0.28f;
        ASSERT_EQ(World().CapsuleCastAll(c.point1, c.point2, radius, Vec3::Down(), hits, 1.14f), 2) << c.name;
        EXPECT_EQ(hits[0].collider.Get(), &body) << c.name;
        EXPECT_EQ(hits[0].distance, 0.0f) << c.name;
        EXPECT_EQ(hits[1].collider.Get(), &floor) << c.name;
        // The floor's top is at y = 0, so the lower end point decides the travel: the sphere at y
        // = 0.4 goes 0.4 - 0.28 = 0.12 m, the capsule from 0.8 to 1.2 goes 0.52 m.
        EXPECT_NEAR(hits[1].distance, std::min(c.point1.y, c.point2.y) - radius, 2e-3f) << c.name;
        CastHit first;
        ASSERT_TRUE(World().CapsuleCast(c.point1, c.point2, radius, Vec3::Down(), first, 1.14f)) << c.name;
        EXPECT_EQ(first.collider.Get(), &floor) << c.name;
        // No probe touches the floor at its start, so a true answer can come only from the
        // character's capsule.
        EXPECT_TRUE(World().CheckCapsule(c.point1, c.point2, radius, PhysicsLayerMask::Of({0}))) << c.name;
    }
}

/// Deterministic pseudo-random numbers in [low, high).
class Numbers
{
public:
    float Next(float low, float high)
    {
        // The unsigned state wraps modulo 2^32, so the sequence repeats exactly on each run. The
        // low eight bits, the least random in such a generator, are dropped; the other 24 fit a
        // float exactly.
        _state = _state * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<float>(_state >> 8) / static_cast<float>(1u << 24);
    }
    // Braces evaluate their elements from left to right, so x, y and z take successive draws. In a
    // parenthesised call the order would be up to the compiler, and the cases could differ between
    // platforms.
    Vec3 NextVec(float low, float high) { return {Next(low, high), Next(low, high), Next(low, high)}; }

private:
    uint32_t _state = 2024u;
};

/// The distance from a segment to a convex shape, by sampling the segment densely: good to a quarter of
/// the sample spacing, which is what the cases below leave between their gap and the boundary.
template <class PointDistance>
float SampledDistance(const Vec3& a, const Vec3& b, const PointDistance& distanceTo)
{
    // The longest segment used below is 1.5 * sqrt(3), about 2.6 m, so samples lie about 0.65 mm
    // apart, well inside the 2 mm margin left around touching.
    constexpr int Samples = 4000;
    float best = distanceTo(a);
    for (int i = 1; i <= Samples; ++i)
    {
        best = std::min(best, distanceTo(Vec3::LerpUnclamped(a, b, static_cast<float>(i) / Samples)));
    }
    return best;
}

float PointSegmentDistance(const Vec3& p, const Vec3& a, const Vec3& b)
{
    const Vec3 ab = b - a;
    // When a and b coincide, t is 0 instead of 0 / 0 and the result is the distance to a. Capsules
    // too short to have a straight part rely on this.
    const float t =
        ab.SqrLength() > 0.0f ? std::clamp(Vec3::Dot(p - a, ab) / ab.SqrLength(), 0.0f, 1.0f) : 0.0f;
    return Vec3::Distance(p, a + ab * t);
}

class StartOverlapsAtRandom : public PhysicsFixture
{
};

// Spheres and capsules placed at random around turned boxes and capsules overlap them exactly when the
// independently measured distance says so; cases within 2 mm of touching are left out.
TEST_F(StartOverlapsAtRandom, OverlapsAgreeWithTheMeasuredDistance)
{
    const Vec3 boxCentre(0, 0, 0);
    // The targets stand 50 m apart and probes stay within about 3.1 m of their own target on each
    // axis, so a query can meet at most one collider.
    const Vec3 capsuleCentre(50, 0, 0);
    BoxCollider& box = Box(boxCentre, {1, 1, 1});
    CapsuleCollider& capsule = Capsule(capsuleCentre, 0.5f, 2.0f);
    Numbers numbers;
    int inside = 0;
    int outside = 0;
    for (int i = 0; i < 400; ++i)
    {
        const bool againstBox = i % 2 == 0;
        const Vec3 centre = againstBox ? boxCentre : capsuleCentre;
        const Quat turn = Quat::Euler(numbers.NextVec(-180.0f, 180.0f));
        const Vec3 size = numbers.NextVec(0.2f, 3.0f);
        const float capsuleRadius = numbers.Next(0.1f, 0.8f);
        const float capsuleHeight = numbers.Next(0.2f, 3.0f);
        const Vec3 point1 = centre + numbers.NextVec(-1.6f, 1.6f);
        // With the choice of target above, i % 4 picks the pairing: 0 is a sphere at the box, 1 a
        // sphere at the capsule, 2 a capsule at the box, 3 a capsule at the capsule.
        const Vec3 point2 = i % 4 < 2 ? point1 : point1 + numbers.NextVec(-1.5f, 1.5f);
        const float radius = numbers.Next(0.05f, 0.6f);
        float distance = 0.0f;
        if (againstBox)
        {
            box.Node().SetRotation(turn);
            box.SetSize(size);
            distance = SampledDistance(point1, point2,
                                       [&](const Vec3& p)
                                       {
                                           // Undoing the turn brings the point into the box's own
                                           // axes, where clamping gives the nearest point of the
                                           // box. A point inside clamps to itself and measures 0,
                                           // which is below any radius drawn.
                                           const Vec3 local = turn.Inverse() * (p - centre);
                                           const Vec3 half = size * 0.5f;
                                           const Vec3 clamped(std::clamp(local.x, -half.x, half.x),
                                                              std::clamp(local.y, -half.y, half.y),
                                                              std::clamp(local.z, -half.z, half.z));
                                           return Vec3::Distance(local, clamped);
                                       });
        }
        else
        {
            capsule.Node().SetRotation(turn);
            capsule.SetRadius(capsuleRadius);
            capsule.SetHeight(capsuleHeight);
            // A height below twice the radius leaves no straight part: height 0.2 with radius 0.8
            // gives 0.1 - 0.8, raised to 0, so both ends fall on the centre.
            const float halfSegment = std::max(0.0f, capsuleHeight * 0.5f - capsuleRadius);
            const Vec3 end1 = capsule.Node().TransformPoint({0, -halfSegment, 0});
            const Vec3 end2 = capsule.Node().TransformPoint({0, halfSegment, 0});
            distance = SampledDistance(point1, point2,
                                       [&](const Vec3& p) { return PointSegmentDistance(p, end1, end2); }) -
                       capsuleRadius;
        }
        if (std::fabs(distance - radius) < 2e-3f)
        {
            continue;
        }
        const bool expected = distance < radius;
        const std::string what =
            "case " + std::to_string(i) + (againstBox ? " against the box" : " against the capsule");
        EXPECT_EQ(World().CheckCapsule(point1, point2, radius), expected) << what;
        std::vector<CastHit> hits;
        // A zero direction reduces the cast to a test of the starting position, so it must agree
        // with CheckCapsule.
        EXPECT_EQ(World().CapsuleCastAll(point1, point2, radius, Vec3::Zero(), hits), expected ? 1 : 0)
            << what;
        ++(expected ? inside : outside);
    }
    EXPECT_GT(inside, 50) << "the cases cover overlaps";
    EXPECT_GT(outside, 50) << "and misses";
}

} // namespace
