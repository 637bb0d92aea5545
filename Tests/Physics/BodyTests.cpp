/*
 * Checks rigid bodies, joints and trigger notices by running a scene and reading back node
 * positions, velocities, ray hits and logged names. The tests build colliders through the shared
 * fixture, then advance the scene one fixed step per frame, so expected values can be worked out
 * from a step count. The trigger tests collect their notices in one list that the listening
 * components reach through a pointer, and several compare its exact order. The last group sends
 * small bodies at thin floors and a thin wall, at speeds where one step carries them farther than
 * their own thickness.
 */
#include "Engine/Physics/ITriggerListener.h"
#include "Engine/Physics/Joint.h"
#include "PhysicsFixture.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace hh;

namespace
{

// The one-second cases below run 50 steps, which makes a step 0.02 s; step counts elsewhere
// convert the same way, so 200 steps are 4 s.
constexpr float Step = GameClock::DefaultFixedDeltaTime;

class Bodies : public PhysicsFixture
{
protected:
    // The collider goes on first and the body joins it on the same object, so the node the
    // simulation moves is also the node of the collider. The size is the full edge length: a 1 m
    // box rests with its node at y = 0.5 on a floor whose top is at 0.
    RigidBody& DynamicBox(const Vec3& position, float size)
    {
        BoxCollider& box = Box(position, {size, size, size});
        return box.GetGameObject().AddComponent<RigidBody>();
    }

    /// Runs whole physics steps: one frame per step.
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // Each frame is handed exactly one fixed step of time. Another frame length would
            // break the match between count and physics steps that the computed positions rely on.
            scene.Tick(Step);
        }
    }
};

TEST_F(Bodies, ADynamicBodyFallsUnderGravityAndComesToRestOnTheFloor)
{
    Box({0, -0.5f, 0}, {10, 1, 10});
    RigidBody& body = DynamicBox({0, 5, 0}, 1.0f);
    Steps(10);
    // Free fall for 10 steps of semi-implicit Euler: v = g t, y = y0 - g dt^2 n (n + 1) / 2.
    EXPECT_NEAR(body.Velocity().y, -9.81f * 10 * Step, 1e-3f);
    // The 55 is 10 * 11 / 2. The drop is 9.81 * 0.0004 * 55 = 0.216 m, so the body should be at
    // about y = 4.784.
    EXPECT_NEAR(body.Node().Position().y, 5.0f - 9.81f * Step * Step * 55.0f, 2e-3f);
    Steps(200);
    EXPECT_NEAR(body.Node().Position().y, 0.5f, 0.02f) << "resting on the floor, node written back";
    EXPECT_NEAR(body.Velocity().Length(), 0.0f, 0.05f);
    CastHit hit;
    ASSERT_TRUE(World().Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->AttachedRigidBody(), &body) << "queries see the body where it lies";
    // The ray comes from above, so it meets the top of the resting box: half a metre above its
    // node at 0.5.
    EXPECT_NEAR(hit.point.y, 1.0f, 0.02f);
}

TEST_F(Bodies, GravitySwitchKinematicSwitchAndVelocity)
{
    struct Case
    {
        // Doubles as the failure message, since the cases share one loop.
        std::string name;
        bool kinematic;
        bool gravity;
        Vec3 velocity;
        Vec3 expectedAfterOneSecond;
    };
    // The falling case uses the same stepped sum as above: g * dt^2 * 50 * 51 / 2 equals g * 0.5 *
    // (1 + dt) when 50 steps make a second. That is 5.003 m, so the box ends near y = 4.997. The
    // kinematic case is given both gravity and a velocity to show that neither moves it.
    const std::vector<Case> cases = {
        {"no gravity keeps its velocity", false, false, {1, 0, 0}, {1, 10, 0}},
        {"kinematic stays where its node is", true, true, {1, 0, 0}, {0, 10, 0}},
        {"dynamic with gravity falls", false, true, {0, 0, 0}, {0, 10.0f - 9.81f * 0.5f * (1.0f + Step), 0}},
    };
    for (const Case& c : cases)
    {
        RigidBody& body = DynamicBox({0, 10, 0}, 1.0f);
        body.SetKinematic(c.kinematic);
        body.SetUseGravity(c.gravity);
        body.SetVelocity(c.velocity);
        Steps(50);
        ExpectNear(body.Node().Position(), c.expectedAfterOneSecond, 0.01f, c.name);
        // The next case builds its box at the same spot, so this one is destroyed and a step is
        // run before the loop goes on.
        scene.Destroy(body.GetGameObject());
        Steps(1);
    }
}

// Switching a body off hands its collider an object of its own that stays where the node is; switching it on
// takes the collider back into the falling body.
TEST_F(Bodies, ABodySwitchedOffLeavesItsColliderStandingAndSwitchedOnAgainFalls)
{
    Box({0, -0.5f, 0}, {10, 1, 10});
    RigidBody& body = DynamicBox({0, 5, 0}, 1.0f);
    Steps(5);
    body.SetEnabled(false);
    // Five steps of falling come to 9.81 * 0.0004 * 15 = 0.059 m, so the body is held near y =
    // 4.94, well clear of the floor.
    const float heldAt = body.Node().Position().y;
    Steps(20);
    // Compared exactly, not within a tolerance: with the body off, the node must not be written at
    // all.
    EXPECT_EQ(body.Node().Position().y, heldAt) << "nothing moves it while its body is off";
    CastHit hit;
    ASSERT_TRUE(World().Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->AttachedRigidBody(), nullptr) << "its collider stands alone";
    // The top face is half the box's 1 m height above its node.
    EXPECT_NEAR(hit.point.y, heldAt + 0.5f, 1e-3f);

    body.SetEnabled(true);
    Steps(200);
    EXPECT_NEAR(body.Node().Position().y, 0.5f, 0.02f) << "on again, it falls to the floor";
    ASSERT_TRUE(World().Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->AttachedRigidBody(), &body);
}

TEST_F(Bodies, AKinematicBodyFollowsItsNodeAndPushesDynamicOnes)
{
    Box({0, -0.5f, 0}, {20, 1, 20});
    RigidBody& pusher = DynamicBox({-2, 0.5f, 0}, 1.0f);
    pusher.SetKinematic(true);
    RigidBody& block = DynamicBox({0, 0.5f, 0}, 1.0f);
    for (int i = 0; i < 50; ++i)
    {
        // The node is moved before the step, so the step sees the new place. At 0.04 m a step the
        // pusher covers 2 m in 50 steps; the 1 m gap between the two boxes closes after about 25.
        pusher.Node().Translate({2.0f * Step, 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(pusher.Node().Position().x, 0.0f, 1e-4f);
    // The pusher ends centred at x = 0 with its front face at 0.5, which puts the centre of a
    // block touching it at 1.0; 0.9 leaves room for contact slack.
    EXPECT_GT(block.Node().Position().x, 0.9f) << "pushed ahead of the kinematic body";
    // The block may still be moving from the push. Once kinematic it must drop that motion and
    // stay where its node is.
    block.SetKinematic(true);
    const Vec3 frozen = block.Node().Position();
    Steps(20);
    ExpectNear(block.Node().Position(), frozen, 1e-5f, "kinematic again, it stays");
}

TEST_F(Bodies, AJointHoldsABoneToItsParent)
{
    RigidBody& parent = DynamicBox({0, 5, 0}, 0.2f);
    parent.SetKinematic(true);
    RigidBody& bone = DynamicBox({0.5f, 5, 0}, 0.2f);
    auto& joint = bone.GetGameObject().AddComponent<Joint>();
    // Given in the bone's own frame: the bone's node is at x = 0.5, so the anchor lies at world
    // (0, 5, 0), the centre of the kinematic parent.
    joint.SetAnchor({-0.5f, 0, 0});
    joint.SetAxis({-1, 0, 0});
    joint.SetConnectedBody(&parent);
    joint.SetSwingLimit(90.0f);
    Steps(150);
    // Going through the bone's node takes its turn into account, so this finds the anchor even
    // after the bone has swung down.
    const Vec3 anchorWorld = bone.Node().TransformPoint({-0.5f, 0, 0});
    ExpectNear(anchorWorld, {0, 5, 0}, 0.02f, "the anchor stays on the parent");
    EXPECT_LT(bone.Node().Position().y, 5.0f - 0.2f) << "the bone swung down";
    joint.SetEnabled(false);
    Steps(50);
    // There is no floor here. One second of free fall is about 5 m, which takes a bone already
    // hanging below y = 4.8 past zero.
    EXPECT_LT(bone.Node().Position().y, 0.0f) << "without the joint it falls";
}

/// Notes every trigger notice as "enter:<name>" or "exit:<name>".
class TriggerLog : public Component, public ITriggerListener
{
public:
    // Not owned, and used without a check by both handlers, so it must be set before the first
    // step that could bring a notice.
    std::vector<std::string>* log = nullptr;
    void OnTriggerEnter(Collider& other) override
    {
        // The listener's own name comes first and the other collider's second, as in "Zone enter
        // Crate"; the expected lists depend on that wording.
        log->push_back(GetGameObject().Name() + " enter " + other.GetGameObject().Name());
    }
    void OnTriggerExit(Collider& other) override
    {
        log->push_back(GetGameObject().Name() + " exit " + other.GetGameObject().Name());
    }
};

class Triggers : public Bodies
{
protected:
    // A trigger box on layer 2 that logs its own notices. The other party logs too only if the
    // test gives it a TriggerLog, which decides whether one meeting leaves one entry or two.
    BoxCollider& Zone(const Vec3& position, const Vec3& size)
    {
        BoxCollider& zone = Box(position, size, {}, 2, true);
        zone.GetGameObject().SetName("Zone");
        zone.GetGameObject().AddComponent<TriggerLog>().log = &log;
        return zone;
    }

    std::vector<std::string> log;
};

TEST_F(Triggers, ABodyFallingThroughATriggerEntersAndExitsOnce)
{
    Zone({0, 5, 0}, {4, 1, 4});
    RigidBody& body = DynamicBox({0, 8, 0}, 0.5f);
    body.GetGameObject().SetName("Crate");
    body.GetGameObject().AddComponent<TriggerLog>().log = &log;
    Steps(100);
    // Both sides listen, so each meeting gives a pair with the zone's entry first. The crate falls
    // freely through y = 5.5 to 4.5 and on down, as nothing lies below.
    const std::vector<std::string> expected = {"Zone enter Crate", "Crate enter Zone", "Zone exit Crate",
                                               "Crate exit Zone"};
    EXPECT_EQ(log, expected);
    EXPECT_LT(body.Node().Position().y, 4.0f) << "a trigger blocks nothing";
}

TEST_F(Triggers, TheCharacterControllerEntersTriggersItWalksThrough)
{
    Box({0, -0.5f, 0}, {40, 1, 40});
    Zone({0, 1, 5}, {4, 2, 2});
    CharacterController& controller = Controller({0, 0.1f, 0});
    controller.GetGameObject().AddComponent<TriggerLog>().log = &log;
    std::vector<std::string> seenAt;
    for (int i = 0; i < 60; ++i)
    {
        controller.Move({0, -0.01f, 0.2f});
        const size_t before = log.size();
        Steps(1);
        if (log.size() != before)
        {
            // Notes the foot position in tenths of a metre. Adding 0.5 before the cut to an
            // integer rounds it, so a z of 3.5999 still reads 36.
            seenAt.push_back(std::to_string(static_cast<int>(controller.Node().Position().z * 10.0f + 0.5f)));
        }
    }
    const std::vector<std::string> expected = {"Zone enter Character", "Character enter Zone",
                                               "Zone exit Character", "Character exit Zone"};
    EXPECT_EQ(log, expected);
    // Enters when the capsule (radius 0.5) reaches z = 4, leaves once it is past z = 6.
    ASSERT_EQ(seenAt.size(), 2u);
    // The character advances 0.2 m a step. At z = 3.4 its front is at 3.9, short of the zone; at
    // 3.6 it is at 4.1, inside. Likewise its back is at 5.9 when z = 6.4 and clear at 6.1 when z =
    // 6.6. The two notices of a pair arrive in the same step, so there are only two records.
    EXPECT_EQ(seenAt[0], "36");
    EXPECT_EQ(seenAt[1], "66");
}

TEST_F(Triggers, SwitchingATriggerOffCountsAsAnExitAndOnAgainAsANewEntry)
{
    BoxCollider& zone = Zone({0, 0, 0}, {4, 4, 4});
    RigidBody& body = DynamicBox({0, 0, 0}, 0.5f);
    // Without gravity the crate stays at the zone's centre, so the notices can come only from
    // switching the zone off and on. The crate has no log of its own, which is why each change
    // gives one entry.
    body.SetUseGravity(false);
    body.GetGameObject().SetName("Crate");
    Steps(3);
    zone.SetEnabled(false);
    Steps(3);
    zone.SetEnabled(true);
    Steps(3);
    const std::vector<std::string> expected = {"Zone enter Crate", "Zone exit Crate", "Zone enter Crate"};
    EXPECT_EQ(log, expected);
    scene.Destroy(body.GetGameObject());
    Steps(2);
    EXPECT_EQ(log.size(), 3u) << "a destroyed body leaves without a notice";
}

TEST_F(Triggers, AZoneCarriedByABodyMeetsOtherBodiesButNeverItsOwn)
{
    RigidBody& carrier = DynamicBox({0, 0, 0}, 1.0f);
    carrier.SetUseGravity(false);
    carrier.GetGameObject().SetName("Block");
    // The zone spans z = 0.4 to 0.8 and the block reaches 0.5, so the two overlap by 0.1 m before
    // anything moves.
    BoxCollider& zone = Zone({0, 0, 0.6f}, {1.2f, 1.2f, 0.4f});
    zone.Node().SetParent(&carrier.Node());
    RigidBody& other = DynamicBox({0, 0, 3}, 0.5f);
    other.SetUseGravity(false);
    other.GetGameObject().SetName("Crate");
    Steps(3);
    EXPECT_TRUE(log.empty()) << "the zone overlaps its own block from the start";
    // At 0.1 m a step the crate's near face goes from z = 2.75 to 0.75 in 20 steps, just into the
    // zone's far side at 0.8 and not yet at the block.
    other.SetVelocity({0, 0, -5});
    Steps(20);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "Zone enter Crate");
    EXPECT_EQ(std::count(log.begin(), log.end(), "Zone enter Block"), 0);
}

TEST_F(Triggers, StaticSolidsInsideATriggerSendNothing)
{
    Zone({0, 0, 0}, {4, 4, 4});
    // Neither collider has a body, and an overlap between two such colliders must stay silent.
    Box({0, 0, 0}, {1, 1, 1});
    Steps(5);
    EXPECT_TRUE(log.empty());
}

} // namespace

namespace
{

class FastBodies : public Bodies
{
};

/// Small bodies moving farther in one step than they are thick still meet thin floors and walls: ragdoll
/// bones (4.5 cm arm bones) and pushed blocks are such bodies.
TEST_F(FastBodies, SmallFastBodiesDoNotPassThroughThinFloorsAndWalls)
{
    struct Case
    {
        std::string name;
        // A radius for the spheres and an edge length for the block.
        float size;
        bool sphere;
        Vec3 start;
        Vec3 velocity;
        float thickness;
    };
    const std::vector<Case> cases = {
        {"a 0.1 m sphere dropped 20 m onto a 5 cm floor", 0.1f, true, {0, 20, 0}, {0, 0, 0}, 0.05f},
        {"a 4.5 cm sphere dropped 7.5 m onto a 0.3 m floor", 0.045f, true, {0, 7.5f, 0}, {0, 0, 0}, 0.3f},
        {"a 0.2 m block thrown down at 40 m/s onto a 5 cm floor", 0.2f, false, {0, 3, 0}, {0, -40, 0}, 0.05f},
    };
    for (const Case& c : cases)
    {
        // Sinking the floor by half its thickness keeps its top at y = 0 in every case, so one
        // comparison with zero tells whether the body came to lie above or below it.
        BoxCollider& floor = Box({0, -c.thickness / 2.0f, 0}, {10, c.thickness, 10});
        GameObject& object = Object("Fast", c.start);
        if (c.sphere)
        {
            object.AddComponent<SphereCollider>().SetRadius(c.size);
        }
        else
        {
            object.AddComponent<BoxCollider>().SetSize({c.size, c.size, c.size});
        }
        RigidBody& body = object.AddComponent<RigidBody>();
        body.SetVelocity(c.velocity);
        // Four seconds outlast the longest drop, 20 m in about 2 s. That sphere lands at nearly 20
        // m/s, or 0.4 m a step; the thrown block starts at 0.8 m a step, against a floor of 5 cm.
        Steps(200);

        EXPECT_GT(object.Node().Position().y, 0.0f) << c.name;
        // Both objects are switched off so that the next case does not land on them.
        object.SetActive(false);
        floor.GetGameObject().SetActive(false);
    }
}

TEST_F(FastBodies, AFastBlockStopsAtAThinWall)
{
    Box({0, -0.5f, 0}, {40, 1, 40});
    Box({5, 1, 0}, {0.05f, 2, 4});
    // The block is 0.3 m high, so its underside starts 1 mm above the floor.
    RigidBody& block = DynamicBox({0, 0.151f, 0}, 0.3f);
    block.SetVelocity({60, 0, 0});
    // At 1.2 m a step, three steps bring the block to about x = 3.6, still short of the wall at
    // 4.975. Falling below 2 would mean that the floor had held it back.
    Steps(3);
    EXPECT_GT(block.Node().Position().x, 2.0f)
        << "sliding fast along the floor is not taken for passing into it";
    Steps(100);

    EXPECT_LT(block.Node().Position().x, 5.0f);
}

} // namespace
