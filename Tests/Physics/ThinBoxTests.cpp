/*
 * Checks that casts neither miss nor misread very thin boxes. The first test sends a ray, a sphere
 * and a capsule squarely at walls from 5 cm down to half a millimetre thick. The second slides
 * random sphere paths sideways until they barely graze a random box, using its own distance
 * routines to know that contact is due. Both switch a box off once done with it, because later
 * boxes share the same world and the old one could otherwise be hit instead.
 */
#include "Engine/Core/Random.h"
#include "PhysicsFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace hh;

namespace
{

enum class Shape
{
    Ray,
    Sphere,
    Capsule
};

const char* NameOf(Shape shape)
{
    switch (shape)
    {
    case Shape::Ray:
        return "ray";
    case Shape::Sphere:
        return "sphere";
    case Shape::Capsule:
        break;
    }
    return "capsule";
}

constexpr float CastRadius = 0.2f;

/// Casts the shape (a capsule stands upright, 0.6 m between its end centres) from origin along direction.
bool Cast(PhysicsWorld& world, Shape shape, const Vec3& origin, const Vec3& direction, CastHit& hit)
{
    switch (shape)
    {
    case Shape::Ray:
        return world.Raycast(origin, direction, hit, 5.0f);
    case Shape::Sphere:
        return world.SphereCast(origin, CastRadius, direction, hit, 5.0f);
    case Shape::Capsule:
        break;
    }
    return world.CapsuleCast(origin - Vec3(0, 0.3f, 0), origin + Vec3(0, 0.3f, 0), CastRadius, direction, hit,
                             5.0f);
}

class ThinBoxes : public PhysicsFixture
{
};

TEST_F(ThinBoxes, CastsOntoAThinWallGetItsFaceNormalAndDistance)
{
    for (const float thickness : {0.05f, 0.01f, 0.005f, 0.001f, 0.0005f})
    {
        for (const float yaw : {0.0f, 30.0f, -60.0f, 90.0f})
        {
            for (const Shape shape : {Shape::Ray, Shape::Sphere, Shape::Capsule})
            {
                const std::string what = std::string(NameOf(shape)) + " onto a " + std::to_string(thickness) +
                                         " m wall turned " + std::to_string(yaw);
                const Quat turn = Quat::Euler(0, yaw, 0);
                BoxCollider& wall = Box({0, 1, 0}, {2, 2, thickness}, turn);
                // The near face looks along the wall's turned -z axis. The cast starts 1 m out
                // from the wall's middle plane at a height of 1.2 m, so even the capsule, spanning
                // 0.7 to 1.7 m, meets the face within its 0 to 2 m height.
                const Vec3 face = turn * Vec3(0, 0, -1);
                CastHit hit;
                ASSERT_TRUE(Cast(World(), shape, Vec3(0, 1.2f, 0) + face, -face, hit)) << what;

                ExpectNear(hit.normal, face, 1e-4f, what);
                const float reach = shape == Shape::Ray ? 0.0f : CastRadius;
                // Half the thickness and the shape's own reach come off the 1 m start: at the 0.05
                // m wall a sphere stops after 1 - 0.025 - 0.2 = 0.775 m, a ray after 0.975 m.
                EXPECT_NEAR(hit.distance, 1.0f - thickness / 2.0f - reach, 2e-3f) << what;
                wall.GetGameObject().SetActive(false);
            }
        }
    }
}

/// The distance from a point to a box of half extents half centred at the origin, in its frame.
float PointToBox(const Vec3& point, const Vec3& half)
{
    // An axis contributes only its excess beyond the half extent, so a point inside the box gives
    // 0.
    const Vec3 outside(std::max(std::fabs(point.x) - half.x, 0.0f),
                       std::max(std::fabs(point.y) - half.y, 0.0f),
                       std::max(std::fabs(point.z) - half.z, 0.0f));
    return outside.Length();
}

/// The least distance from the segment [a, b] to the box (convex along the segment, so a ternary search).
float SegmentToBox(const Vec3& a, const Vec3& b, const Vec3& half)
{
    float low = 0.0f;
    float high = 1.0f;
    for (int step = 0; step < 100; ++step)
    {
        const float left = low + (high - low) / 3.0f;
        const float right = high - (high - low) / 3.0f;
        // Each step drops one outer third. On a tie a minimum lies between left and right, so
        // dropping the lower third loses nothing, even where both points are inside the box at
        // distance 0.
        if (PointToBox(a + (b - a) * left, half) < PointToBox(a + (b - a) * right, half))
        {
            high = right;
        }
        else
        {
            low = left;
        }
    }
    return PointToBox(a + (b - a) * low, half);
}

/// Spheres swept past boxes of every proportion, thin ones among them, at every angle, so that they just
/// graze them (by 10 µm to 3 cm): every such sweep touches the box, and the all-hits form agrees.
TEST_F(ThinBoxes, SphereSweepsThatGrazeABoxNeverMissIt)
{
    Random random(3);
    int sweeps = 0;
    for (int boxIndex = 0; boxIndex < 400; ++boxIndex)
    {
        const Quat turn =
            Quat::Euler(random.Range(-40.0f, 40.0f), random.Range(0.0f, 360.0f), random.Range(-40.0f, 40.0f));
        const Vec3 centre(random.Range(-50.0f, 50.0f), random.Range(0.0f, 20.0f),
                          random.Range(-50.0f, 50.0f));
        // Drawing the exponent evenly spreads the half extents over orders of magnitude, from
        // about 0.3 mm to 2 m, so thin plates and needles are common.
        const auto extent = [&] { return std::pow(10.0f, random.Range(-3.5f, 0.3f)); };
        const Vec3 half(extent(), extent(), extent());
        BoxCollider& box = Box(centre, half * 2.0f, turn);
        for (int pathIndex = 0; pathIndex < 30; ++pathIndex)
        {
            const float radius = random.Range(0.02f, 0.4f);
            const Vec3 direction =
                Vec3(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f))
                    .Normalized();
            const Vec3 aim =
                centre + turn * Vec3(random.Range(-1.0f, 1.0f) * half.x, random.Range(-1.0f, 1.0f) * half.y,
                                     random.Range(-1.0f, 1.0f) * half.z);
            const Vec3 aside =
                Vec3::Cross(direction, Vec3(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), 1.0f))
                    .Normalized();
            const float length = std::pow(10.0f, random.Range(-2.0f, 2.0f));
            const float depth = std::pow(10.0f, random.Range(-5.0f, -1.5f));
            const auto gap = [&](const Vec3& origin)
            {
                return SegmentToBox(turn.Inverse() * (origin - centre),
                                    turn.Inverse() * (origin + direction * length - centre), half);
            };
            // Move the path aside until it only grazes the box.
            float inside = 0.0f;
            // At offset 0 the path's midpoint lies inside the box. At 10 m aside it must be clear,
            // since the box's diagonal is at most about 6.9 m. The wanted offset is therefore
            // bracketed.
            float outside = 10.0f;
            const Vec3 through = aim - direction * (length * 0.5f);
            for (int step = 0; step < 60; ++step)
            {
                // The conditional picks the bound to overwrite: inside while the gap is under
                // radius - depth, outside otherwise. With radius 0.3 and depth 0.01, the bounds
                // close on the offset where the gap is 0.29.
                const float middle = 0.5f * (inside + outside);
                (gap(through + aside * middle) < radius - depth ? inside : outside) = middle;
            }
            const Vec3 origin = through + aside * inside;
            // Paths whose starting sphere overlaps the box or comes within 1 cm of it are dropped,
            // since a start overlap is a different case from a sweep. The second condition drops
            // those where rounding has used up more than half of the intended depth.
            if (PointToBox(turn.Inverse() * (origin - centre), half) < radius + 0.01f ||
                gap(origin) > radius - depth * 0.5f)
            {
                continue;
            }
            ++sweeps;
            CastHit hit;
            ASSERT_TRUE(World().SphereCast(origin, radius, direction, hit, length))
                << "box " << boxIndex << " path " << pathIndex << " grazing by " << depth;
            std::vector<CastHit> hits;
            // Earlier boxes are inactive, so exactly one hit is due. Asserting the count first
            // also keeps hits.front() off an empty list.
            ASSERT_EQ(World().SphereCastAll(origin, radius, direction, hits, length), 1)
                << "box " << boxIndex << " path " << pathIndex;
            EXPECT_NEAR(hits.front().distance, hit.distance, 1e-5f);
        }
        box.GetGameObject().SetActive(false);
    }
    // Of 12000 attempts, more than 5000 must survive the filter above, so the test cannot pass by
    // skipping nearly everything.
    EXPECT_GT(sweeps, 5000);
}

} // namespace
