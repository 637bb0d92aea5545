/*
 * Pins down what ray, sphere and capsule queries return: distance, normal, point, order, filtering
 * and the handling of shapes that start inside a collider. Most tests place a few boxes at round
 * coordinates and compare with distances worked out by hand, and a table of casts shares one fixed
 * scene. First-hit and all-hit queries are often run side by side, because they treat a starting
 * overlap differently. Later tests move, resize, disable or destroy colliders, in places with no
 * step in between, to show that the next query sees the change.
 */
#include "PhysicsFixture.h"

#include <cmath>
#include <string>
#include <vector>

using namespace hh;

namespace
{

/// Distances from Bullet's sweeps are good to about a millimetre.
constexpr float Tolerance = 2e-3f;

// Picks the query a case runs, so that one table can hold all three shapes.
enum class Kind
{
    Ray,
    Sphere,
    Capsule
};

// One cast and its expected outcome. Distance, normal and point count only when a hit is expected,
// and a point whose x is NaN is left unchecked. Distance is how far the shape's centre travels,
// not the gap between centre and surface.
struct CastCase
{
    std::string name;
    Kind kind;
    Vec3 origin;
    Vec3 direction;
    float radius;
    bool hits;
    float distance;
    Vec3 normal;
    Vec3 point;
};

/// The fixed scene every cast case runs in: a 2 m box centred at (0, 0, 5), a sphere of radius 1 at
/// (0, 0, -10), an upright capsule (radius 0.5, height 2) at (10, 0, 0), a floor mesh of two triangles at
/// y = -3 and a box turned 45 degrees about Y at (-10, 0, 0).
class CastTable : public PhysicsFixture
{
protected:
    // Runs before each test on this fixture. The objects stand far apart, so a cast aimed at one
    // is not stopped by another.
    void SetUp() override
    {
        Box({0, 0, 5}, {2, 2, 2});
        Sphere({0, 0, -10}, 1.0f);
        Capsule({10, 0, 0}, 0.5f, 2.0f);
        FloorMesh(-3.0f, 20.0f);
        Box({-10, 0, 0}, {2, 2, 2}, Quat::Euler(0, 45, 0));
    }

    // All casts are limited to 50 m. For a capsule the case's origin is the midpoint between its
    // end centres; that kind leaves the switch and is handled by the final return.
    bool Cast(const CastCase& c, CastHit& hit)
    {
        switch (c.kind)
        {
        case Kind::Ray:
            return World().Raycast(c.origin, c.direction, hit, 50.0f);
        case Kind::Sphere:
            return World().SphereCast(c.origin, c.radius, c.direction, hit, 50.0f);
        case Kind::Capsule:
            break;
        }
        // Capsules lie along X, 2 m between their end centres.
        return World().CapsuleCast(c.origin - Vec3(1, 0, 0), c.origin + Vec3(1, 0, 0), c.radius, c.direction,
                                   hit, 50.0f);
    }
};

TEST_F(CastTable, FirstHitsMeetFacesEdgesAndCornersWithFaceNormals)
{
    // A 0.5 m sphere passes the corner 0.3 m off on both x and y, so 0.09 + 0.09 = 0.18 of its
    // squared radius is used up. What remains is the depth along z: sqrt(0.07) = 0.265, and the
    // centre stops at z = 3.735.
    const float cornerDz = std::sqrt(0.25f - 0.18f);
    // The x and z parts of a unit normal at 45 degrees, about 0.707, for the turned box.
    const float s = std::sqrt(0.5f);
    // A capsule lying flat on a face touches it along a line: no single point to expect.
    const Vec3 LineContact{NAN, NAN, NAN};
    // Edge and corner hits expect the normal of a face, not the slanted direction from the contact
    // to the shape's centre. For the top edge from the front, the 0.5 m sphere runs 0.3 m above
    // the edge, so it touches 0.4 m early: the distance is 4 - 0.4 = 3.6 and the normal is still
    // (0, 0, -1). The turned box shows its edge at z = sqrt(2), half the diagonal of its 2 m
    // square.
    const std::vector<CastCase> cases = {
        {"ray onto the box face",
         Kind::Ray,
         {0.3f, 0.2f, 0},
         {0, 0, 1},
         0,
         true,
         4.0f,
         {0, 0, -1},
         {0.3f, 0.2f, 4}},
        {"ray onto the box edge",
         Kind::Ray,
         {0.9995f, 0, 0},
         {0, 0, 1},
         0,
         true,
         4.0f,
         {0, 0, -1},
         {0.9995f, 0, 4}},
        {"ray onto the box corner",
         Kind::Ray,
         {0.9995f, 0.9995f, 0},
         {0, 0, 1},
         0,
         true,
         4.0f,
         {0, 0, -1},
         {0.9995f, 0.9995f, 4}},
        {"ray grazing just above the box", Kind::Ray, {0, 1.001f, 0}, {0, 0, 1}, 0, false, 0, {}, {}},
        {"ray from the side onto the box",
         Kind::Ray,
         {5, 0.5f, 5},
         {-1, 0, 0},
         0,
         true,
         4.0f,
         {1, 0, 0},
         {1, 0.5f, 5}},
        {"ray onto the sphere centre",
         Kind::Ray,
         {0, 0, 0},
         {0, 0, -1},
         0,
         true,
         9.0f,
         {0, 0, 1},
         {0, 0, -9}},
        {"ray onto the sphere off centre",
         Kind::Ray,
         {0.6f, 0, 0},
         {0, 0, -1},
         0,
         true,
         9.2f,
         {0.6f, 0, 0.8f},
         {0.6f, 0, -9.2f}},
        {"ray onto the capsule side",
         Kind::Ray,
         {0, 0.4f, 0},
         {1, 0, 0},
         0,
         true,
         9.5f,
         {-1, 0, 0},
         {9.5f, 0.4f, 0}},
        {"ray onto the capsule cap", Kind::Ray, {10, 5, 0}, {0, -1, 0}, 0, true, 4.0f, {0, 1, 0}, {10, 1, 0}},
        {"ray onto the mesh seam", Kind::Ray, {2, 0, 2}, {0, -1, 0}, 0, true, 3.0f, {0, 1, 0}, {2, -3, 2}},
        {"ray onto the turned box's edge",
         Kind::Ray,
         {-10, 0.5f, 5},
         {0, 0, -1},
         0,
         true,
         5.0f - std::sqrt(2.0f),
         {-s, 0, s},
         {-10, 0.5f, std::sqrt(2.0f)}},
        {"sphere onto the box face",
         Kind::Sphere,
         {0, 0, 0},
         {0, 0, 1},
         0.5f,
         true,
         3.5f,
         {0, 0, -1},
         {0, 0, 4}},
        {"sphere onto the box's top edge from the front",
         Kind::Sphere,
         {0, 1.3f, 0},
         {0, 0, 1},
         0.5f,
         true,
         3.6f,
         {0, 0, -1},
         {0, 1, 4}},
        {"sphere onto the box's top edge from above",
         Kind::Sphere,
         {0, 3, 3.7f},
         {0, -1, 0},
         0.5f,
         true,
         1.6f,
         {0, 1, 0},
         {0, 1, 4}},
        {"sphere onto the box corner",
         Kind::Sphere,
         {1.3f, 1.3f, 0},
         {0, 0, 1},
         0.5f,
         true,
         4.0f - cornerDz,
         {0, 0, -1},
         {1, 1, 4}},
        {"sphere grazing past the box", Kind::Sphere, {0, 1.51f, 0}, {0, 0, 1}, 0.5f, false, 0, {}, {}},
        {"sphere onto the sphere",
         Kind::Sphere,
         {0, 0, 0},
         {0, 0, -1},
         0.5f,
         true,
         8.5f,
         {0, 0, 1},
         {0, 0, -9}},
        {"sphere onto the capsule",
         Kind::Sphere,
         {0, 0, 0},
         {1, 0, 0},
         0.5f,
         true,
         9.0f,
         {-1, 0, 0},
         {9.5f, 0, 0}},
        {"sphere onto the mesh seam",
         Kind::Sphere,
         {1, 0, 1},
         {0, -1, 0},
         0.5f,
         true,
         2.5f,
         {0, 1, 0},
         {1, -3, 1}},
        {"capsule onto the box face",
         Kind::Capsule,
         {0, 0, 0},
         {0, 0, 1},
         0.25f,
         true,
         3.75f,
         {0, 0, -1},
         LineContact},
        {"capsule onto the mesh",
         Kind::Capsule,
         {3, 0, 3},
         {0, -1, 0},
         0.25f,
         true,
         2.75f,
         {0, 1, 0},
         LineContact},
        {"capsule onto the sphere",
         Kind::Capsule,
         {0, 0, 0},
         {0, 0, -1},
         0.25f,
         true,
         8.75f,
         {0, 0, 1},
         {0, 0, -9}},
        {"capsule onto the box's top edge",
         Kind::Capsule,
         {0, 1.15f, 0},
         {0, 0, 1},
         0.25f,
         true,
         3.8f,
         {0, 0, -1},
         LineContact},
        {"capsule end onto the capsule",
         Kind::Capsule,
         {0, 0.3f, 0},
         {1, 0, 0},
         0.25f,
         true,
         8.25f,
         {-1, 0, 0},
         {9.5f, 0.3f, 0}},
    };
    for (const CastCase& c : cases)
    {
        CastHit hit;
        const bool hits = Cast(c, hit);
        // Stops the whole test on a wrong outcome, since the values below have no meaning when hit
        // and miss are confused.
        ASSERT_EQ(hits, c.hits) << c.name;
        if (!hits)
        {
            continue;
        }
        EXPECT_NEAR(hit.distance, c.distance, Tolerance) << c.name;
        ExpectNear(hit.normal, c.normal, 1e-3f, c.name + " normal");
        // NaN marks a line contact, where any point along the line would be a fair answer.
        // Distance and normal are still checked.
        if (!std::isnan(c.point.x))
        {
            ExpectNear(hit.point, c.point, 5e-3f, c.name + " point");
        }
        EXPECT_FALSE(hit.collider == nullptr) << c.name;
    }
}

// The world's bounds grow by Bullet's contact margin at its first step, which lets rays that pass close by a
// box reach its exact test; that test must then tell a millimetre off from a millimetre in.
TEST_F(CastTable, RaysAMillimetreOffABoxFaceMissItAndAMillimetreInHitItOnceTheWorldHasStepped)
{
    // One step is needed to bring about the grown bounds; before it, rays this close might be
    // turned away without reaching the exact box test.
    scene.Tick(1.0f / 60.0f);
    struct RayCase
    {
        std::string name;
        Vec3 origin;
        Vec3 direction;
        bool hits;
    };
    // Half the diagonal of a 2 m square: the turned box's corner lies this far from its centre, at
    // x = -10 + 1.414.
    const float turned = std::sqrt(2.0f);
    for (const RayCase& c : std::vector<RayCase>{
             {"above the top", {0, 1.001f, 0}, {0, 0, 1}, false},
             {"below the top", {0, 0.999f, 0}, {0, 0, 1}, true},
             {"beside the east face", {1.001f, 0, 0}, {0, 0, 1}, false},
             {"down past the north face", {0, 5, 6.001f}, {0, -1, 0}, false},
             {"down just inside the north face", {0, 5, 5.999f}, {0, -1, 0}, true},
             {"past the turned box's corner", {-10 + turned + 0.001f, 0, -5}, {0, 0, 1}, false},
             {"onto the turned box's corner", {-10 + turned - 0.001f, 0, -5}, {0, 0, 1}, true},
         })
    {
        CastHit hit;
        // The length of 7 m matters to the rays going down: they start at y = 5 and end at -2,
        // above the floor mesh at -3, which would otherwise turn the expected miss into a hit.
        EXPECT_EQ(World().Raycast(c.origin, c.direction, hit, 7.0f), c.hits) << c.name;
    }
}

// The climb's re-acquisition after an outside corner sweeps a sphere down past the face of a box turned by an
// odd angle; a sweep that grazes the face must still meet the top's edge, wherever along the edge it runs.
TEST(TurnedBoxSweeps, SpheresSweptDownJustOutsideATurnedFaceMeetItsTopEdge)
{
    constexpr float Radius = 0.1f;
    // These two angles are half a turn apart, so the box fills the same space while the sweeps run
    // along opposite faces.
    for (const float yaw : {120.0f, -60.0f})
    {
        Scene scene;
        GameObject& box = scene.CreateObject("Box");
        const Quat turn = Quat::Euler(0, yaw, 0);
        box.Node().SetPositionAndRotation({0, 1, 0}, turn);
        box.AddComponent<BoxCollider>().SetSize({2, 2, 2});
        // Stepped once before the queries, so that they run against a world whose bounds have
        // already grown.
        scene.Tick(1.0f / 60.0f);
        PhysicsWorld& world = PhysicsWorld::Of(scene);
        int misses = 0;
        for (int step = 0; step <= 200; ++step)
        {
            // Walks 201 places along the edge, from -0.95 to 0.95. The edge ends at 1 on either
            // side, so the sweeps stay 5 cm clear of the corners.
            const float along = -0.95f + 1.9f * static_cast<float>(step) / 200.0f;
            // Distances of the sphere's centre outside the face, each below the 0.1 m radius. At
            // 0.099 only a sliver overlaps the box, and the sphere touches the edge when its
            // centre is 1.4 cm above the top.
            for (const float outside : {0.0f, 0.05f, 0.099f})
            {
                // Built in the box's own frame and then turned with it. The sphere starts at y =
                // 3, one metre above the top at y = 2.
                const Vec3 origin = Vec3{0, 1, 0} + turn * Vec3{1.0f + outside, 2.0f, along};
                CastHit hit;
                const bool met = world.SphereCast(origin, Radius, {0, -1, 0}, hit, 3.0f);
                // The condition covers both tests: a sweep counts as met only if it hit something
                // and the point lies at the height of the top. A hit farther down the face is a
                // miss. Counting gives one message per angle instead of hundreds.
                misses += met && std::fabs(hit.point.y - 2.0f) < 1e-3f ? 0 : 1;
            }
        }
        EXPECT_EQ(misses, 0) << "turned " << yaw << " degrees";
    }
}

// A ledge probe starts straight above a wall hit, whose point lies on the face: the sphere's centre runs down
// in the face's plane and its surface meets the top's edge. Bullet's sweep, its core exactly on the plane,
// passes that edge and reports the face metres further down.
TEST(TurnedBoxSweeps, SpheresSweptDownInAFacePlaneMeetItsTopEdge)
{
    for (const float yaw : {90.0f, 105.0f, 120.0f, 135.0f, -60.0f})
    {
        Scene scene;
        GameObject& box = scene.CreateObject("Box");
        const Quat turn = Quat::Euler(0, yaw, 0);
        // With a height of 3 m centred at 1.5 the top lies at y = 3, the height expected of each
        // hit below.
        box.Node().SetPositionAndRotation({0, 1.5f, 0}, turn);
        box.AddComponent<BoxCollider>().SetSize({3, 3, 2});
        scene.Tick(1.0f / 60.0f);
        PhysicsWorld& world = PhysicsWorld::Of(scene);
        std::vector<CastHit> hits;
        int misses = 0;
        for (const float radius : {0.1f, 0.2f})
        {
            for (int step = 0; step <= 200; ++step)
            {
                const float along = -1.4f + 2.8f * static_cast<float>(step) / 200.0f;
                // Local z = -1 is exactly the plane of the box's face, as its depth is 2. The
                // start is 1 m above the top, and along stays within 1.4 of a half width of 1.5.
                const Vec3 origin = Vec3{0, 1.5f, 0} + turn * Vec3{along, 2.5f, -1.0f};
                CastHit first;
                const bool met = world.SphereCast(origin, radius, {0, -1, 0}, first, 3.0f);
                // The all-hits query must agree with the first-hit one: a single entry, at the
                // same edge. The list is reused across sweeps because each query replaces its
                // contents.
                world.SphereCastAll(origin, radius, {0, -1, 0}, hits, 3.0f);
                // The size is tested first, so an empty list is not indexed.
                const bool allMet = hits.size() == 1 && std::fabs(hits[0].point.y - 3.0f) < 1e-3f;
                misses += met && std::fabs(first.point.y - 3.0f) < 1e-3f && allMet ? 0 : 1;
            }
        }
        EXPECT_EQ(misses, 0) << "turned " << yaw << " degrees";
    }
}

TEST_F(CastTable, MeshTrianglesAreOneSided)
{
    CastHit hit;
    // Ten metres carry the ray from y = -5 through the floor at -3 and up to y = 5. Nothing else
    // in the scene lies on that line, so a miss means that the mesh was passed from its back.
    EXPECT_FALSE(World().Raycast({0, -5, 0}, {0, 1, 0}, hit, 10.0f)) << "a ray from below passes through";
    EXPECT_FALSE(World().SphereCast({0, -5, 0}, 0.3f, {0, 1, 0}, hit, 1.5f))
        << "a sphere from below passes through";
}

class QueryFilters : public PhysicsFixture
{
};

TEST_F(QueryFilters, MaskAndTriggerChoiceDecideWhatIsSeen)
{
    // A solid on layer 3 with its near face at z = 4, and behind it a trigger on layer 0 with its
    // near face at z = 9. The distance found therefore tells which of the two was seen.
    Box({0, 0, 5}, {2, 2, 2}, {}, 3);
    Box({0, 0, 10}, {2, 2, 2}, {}, 0, true);
    struct Case
    {
        std::string name;
        PhysicsLayerMask mask;
        QueryTriggers triggers;
        // A negative value means that nothing should be found.
        float distance;
    };
    const std::vector<Case> cases = {
        {"all layers, triggers seen", PhysicsLayerMask::All(), QueryTriggers::Collide, 4.0f},
        {"layer 3 left out, trigger seen", PhysicsLayerMask::All().Without(3), QueryTriggers::Collide, 9.0f},
        {"layer 3 left out, triggers ignored", PhysicsLayerMask::All().Without(3), QueryTriggers::Ignore,
         -1.0f},
        {"only layer 3", PhysicsLayerMask::Of({3}), QueryTriggers::Collide, 4.0f},
        {"empty mask", PhysicsLayerMask::None(), QueryTriggers::Collide, -1.0f},
    };
    std::vector<CastHit> hits;
    for (const Case& c : cases)
    {
        CastHit hit;
        const bool found = World().Raycast({0, 0, 0}, {0, 0, 1}, hit, 20.0f, c.mask, c.triggers);
        // Every distance expected of a hit is positive, so the sign alone settles whether one
        // should be found.
        EXPECT_EQ(found, c.distance >= 0.0f) << c.name;
        if (found)
        {
            EXPECT_NEAR(hit.distance, c.distance, Tolerance) << c.name;
        }
        // The same mask and trigger choice must hold for the all-hits query. Only emptiness is
        // compared, as it may list both boxes where the ray stops at the first.
        World().SphereCastAll({0, 0, 0}, 0.2f, {0, 0, 1}, hits, 20.0f, c.mask, c.triggers);
        EXPECT_EQ(hits.empty(), c.distance < 0.0f) << c.name;
    }
}

TEST_F(QueryFilters, DisabledCollidersAndInactiveObjectsAreInvisible)
{
    BoxCollider& box = Box({0, 0, 5}, {2, 2, 2});
    CastHit hit;
    // No step is run between these switches and the rays, so each change has to reach the very
    // next query.
    box.SetEnabled(false);
    EXPECT_FALSE(World().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    box.SetEnabled(true);
    EXPECT_TRUE(World().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    box.GetGameObject().SetActive(false);
    EXPECT_FALSE(World().Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

class StartOverlaps : public PhysicsFixture
{
};

TEST_F(StartOverlaps, AllHitsReportThemAtDistanceZeroAndFirstHitGoesOnToTheNextCollider)
{
    // The casts start at z = 0.5, inside this box, which spans -1 to 1. The box ahead has its near
    // face at z = 5.
    BoxCollider& around = Box({0, 0, 0}, {2, 2, 2});
    BoxCollider& ahead = Box({0, 0, 6}, {2, 2, 2});
    struct Case
    {
        std::string name;
        Kind kind;
        Vec3 direction;
    };
    // Moving into the box it starts in, and moving out of it: Bullet sees the first and misses the second.
    for (const Case& c : std::vector<Case>{{"ray", Kind::Ray, {0, 0, 1}},
                                           {"sphere moving on", Kind::Sphere, {0, 0, 1}},
                                           {"capsule moving on", Kind::Capsule, {0, 0, 1}}})
    {
        std::vector<CastHit> hits;
        CastHit first;
        bool found = false;
        if (c.kind == Kind::Ray)
        {
            World().RaycastAll({0, 0, 0.5f}, c.direction, hits, 20.0f);
            found = World().Raycast({0, 0, 0.5f}, c.direction, first, 20.0f);
        }
        else if (c.kind == Kind::Sphere)
        {
            World().SphereCastAll({0, 0, 0.5f}, 0.4f, c.direction, hits, 20.0f);
            found = World().SphereCast({0, 0, 0.5f}, 0.4f, c.direction, first, 20.0f);
        }
        else
        {
            // This capsule stands upright. With its caps it reaches 0.9 m up and down, so it lies
            // wholly inside the box around it.
            World().CapsuleCastAll({0, -0.5f, 0.5f}, {0, 0.5f, 0.5f}, 0.4f, c.direction, hits, 20.0f);
            found = World().CapsuleCast({0, -0.5f, 0.5f}, {0, 0.5f, 0.5f}, 0.4f, c.direction, first, 20.0f);
        }
        // The all-hits query lists the box it starts in first, at distance zero, and then the one
        // ahead. The first-hit query below must skip the former and return the latter.
        ASSERT_EQ(hits.size(), 2u) << c.name;
        EXPECT_EQ(hits[0].collider.Get(), &around) << c.name;
        EXPECT_EQ(hits[0].distance, 0.0f) << c.name;
        EXPECT_EQ(hits[1].collider.Get(), &ahead) << c.name;
        // From z = 0.5 to the face at 5 a ray travels 4.5 m. The sphere and the capsule touch
        // their radius of 0.4 m earlier, at 4.1.
        const float expected = c.kind == Kind::Ray ? 4.5f : 4.1f;
        EXPECT_NEAR(hits[1].distance, expected, Tolerance) << c.name;
        ASSERT_TRUE(found) << c.name;
        EXPECT_EQ(first.collider.Get(), &ahead) << c.name;
        EXPECT_NEAR(first.distance, expected, Tolerance) << c.name;
    }
    std::vector<CastHit> hits;
    // Heading back out of the box there is nothing beyond it. The starting overlap is still
    // listed, while the first-hit query, which ignores it, finds nothing.
    World().SphereCastAll({0, 0, 0.5f}, 0.4f, {0, 0, -1}, hits, 20.0f);
    ASSERT_EQ(hits.size(), 1u) << "moving away from the box it starts in";
    EXPECT_EQ(hits[0].distance, 0.0f);
    CastHit first;
    EXPECT_FALSE(World().SphereCast({0, 0, 0.5f}, 0.4f, {0, 0, -1}, first, 20.0f));
}

TEST_F(StartOverlaps, TouchingIsNotOverlappingButPenetratingIs)
{
    Box({0, 0, 0}, {2, 2, 2});
    std::vector<Collider*> found;
    EXPECT_EQ(World().OverlapSphere({0, 1.6f, 0}, 0.5f, found), 0) << "a gap of 0.1 m";
    EXPECT_EQ(World().OverlapSphere({0, 1.45f, 0}, 0.5f, found), 1) << "5 cm inside";
    // The sphere lies 0.4 m past the edge on both x and y, so it is sqrt(0.32) = 0.566 m away and
    // its radius of 0.5 falls short. Its bounding box does reach over the edge, so a test on
    // bounds alone would answer wrongly.
    EXPECT_FALSE(World().CheckSphere({1.4f, 1.4f, 0}, 0.5f)) << "near the edge, but 0.066 m from it";
    EXPECT_TRUE(World().CheckSphere({1.3f, 1.3f, 0}, 0.5f)) << "over the edge by 0.076 m";
    // The lower end centre is at y = 1.2 and the radius is 0.3, so the capsule reaches down to
    // 0.9, below the box's top at 1. The next check moves the same shape 3 m aside.
    EXPECT_TRUE(World().CheckCapsule({0, 3, 0}, {0, 1.2f, 0}, 0.3f));
    EXPECT_EQ(World().OverlapCapsule({3, 3, 0}, {3, 1.2f, 0}, 0.3f, found), 0);
}

class AllHitsOrder : public PhysicsFixture
{
};

TEST_F(AllHitsOrder, NearestFirstWithTiesInCreationOrderOnePerCollider)
{
    // Created far to near, with a tie at z = 8 between two boxes made in reverse order of their x.
    BoxCollider& far = Box({0, 0, 12}, {4, 4, 2});
    // Both boxes have their near face at z = 8, so the sphere meets them after the same 7.4 m and
    // only creation order can part them.
    BoxCollider& tieA = Box({0.5f, 0, 9}, {2, 2, 2});
    BoxCollider& tieB = Box({-0.5f, 0, 9}, {2, 2, 2});
    BoxCollider& near = Box({0, 0, 4}, {2, 2, 2});
    // Made last but expected first: the floor is 0.5 m below the sphere's centre and the radius is
    // 0.6, so the two overlap from the start.
    MeshCollider& floor = FloorMesh(-0.5f, 30.0f);
    // Starts with 16 entries to show that the query cuts the list down to what it found instead of
    // leaving old entries behind.
    std::vector<CastHit> hits(16);
    const int count = World().SphereCastAll({0, 0, 0}, 0.6f, {0, 0, 1}, hits, 30.0f);
    ASSERT_EQ(count, 5);
    ASSERT_EQ(hits.size(), 5u);
    EXPECT_EQ(hits[0].collider.Get(), &floor) << "the sphere starts through the floor";
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[1].collider.Get(), &near);
    EXPECT_EQ(hits[2].collider.Get(), &tieA);
    EXPECT_EQ(hits[3].collider.Get(), &tieB);
    EXPECT_NEAR(hits[2].distance, hits[3].distance, 1e-4f);
    EXPECT_EQ(hits[4].collider.Get(), &far);
    for (size_t i = 1; i < hits.size(); ++i)
    {
        EXPECT_LE(hits[i - 1].distance, hits[i].distance);
    }
    // Repeats the query into a fresh list and compares distances exactly: the order of a tie must
    // not depend on earlier queries or on the list passed in.
    std::vector<CastHit> again;
    World().SphereCastAll({0, 0, 0}, 0.6f, {0, 0, 1}, again, 30.0f);
    ASSERT_EQ(again.size(), hits.size());
    for (size_t i = 0; i < hits.size(); ++i)
    {
        EXPECT_EQ(again[i].collider.Get(), hits[i].collider.Get()) << "the same query gives the same order";
        EXPECT_EQ(again[i].distance, hits[i].distance);
    }
}

TEST_F(AllHitsOrder, AMeshGivesOneHitHoweverManyTrianglesTheShapeMeets)
{
    FloorMesh(0.0f, 5.0f);
    std::vector<CastHit> hits;
    // Straight down onto the diagonal seam: both triangles are met at the same distance.
    EXPECT_EQ(World().SphereCastAll({0, 3, 0}, 0.5f, {0, -1, 0}, hits, 5.0f), 1);
    // The point (1, 1) lies on the diagonal x = z that the two triangles share, so a ray can meet
    // both here as well.
    EXPECT_EQ(World().RaycastAll({1, 3, 1}, {0, -1, 0}, hits, 5.0f), 1);
    ASSERT_EQ(hits.size(), 1u);
    ExpectNear(hits[0].normal, {0, 1, 0}, 1e-4f, "seam normal");
}

class HitValues : public PhysicsFixture
{
};

TEST_F(HitValues, AHitIsAPlainValueThatOutlivesNothingItPointsAt)
{
    BoxCollider& box = Box({0, 0, 5}, {2, 2, 2});
    CastHit hit;
    ASSERT_TRUE(World().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // Changing the copy must not reach back into the original, whose point is checked below.
    CastHit copy = hit;
    copy.point = {7, 7, 7};
    copy.normal = {0, 1, 0};
    ExpectNear(hit.point, {0, 0, 4}, 1e-3f, "the original keeps its point");
    // Three stale entries go in, and the single box may leave only one.
    std::vector<CastHit> hits = {copy, copy, copy};
    World().RaycastAll({0, 0, 0}, {0, 0, 1}, hits);
    ASSERT_EQ(hits.size(), 1u) << "the buffer is cleared first";
    ExpectNear(hits[0].point, {0, 0, 4}, 1e-3f, "fresh values in a reused buffer");
    CastHit untouched;
    // An arbitrary marker: if a miss wrote to the result, this value would be gone.
    untouched.distance = 42.0f;
    EXPECT_FALSE(World().Raycast({0, 0, 0}, {0, 0, -1}, untouched));
    EXPECT_EQ(untouched.distance, 42.0f) << "a miss leaves the hit alone";

    scene.Destroy(box.GetGameObject());
    // The step lets the destruction take effect. After it the collider held in the old hit
    // compares equal to null, so a kept hit can be tested before its collider is used.
    scene.Tick(1.0f / 60.0f);
    EXPECT_TRUE(hit.collider == nullptr) << "the collider went with its object";
    EXPECT_FALSE(World().Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

TEST_F(HitValues, BadArgumentsGiveNoHitsRatherThanGarbage)
{
    Box({0, 0, 5}, {2, 2, 2});
    CastHit hit;
    std::vector<CastHit> hits;
    EXPECT_FALSE(World().Raycast({0, 0, 0}, {0, 0, 0}, hit)) << "zero direction";
    EXPECT_FALSE(World().Raycast({0, 0, 0}, {0, 0, 1}, hit, -3.0f)) << "negative distance";
    EXPECT_FALSE(World().Raycast({0, 0, 0}, {0, 0, 1}, hit, std::nanf(""))) << "NaN distance";
    // Together with the next check this brackets the face at z = 4: 3.99 m is too short and 4.01 m
    // is enough.
    EXPECT_FALSE(World().Raycast({0, 0, 0}, {0, 0, 1}, hit, 3.99f)) << "short of the box";
    // The direction is 5 long, yet the limit is still measured in metres and not in multiples of
    // the direction.
    EXPECT_TRUE(World().Raycast({0, 0, 0}, {0, 0, 5}, hit, 4.01f)) << "direction need not be unit length";
    // The sphere starts inside the box, which begins at z = 4. A sweep with no direction cannot
    // travel, but it still reports what it overlaps at the start.
    EXPECT_EQ(World().SphereCastAll({0, 0, 4.5f}, 0.3f, {0, 0, 0}, hits, 10.0f), 1)
        << "zero direction still sees overlaps";
}

class MovingColliders : public PhysicsFixture
{
};

TEST_F(MovingColliders, QueriesSeeNodesWhereTheyAreNow)
{
    GameObject& platform = Object("Platform", {0, 0, 0});
    GameObject& ledge = Object("Ledge", {0, 0, 5});
    // The collider sits on the child while only the parent is moved below, and no step is run
    // before the queries.
    ledge.Node().SetParent(&platform.Node());
    ledge.AddComponent<BoxCollider>().SetSize({2, 2, 2});
    CastHit hit;
    ASSERT_TRUE(World().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.0f, Tolerance);
    // The ledge moves along to z = 7, which puts its near face at 6.
    platform.Node().SetPosition({0, 0, 2});
    ASSERT_TRUE(World().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 6.0f, Tolerance) << "a collider on a child follows its moving parent";
    // A quarter turn about Y swings the ledge's offset from +Z to +X. It now stands at (5, 0, 2),
    // so a ray along X from the platform meets its face at x = 4.
    platform.Node().SetRotation(Quat::Euler(0, 90, 0));
    ASSERT_TRUE(World().Raycast({0, 0, 2}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 4.0f, Tolerance) << "and its turn";
    ExpectNear(hit.normal, {-1, 0, 0}, 1e-3f, "turned face normal");
}

// Between steps only the nodes that moved are mirrored: a collider must follow whatever moved above it.
TEST_F(MovingColliders, CollidersFollowMovedAncestorsAndNewParentsBetweenSteps)
{
    GameObject& root = Object("Root", {0, 0, 0});
    GameObject& middle = Object("Middle", {0, 0, 0});
    GameObject& ledge = Object("Ledge", {0, 0, 5});
    middle.Node().SetParent(&root.Node());
    ledge.Node().SetParent(&middle.Node());
    ledge.AddComponent<BoxCollider>().SetSize({2, 2, 2});
    GameObject& other = Object("Other", {0, 0, 10});
    // Steps once so that the ledge is already in the physics world at its first place. The moves
    // that follow then test the update and not the first build.
    scene.Tick(1.0f / 60.0f);
    const auto distanceAhead = [this]
    {
        CastHit hit;
        // A miss gives -1, which fails every distance expected below.
        return World().Raycast({0, 0, 0}, {0, 0, 1}, hit, 50.0f) ? hit.distance : -1.0f;
    };
    EXPECT_NEAR(distanceAhead(), 4.0f, Tolerance) << "where it was built";

    root.Node().SetPosition({0, 0, 1});
    scene.Tick(1.0f / 60.0f);
    EXPECT_NEAR(distanceAhead(), 5.0f, Tolerance) << "its grandparent moved";

    // With false the local pose is kept and the world pose changes: 5 m ahead of a parent at z =
    // 10 is z = 15, with the near face at 14.
    ledge.Node().SetParent(&other.Node(), false);
    scene.Tick(1.0f / 60.0f);
    EXPECT_NEAR(distanceAhead(), 14.0f, Tolerance) << "a new parent, its local pose kept";

    // The local z of 5 now counts from the world's origin, so the face is back at 4 although the
    // old root still stands at z = 1.
    ledge.Node().SetParent(nullptr, false);
    scene.Tick(1.0f / 60.0f);
    EXPECT_NEAR(distanceAhead(), 4.0f, Tolerance) << "back at the root, its local pose now its world pose";
}

TEST_F(MovingColliders, ChangedGeometryIsSeenAtOnce)
{
    BoxCollider& box = Box({0, 0, 5}, {2, 2, 2});
    CastHit hit;
    ASSERT_TRUE(World().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // A depth of 4 m around z = 5 brings the near face forward to 3.
    box.SetSize({2, 2, 4});
    ASSERT_TRUE(World().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 3.0f, Tolerance);
    // The centre is an offset from the node: the box now spans z = 4 to 8.
    box.SetCenter({0, 0, 1});
    ASSERT_TRUE(World().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.0f, Tolerance);
}

TEST(MeshColliderInput, FaultyMeshesAreRefusedWithAReason)
{
    Scene scene;
    auto& mesh = scene.CreateObject("Mesh").AddComponent<MeshCollider>();
    // Two indices cannot form a triangle. SetMesh answers with a text saying why it refused, and
    // the tests look for the telling part of it.
    EXPECT_NE(mesh.SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}).find("not a whole number of triangles"),
              std::string::npos);
    // Three vertices allow the indices 0 to 2, so 3 is the first one out of range.
    EXPECT_NE(mesh.SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3}).find("outside the 3 vertices"),
              std::string::npos);
    EXPECT_NE(mesh.SetMesh({{0, 0, 0}, {1, NAN, 0}, {0, 0, 1}}, {0, 1, 2}).find("vertex 1"),
              std::string::npos);
    // The three refused meshes must leave no triangles behind, and the collider must still accept
    // a good mesh afterwards.
    EXPECT_EQ(mesh.TriangleCount(), 0u);
    EXPECT_EQ(mesh.SetMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2}), "");
    EXPECT_EQ(mesh.TriangleCount(), 1u);
}

} // namespace
