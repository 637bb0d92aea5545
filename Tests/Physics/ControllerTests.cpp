/*
 * Runs a character controller through small built scenes (seams, corners, steps, slopes, falls,
 * moving platforms) and checks where it ends up and what it reports. Character() builds a
 * controller with a Walker beside it, Run() ticks the scene, and on a tick the Walker calls Move
 * and logs the result, which the test then compares with positions worked out from the geometry.
 * Tests that need one exact displacement call Move directly, without a Walker. Loops over several
 * cases destroy what they built and tick once before the next case. A last group feeds NaN and
 * infinity to a controller and a rigid body.
 */
#include "Engine/Physics/IControllerHitListener.h"
#include "PhysicsFixture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace hh;

namespace
{

// Radius and Skin mirror the values a controller has when nobody sets them; the tests use them
// only to compute expected positions. The NonFinite test reads the same 0.5 and 0.08 back from a
// controller.
constexpr float Radius = 0.5f;
constexpr float Skin = 0.08f;

/// Drives the controller like the game's motor: a walking velocity, gravity, and a constant push down while
/// grounded; records what each move reported.
class Walker : public Component
{
public:
    // Units per second, scaled by the frame time in Update. With gravity off this is the whole
    // motion, because verticalSpeed then stays at zero.
    Vec3 velocity;
    float verticalSpeed = 0.0f;
    bool gravity = true;
    // Both lists gain one entry per Update, after the move, so the same index in each describes
    // the same frame. Tests clear them once the character has settled, to leave the landing out of
    // the measurement.
    std::vector<bool> grounded;
    std::vector<Vec3> positions;

protected:
    void Update() override
    {
        // The controller must sit on the same object and is used without a null check; Character()
        // adds it before the Walker.
        auto* controller = GetComponent<CharacterController>();
        const float dt = GetScene().Clock().DeltaTime();
        if (gravity)
        {
            // The state read here is the one left by the previous move. A character rising at 2
            // m/s or more is not pulled back down, so an upward speed survives the first frames
            // off the ground.
            if (controller->IsGrounded() && verticalSpeed < 2.0f)
            {
                // Replacing the speed instead of adding to it stops gravity from piling up while
                // standing. At 60 Hz a grounded frame moves down by (5 + 0.25) / 60 = 0.0875 m,
                // slightly more than the skin width.
                verticalSpeed = -5.0f;
            }
            verticalSpeed -= 15.0f * dt;
        }
        // Walking and falling go into a single Move, so the controller's flags and velocity
        // describe the whole frame's motion.
        controller->Move(velocity * dt + Vec3(0, verticalSpeed * dt, 0));
        grounded.push_back(controller->IsGrounded());
        positions.push_back(Node().Position());
    }
};

class ControllerFixture : public PhysicsFixture
{
protected:
    // Places a character with its feet at the given point and remembers its controller for
    // Penetrates(). A second call replaces controller_, and after the object is destroyed the
    // pointer must not be used until it is set again.
    Walker& Character(const Vec3& feet)
    {
        CharacterController& controller = Controller(feet);
        controller_ = &controller;
        return controller.GetGameObject().AddComponent<Walker>();
    }

    void Run(int frames, float dt)
    {
        for (int i = 0; i < frames; ++i)
        {
            scene.Tick(dt);
        }
    }

    /// Whether the real capsule (without its skin) overlaps any solid other than itself.
    bool Penetrates() const
    {
        // The query wants the centres of the two end spheres. With height 2 and radius 0.5, half
        // is 0.5, so they lie half a metre above and below the capsule's centre.
        const Vec3 center = controller_->WorldCenter();
        const float half = controller_->Height() * 0.5f - controller_->Radius();
        // The radius is shrunk by a millimetre so that mere contact does not count as overlap.
        // Layer 8 is left out because Controller() puts characters there, and the capsule would
        // otherwise find itself.
        return PhysicsWorld::Of(const_cast<Scene&>(scene))
            .CheckCapsule(center - Vec3(0, half, 0), center + Vec3(0, half, 0), controller_->Radius() - 1e-3f,
                          PhysicsLayerMask::All().Without(8), QueryTriggers::Ignore);
    }

    CharacterController* controller_ = nullptr;
};

// Difference between the largest and smallest value of one axis from index from onwards, which
// measures jitter or drift. At least one sample must lie in that range: with none, the start
// values give -2e9.
float Spread(const std::vector<Vec3>& positions, size_t from, float Vec3::*axis)
{
    float low = 1e9f;
    float high = -1e9f;
    for (size_t i = from; i < positions.size(); ++i)
    {
        low = std::min(low, positions[i].*axis);
        high = std::max(high, positions[i].*axis);
    }
    return high - low;
}

class ControllerSeams : public ControllerFixture
{
};

TEST_F(ControllerSeams, WalkingAcrossAbuttingBoxesAndMeshTrianglesKeepsGroundAndHeight)
{
    // Boxes 1 m long abutting along x and z; a mesh strip of many small triangles beside them.
    for (int i = -3; i <= 8; ++i)
    {
        for (int j = -1; j <= 1; ++j)
        {
            // Centre -0.5 and height 1 put the tops at y = 0, level with the mesh strip, so both
            // surfaces share one expected resting height.
            Box({static_cast<float>(i), -0.5f, static_cast<float>(j)}, {1, 1, 1});
        }
    }
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    for (int i = 0; i <= 40; ++i)
    {
        // Two vertices per column: even indices on the z = 8 edge, odd ones on the z = 12 edge.
        // Forty steps of 0.3 m cover x from -3 to 9.
        vertices.push_back({-3.0f + 0.3f * static_cast<float>(i), 0, 8});
        vertices.push_back({-3.0f + 0.3f * static_cast<float>(i), 0, 12});
    }
    for (int i = 0; i < 40; ++i)
    {
        const int a = 2 * i;
        // The winding makes both triangles face up. Mesh triangles are one-sided, so the reverse
        // order would leave nothing to stand on.
        indices.insert(indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    ASSERT_EQ(Object("Strip", {}).AddComponent<MeshCollider>().SetMesh(vertices, indices), "");

    struct Case
    {
        std::string name;
        Vec3 start;
        Vec3 velocity;
    };
    for (const Case& c : std::vector<Case>{{"boxes along x", {-2.5f, 0.2f, 0}, {4, 0, 0}},
                                           {"boxes diagonally", {-2.5f, 0.2f, -0.9f}, {4, 0, 0.5f}},
                                           {"mesh triangles along x", {-2.5f, 0.2f, 10}, {4, 0, 0}},
                                           {"mesh diagonally", {-2.5f, 0.2f, 9}, {4, 0, 1}}})
    {
        Walker& walker = Character(c.start);
        // The character first drops from 0.2 m and settles with zero velocity; clearing the lists
        // afterwards keeps the landing out of the height and ground checks.
        Run(20, 1.0f / 60.0f);
        walker.velocity = c.velocity;
        walker.grounded.clear();
        walker.positions.clear();
        // 90 frames at 4 m/s cover 6 m, from x = -2.5 to 3.5, so the check for more than 3 leaves
        // half a metre of slack.
        Run(90, 1.0f / 60.0f);
        EXPECT_TRUE(std::all_of(walker.grounded.begin(), walker.grounded.end(), [](bool g) { return g; }))
            << c.name;
        EXPECT_LT(Spread(walker.positions, 0, &Vec3::y), 1e-4f) << c.name;
        EXPECT_NEAR(walker.positions.back().y, Skin, 5e-3f) << c.name << ": rests one skin width up";
        EXPECT_GT(walker.positions.back().x, 3.0f) << c.name << ": got across";
        scene.Destroy(walker.GetGameObject());
        scene.Tick(1.0f / 60.0f);
    }
}

class ControllerCorners : public ControllerFixture
{
protected:
    /// Two walls meeting at the origin, opening towards -z with the given inner angle, on a floor.
    void Corner(float angleDegrees)
    {
        Box({0, -0.5f, 0}, {20, 1, 20});
        // The walls lie symmetrically about the z axis, each turned away from -z by half the inner
        // angle.
        const float half = angleDegrees * 0.5f * MathUtil::DegToRad;
        for (const float side : {1.0f, -1.0f})
        {
            // along runs from the corner down the wall, and outward is perpendicular to it,
            // pointing away from the side the walker is on. At 90 degrees and side 1 they are
            // (0.71, 0, -0.71) and (0.71, 0, 0.71).
            const Vec3 along(side * std::sin(half), 0, -std::cos(half));
            const Vec3 outward(side * std::cos(half), 0, std::sin(half));
            // A yaw of this size turns the box's long z axis onto along.
            const float yaw = std::atan2(along.x, along.z) * MathUtil::RadToDeg;
            // The wall is 0.2 thick and 6 long, so moving its centre 3 along and 0.1 outward makes
            // the inner face start exactly at the origin. The expected resting point depends on
            // that.
            Box(along * 3.0f + outward * 0.1f + Vec3(0, 1.5f, 0), {0.2f, 3, 6}, Quat::Euler(0, yaw, 0), 1);
        }
    }
};

TEST_F(ControllerCorners, WalkingIntoACornerSettlesWithoutOscillationOrPenetration)
{
    for (const float angle : {90.0f, 120.0f, 150.0f})
    {
        Corner(angle);
        // Starting 0.3 to the side of the corner's middle line makes the capsule meet one wall
        // first and slide along it into the other.
        Walker& walker = Character({0.3f, 0.1f, -3});
        walker.velocity = {0, 0, 5};
        Run(120, 1.0f / 60.0f);
        // At rest the capsule's axis is Radius + Skin = 0.58 from both wall faces. A point d in
        // front of the corner is d * sin(half angle) from each, so d = 0.58 / sin(45) = 0.82 for
        // 90 degrees and 0.67 for 120.
        const float expectedZ = -(Radius + Skin) / std::sin(angle * 0.5f * MathUtil::DegToRad);
        EXPECT_NEAR(walker.positions.back().z, expectedZ, 0.01f) << angle;
        EXPECT_NEAR(walker.positions.back().x, 0.0f, 0.01f) << angle;
        // Only the last half second is measured, when the character has long arrived but is still
        // being pushed into the corner.
        const size_t last = walker.positions.size() - 30;
        EXPECT_LT(Spread(walker.positions, last, &Vec3::x), 1e-4f) << angle;
        EXPECT_LT(Spread(walker.positions, last, &Vec3::z), 1e-4f) << angle;
        EXPECT_FALSE(Penetrates()) << angle;
        // Corner() builds a new floor and walls for each angle, so everything has to go; leftover
        // walls of the previous angle would change the resting point.
        for (GameObject* root : scene.RootObjects())
        {
            scene.Destroy(*root);
        }
        scene.Tick(1.0f / 60.0f);
    }
}

TEST_F(ControllerCorners, ANarrowCorridorIsWalkedWithoutJitterOrPenetration)
{
    Box({0, -0.5f, 0}, {20, 1, 40});
    // The capsule with its skin is 0.58 wide on each side, so the wall faces at 0.59 leave one
    // centimetre of play.
    const float halfWidth = Radius + Skin + 0.01f;
    Box({halfWidth + 0.5f, 1.5f, 0}, {1, 3, 40}, {}, 1);
    Box({-halfWidth - 0.5f, 1.5f, 0}, {1, 3, 40}, {}, 1);
    Walker& walker = Character({0, 0.1f, -10});
    // The sideways part keeps pressing towards the +x wall while the rest walks along it. Two
    // seconds at 4 m/s lead from z = -10 to about -2, hence the limit of -3.
    walker.velocity = {2, 0, 4};
    Run(120, 1.0f / 60.0f);
    EXPECT_GT(walker.positions.back().z, -3.0f) << "kept going along the corridor";
    EXPECT_LT(Spread(walker.positions, 60, &Vec3::x), 1e-3f) << "pressed against one wall, not bouncing";
    EXPECT_LT(Spread(walker.positions, 30, &Vec3::y), 1e-4f);
    EXPECT_FALSE(Penetrates());
}

class ControllerSteps : public ControllerFixture
{
};

TEST_F(ControllerSteps, StepsBelowTheOffsetAreClimbedAndHigherOnesRefused)
{
    struct Case
    {
        float height;
        bool climbed;
    };
    // The step offset is never set here, so these heights pin the controller's own value to
    // somewhere from 0.28 up to 0.35.
    for (const Case& c :
         std::vector<Case>{{0.1f, true}, {0.2f, true}, {0.28f, true}, {0.35f, false}, {0.5f, false}})
    {
        Box({0, -0.5f, 0}, {10, 1, 20});
        // The step's front is at z = 2 and its top at the case's height. 70 frames at 3 m/s would
        // reach z = 3.5, still on top of it.
        Box({0, c.height * 0.5f, 3}, {10, c.height, 2});
        Walker& walker = Character({0, 0.1f, 0});
        walker.velocity = {0, 0, 3};
        Run(70, 1.0f / 60.0f);
        const Vec3 end = walker.positions.back();
        const std::string name = "step " + std::to_string(c.height);
        if (c.climbed)
        {
            EXPECT_GT(end.z, 2.5f) << name;
            EXPECT_NEAR(end.y, c.height + Skin, 0.01f) << name;
            EXPECT_TRUE(walker.grounded.back()) << name;
        }
        else
        {
            // The skin's lower hemisphere rests against the step's top edge.
            const float skinRadius = Radius + Skin;
            // The lower sphere's centre is 0.58 above the floor, so the edge lies below it by 0.58
            // minus the step height. For a 0.35 step that is 0.23, the horizontal gap is
            // sqrt(0.3364 - 0.0529) = 0.532, and the character stops at z = 1.468.
            const float below = skinRadius - c.height;
            EXPECT_NEAR(end.z, 2.0f - std::sqrt(skinRadius * skinRadius - below * below), 0.01f) << name;
            EXPECT_NEAR(end.y, Skin, 0.01f) << name;
            EXPECT_TRUE(HasFlag(controller_->Flags(), CollisionFlags::Sides)) << name;
        }
        EXPECT_FALSE(Penetrates()) << name;
        for (GameObject* root : scene.RootObjects())
        {
            scene.Destroy(*root);
        }
        scene.Tick(1.0f / 60.0f);
    }
}

class ControllerSlopes : public ControllerFixture
{
protected:
    /// A one-sided ramp rising towards +z from the floor at z = 1.
    void Ramp(float degrees)
    {
        Box({0, -0.5f, 0}, {10, 1, 40});
        const float length = 8.0f;
        const float rise = length * std::tan(degrees * MathUtil::DegToRad);
        auto& ramp = Object("Ramp", {}).AddComponent<MeshCollider>();
        // The order of the corners makes the ramp face up and towards the approaching walker,
        // which one-sided triangles require. An empty string from SetMesh means the mesh was
        // accepted.
        ASSERT_EQ(ramp.SetMesh({{-3, 0, 1}, {-3, rise, 1 + length}, {3, rise, 1 + length}, {3, 0, 1}},
                               {0, 1, 2, 0, 2, 3}),
                  "");
    }

    // Empties the scene between slopes. References to the walker and controller_ are stale
    // afterwards, so the next case must create its own.
    void Clear()
    {
        for (GameObject* root : scene.RootObjects())
        {
            scene.Destroy(*root);
        }
        scene.Tick(1.0f / 60.0f);
    }
};

TEST_F(ControllerSlopes, SlopesBelowTheLimitAreClimbedAndSteeperOnesRefused)
{
    struct Case
    {
        float degrees;
        bool climbed;
    };
    // The slope limit is left as the controller has it; the cases require it to lie between 40 and
    // 50 degrees.
    for (const Case& c : std::vector<Case>{{15, true}, {30, true}, {40, true}, {50, false}, {70, false}})
    {
        Ramp(c.degrees);
        Walker& walker = Character({0, 0.1f, -1});
        walker.velocity = {0, 0, 3};
        Run(90, 1.0f / 60.0f);
        const Vec3 end = walker.positions.back();
        const std::string name = "slope " + std::to_string(c.degrees);
        if (c.climbed)
        {
            EXPECT_GT(end.z, 3.0f) << name;
            // The ramp's surface at z is (z - 1) * tan(angle); using 1.5 leaves slack. At 30
            // degrees and z = 3.5 the surface is at 1.44 and the bound at 1.15, which a character
            // still on the floor cannot meet.
            EXPECT_GT(end.y, (end.z - 1.5f) * std::tan(c.degrees * MathUtil::DegToRad))
                << name << ": on the ramp";
        }
        else
        {
            EXPECT_LT(end.z, 1.0f) << name;
            EXPECT_LT(end.y, 0.2f) << name;
        }
        EXPECT_FALSE(Penetrates()) << name;
        Clear();
    }
}

TEST_F(ControllerSlopes, StandingStillOnAGentleSlopeDoesNotDrift)
{
    Ramp(20);
    // The surface at z = 4 is at 3 * tan(20) = 1.09, so the character falls onto the ramp first;
    // those frames are cleared away.
    Walker& walker = Character({0, 2.0f, 4});
    Run(30, 1.0f / 60.0f);
    walker.positions.clear();
    // For four seconds the Walker keeps pushing down, so any sliding caused by that push would add
    // up in the spread.
    Run(240, 1.0f / 60.0f);
    EXPECT_LT(Spread(walker.positions, 0, &Vec3::z), 1e-4f);
    EXPECT_LT(Spread(walker.positions, 0, &Vec3::y), 1e-4f);
    EXPECT_TRUE(walker.grounded.back());
}

class ControllerFalls : public ControllerFixture
{
};

TEST_F(ControllerFalls, FastFallsOntoAThinBoxNeverEndBelowIt)
{
    for (const float rate : {30.0f, 60.0f, 240.0f})
    {
        for (const float speed : {20.0f, 100.0f})
        {
            // The top is at y = 0 and the box is only 5 cm thick. At 100 m/s and 30 Hz one move is
            // 3.3 m, longer than the capsule itself, so checking only the end position would miss
            // the box.
            Box({0, -0.025f, 0}, {2, 0.05f, 2});
            Walker& walker = Character({0, 40, 0});
            walker.gravity = false;
            walker.velocity = {0, -speed, 0};
            // 2.5 seconds cover the 40 m drop even at 20 m/s, and the remaining frames go on
            // pushing down onto the box.
            Run(static_cast<int>(rate * 2.5f), 1.0f / rate);
            const std::string name = std::to_string(speed) + " m/s at " + std::to_string(rate) + " Hz";
            EXPECT_NEAR(walker.positions.back().y, Skin, 5e-3f) << name;
            EXPECT_TRUE(walker.grounded.back()) << name;
            for (GameObject* root : scene.RootObjects())
            {
                scene.Destroy(*root);
            }
            scene.Tick(1.0f / rate);
        }
    }
}

class ControllerRecovery : public ControllerFixture
{
};

TEST_F(ControllerRecovery, StartingInsideABoxGetsFreeOnTheNearSide)
{
    struct Case
    {
        std::string name;
        Vec3 feet;
        Vec3 freeAt;
    };
    // The box fills x in [-2, 2], y in [0, 3], z in [0, 2]; each start reaches 0.3 m into one face.
    const std::vector<Case> cases = {
        {"front face", {0, 0.5f, -Radius + 0.3f}, {0, 0.5f, -Radius - Skin}},
        {"side face", {2 + Radius - 0.3f, 0.5f, 1}, {2 + Radius + Skin, 0.5f, 1}},
        {"top face", {0, 3 - 0.3f, 1}, {0, 3 + Skin, 1}},
    };
    for (const Case& c : cases)
    {
        BoxCollider& box = Box({0, 1.5f, 1}, {4, 3, 2});
        CharacterController& controller = Controller(c.feet);
        // Set by hand because this test builds its controller without Character(), and
        // Penetrates() reads it.
        controller_ = &controller;
        // A zero displacement is enough: getting out of an overlap is part of Move. For the front
        // face, z goes from -0.2 to -0.58, the nearest place where the skin is clear as well.
        controller.Move({0, 0, 0});
        ExpectNear(controller.Node().Position(), c.freeAt, 0.01f, c.name);
        EXPECT_FALSE(Penetrates()) << c.name;
        scene.Destroy(box.GetGameObject());
        scene.Destroy(controller.GetGameObject());
        scene.Tick(1.0f / 60.0f);
    }
}

TEST_F(ControllerRecovery, APlatformRisingUnderTheCapsuleLiftsIt)
{
    GameObject& platform = Box({0, -0.5f, 0}, {4, 1, 4}).GetGameObject();
    Walker& walker = Character({0, 0.1f, 0});
    Run(10, 1.0f / 60.0f);
    for (int i = 0; i < 60; ++i)
    {
        // The platform moves before the tick, so the Walker's move in that tick starts with the
        // ground 2 cm higher. Sixty such steps make the 1.2 m expected below.
        platform.Node().Translate({0, 0.02f, 0});
        scene.Tick(1.0f / 60.0f);
        EXPECT_FALSE(Penetrates()) << "frame " << i;
    }
    EXPECT_NEAR(walker.positions.back().y, 1.2f + Skin, 0.01f) << "rides 1.2 m up on the platform";
    EXPECT_TRUE(walker.grounded.back());
}

class ControllerVelocity : public ControllerFixture
{
};

TEST_F(ControllerVelocity, ReportedVelocityIsTheActualDisplacementOverTheFrameTime)
{
    for (const float rate : {30.0f, 60.0f, 120.0f})
    {
        Walker& walker = Character({0, 5, 0});
        walker.gravity = false;
        walker.velocity = {3, 1, -2};
        Run(3, 1.0f / rate);
        const CharacterController& controller = *controller_;
        ExpectNear(controller.Velocity(), {3, 1, -2}, 1e-3f, std::to_string(rate) + " Hz, free");
        // Three frames leave entries 0 to 2, so these are the last two positions. Multiplying
        // their difference by the rate is the same as dividing by the frame time.
        const Vec3 before = walker.positions[1];
        const Vec3 after = walker.positions[2];
        ExpectNear(controller.Velocity(), (after - before) * rate, 1e-3f, "displacement over dt");
        scene.Destroy(walker.GetGameObject());
        scene.Tick(1.0f / rate);
    }
    // Blocked by a wall, the velocity is what was achieved, not what was asked.
    Box({0, 1.5f, 2}, {4, 3, 1});
    Walker& walker = Character({0, 0.5f, 0});
    walker.gravity = false;
    walker.velocity = {0, 0, 6};
    // The wall's face is at z = 1.5, so the capsule stops after about 0.92 m, roughly ten frames
    // at 0.1 m each. The other frames are spent pushing without progress.
    Run(30, 1.0f / 60.0f);
    ExpectNear(controller_->Velocity(), {0, 0, 0}, 1e-3f, "pressed against a wall");
}

class ControllerSwitch : public ControllerFixture
{
};

TEST_F(ControllerSwitch, ADisabledControllerNeitherMovesNorCollides)
{
    Box({0, -0.5f, 0}, {10, 1, 10});
    CharacterController& controller = Controller({0, 0.2f, 0});
    controller.Move({0, -1, 0});
    ASSERT_TRUE(controller.IsGrounded());
    CastHit hit;
    // The mask holds only the characters' layer, so the ray can find nothing but the controller.
    ASSERT_TRUE(World().Raycast({-5, 1, 0}, {1, 0, 0}, hit, 10.0f, PhysicsLayerMask::Of({8})));
    EXPECT_EQ(hit.collider.Get(), &controller) << "an enabled controller is seen by queries";

    controller.SetEnabled(false);
    const Vec3 before = controller.Node().Position();
    controller.Move({3, 0, 0});
    EXPECT_EQ(controller.Node().Position(), before) << "Move does nothing";
    EXPECT_FALSE(World().Raycast({-5, 1, 0}, {1, 0, 0}, hit, 10.0f, PhysicsLayerMask::Of({8})));
    controller.Node().SetPosition({0, -0.5f, 0});
    EXPECT_EQ(controller.Node().Position(), Vec3(0, -0.5f, 0)) << "a teleport into the floor is not resisted";

    controller.SetEnabled(true);
    // Move works again once enabled, and a zero move lifts the character from half a metre inside
    // the floor to its skin width above it.
    controller.Move({0, 0, 0});
    EXPECT_NEAR(controller.Node().Position().y, Skin, 0.01f) << "enabled again, it recovers";
}

/// Records every touch notice.
class TouchRecorder : public Component, public IControllerHitListener
{
public:
    // Stores the hits by value so that they can be examined after Move has returned.
    std::vector<ControllerColliderHit> hits;
    void OnControllerColliderHit(const ControllerColliderHit& hit) override { hits.push_back(hit); }
};

TEST_F(ControllerSwitch, EveryColliderTouchedDuringAMoveIsReportedOnce)
{
    BoxCollider& floor = Box({0, -0.5f, 0}, {10, 1, 10});
    BoxCollider& wall = Box({0, 1.5f, 2}, {4, 3, 1}, {}, 5);
    wall.GetGameObject().SetTag("Platform");
    // This trigger lies in front of the wall, in the capsule's path, and must not show up among
    // the touches.
    Box({0, 1.5f, 1.5f}, {0.5f, 0.5f, 0.5f}, {}, 0, true);
    CharacterController& controller = Controller({0, 0.2f, 0});
    auto& recorder = controller.GetGameObject().AddComponent<TouchRecorder>();
    controller.Move({0, -0.5f, 2});
    ASSERT_EQ(recorder.hits.size(), 2u) << "the wall and the floor, not the trigger";
    std::vector<Collider*> touched = {recorder.hits[0].collider, recorder.hits[1].collider};
    EXPECT_NE(std::find(touched.begin(), touched.end(), &floor), touched.end());
    EXPECT_NE(std::find(touched.begin(), touched.end(), &wall), touched.end());
    for (const ControllerColliderHit& hit : recorder.hits)
    {
        EXPECT_EQ(hit.controller, &controller);
        // The direction is that of the displacement asked for, the same in both notices, even
        // though floor and wall deflected the actual path.
        ExpectNear(hit.moveDirection, Vec3(0, -0.5f, 2).Normalized(), 1e-5f, "move direction");
        if (hit.collider == &wall)
        {
            EXPECT_EQ(hit.collider->GetGameObject().Tag(), "Platform");
            EXPECT_EQ(hit.collider->GetGameObject().Layer(), 5);
            ExpectNear(hit.normal, {0, 0, -1}, 1e-3f, "wall normal");
            EXPECT_NEAR(hit.point.z, 1.5f, 5e-3f);
        }
    }
    EXPECT_TRUE(HasFlag(controller.Flags(), CollisionFlags::Sides));
    EXPECT_TRUE(HasFlag(controller.Flags(), CollisionFlags::Below));
    EXPECT_EQ(controller.GroundCollider(), &floor);
}

TEST_F(ControllerSwitch, ACeilingSetsTheAboveFlag)
{
    Box({0, 2.5f, 0}, {4, 1, 4});
    CharacterController& controller = Controller({0, 0, 0});
    // The ceiling's underside is at y = 2 and the capsule's top starts there, with no room for the
    // skin. The character therefore ends lower than it began, at -0.08.
    controller.Move({0, 1, 0});
    EXPECT_TRUE(HasFlag(controller.Flags(), CollisionFlags::Above));
    EXPECT_NEAR(controller.Node().Position().y, 2.0f - 2.0f - Skin, 5e-3f);
}

} // namespace

namespace
{

class NonFinite : public PhysicsFixture
{
};

TEST_F(NonFinite, MovesSizesAndBodyValuesThatAreNotFiniteAreRefused)
{
    Box({0, -0.5f, 0}, {10, 1, 10});
    CharacterController& controller = Controller({0, 0.1f, 0});
    scene.Tick(1.0f / 60.0f);
    controller.Move({0, -0.2f, 0});
    const Vec3 rested = controller.Node().Position();
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The last vector is built from finite numbers, but multiplying 3.4e38 by ten overflows a
    // float to infinity.
    for (const Vec3& bad :
         {Vec3(nan, 0, 0), Vec3(0, inf, 0), Vec3(0, 0, -inf), Vec3(3.4e38f, 3.4e38f, 0) * 10.0f})
    {
        controller.Move(bad);
        // The tolerance is zero: a refused move must leave the position exactly as it was.
        ExpectNear(controller.Node().Position(), rested, 0.0f, "after a move that is not finite");
    }
    controller.SetRadius(nan);
    controller.SetHeight(inf);
    controller.SetSkinWidth(nan);
    controller.SetCenter({nan, 0, 0});
    EXPECT_EQ(controller.Radius(), 0.5f);
    EXPECT_EQ(controller.Height(), 2.0f);
    EXPECT_EQ(controller.SkinWidth(), 0.08f);
    controller.Move({0.1f, 0, 0});
    EXPECT_NEAR(controller.Node().Position().x, 0.1f, 1e-4f) << "still moves by finite displacements";

    // The body gets bad velocity, impulse, force and mass before its first step. It must still
    // fall normally from y = 2, with its mass reading 1.
    RigidBody& body = Box({3, 2, 0}, {0.5f, 0.5f, 0.5f}).GetGameObject().AddComponent<RigidBody>();
    body.SetVelocity({nan, 0, 0});
    body.AddImpulse({0, inf, 0});
    body.AddForce({nan, nan, nan});
    body.SetMass(nan);
    for (int i = 0; i < 30; ++i)
    {
        scene.Tick(1.0f / 60.0f);
    }
    const Vec3 fallen = body.Node().Position();
    EXPECT_TRUE(std::isfinite(fallen.x) && std::isfinite(fallen.y) && std::isfinite(fallen.z));
    EXPECT_EQ(body.Mass(), 1.0f);
    EXPECT_LT(fallen.y, 2.0f);
}

} // namespace
