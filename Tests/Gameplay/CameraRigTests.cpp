/*
 * Checks the two halves of the camera rig: turning a camera target by look input, and keeping that
 * target at an offset from a moving character. The turning tests set a look on the input
 * component, tick the scene and read the angles back from the target's node. The following tests
 * move the character, directly or in its update, and compare the target's world position after a
 * tick. A last test loads the player template, where both halves work together with the real
 * movement.
 */
#include "Assets/Scripts/Components/CameraTargetFollow.h"
#include "Assets/Scripts/GameRegistration.h"
#include "Assets/Scripts/Inputs/MobileInputs.h"
#include "Assets/Scripts/Player/CameraFollow.h"
#include "Engine/Animation/AnimationComponents.h"
#include "Engine/Core/MathUtil.h"
#include "Engine/Input/InputComponents.h"
#include "Engine/Level/LevelLoader.h"
#include "Engine/Physics/PhysicsComponents.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Scene/Scene.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace hh;

namespace
{

// Yaws that may come near 360 are compared at 1e-3 instead: a float steps by about 3e-5 there, and
// the angle has been through a quaternion.
constexpr float Tolerance = 1e-4f;

void ExpectNear(const hh::Vec3& actual, const hh::Vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, Tolerance);
    EXPECT_NEAR(actual.y, expected.y, Tolerance);
    EXPECT_NEAR(actual.z, expected.z, Tolerance);
}

/// A character with its input state and camera rig, and a camera target turned to yawDegrees at creation.
struct RigFixture
{
    hh::Scene scene;
    hh::GameObject* character = nullptr;
    hh::GameObject* target = nullptr;
    hh::MobileInputs* inputs = nullptr;
    CameraFollow* rig = nullptr;

    // The target gets its yaw before the rig is added, so the rig finds it already turned. It has
    // no parent, so its world rotation is the rig's doing alone.
    explicit RigFixture(float yawDegrees = 0.0f)
    {
        hh::Scene::ConstructionScope scope(scene);
        character = &scene.CreateObject("Character");
        target = &scene.CreateObject("CameraTarget");
        target->Node().SetRotation(hh::Quat::Euler(0.0f, yawDegrees, 0.0f));
        inputs = &character->AddComponent<hh::MobileInputs>();
        rig = &character->AddComponent<CameraFollow>();
        rig->CameraTarget = target;
    }

    // The look stays set for all the frames and is not cleared afterwards; a later call replaces
    // it.
    void Look(hh::Vec2 look, int frames)
    {
        inputs->LookInput(look);
        for (int i = 0; i < frames; ++i)
        {
            scene.Tick(1.0f / 60.0f);
        }
    }

    /// The target's world rotation as (pitch, yaw), pitch in (-180, 180].
    hh::Vec2 TargetAngles() const
    {
        const hh::Vec3 euler = target->Node().Rotation().EulerAngles();
        // Euler angles may give an upward tilt as 330; the shortest difference from 0 turns that
        // into -30, which can be compared with the clamp limits. Yaw is left as it comes, so -1
        // reads as 359.
        return {hh::MathUtil::DeltaAngle(0.0f, euler.x), euler.y};
    }
};

// One constant look applied for a number of frames, with the angles expected at the end, starting
// from yaw and pitch 0.
struct RigCase
{
    const char* name;
    float sensitivity;
    hh::Vec2 look;
    int frames;
    float expectedYaw;
    float expectedPitch;
};

TEST(CameraRigTests, LookInputTurnsTheTargetWithWrappedYawAndClampedPitch)
{
    // Without frame-time scaling a turn is look times sensitivity times frames: 2 x 1.5 x 3 = 9
    // degrees of yaw and 4 x 1.5 x 3 = 18 of pitch. Pitch sums of 80 and -45 stop at 70 and -30.
    // Yaw loses one full turn when it passes 360: 700 becomes 340, and 37 frames of 10 give 370,
    // then 10.
    const std::vector<RigCase> cases = {
        {"below the threshold", 1.5f, {0.05f, 0.05f}, 10, 0.0f, 0.0f},
        {"just over the threshold", 1.5f, {0.1f, 0.0f}, 1, 0.15f, 0.0f},
        {"no frame-time scaling", 1.5f, {2.0f, 4.0f}, 3, 9.0f, 18.0f},
        {"pitch up to the top clamp", 1.0f, {0.0f, 8.0f}, 10, 0.0f, 70.0f},
        {"pitch down to the bottom clamp", 1.0f, {0.0f, -4.5f}, 10, 0.0f, -30.0f},
        {"yaw past a full turn", 1.0f, {361.0f, 0.0f}, 1, 1.0f, 0.0f},
        {"yaw 700 in one frame wraps once", 1.0f, {700.0f, 0.0f}, 1, 340.0f, 0.0f},
        {"yaw accumulated past a full turn", 1.0f, {10.0f, 0.0f}, 37, 10.0f, 0.0f},
        {"negative yaw past a full turn", 1.0f, {-361.0f, 0.0f}, 1, 359.0f, 0.0f},
    };
    for (const RigCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new rig for each row, since yaw and pitch accumulate from frame to frame.
        RigFixture fixture;
        fixture.rig->CameraSensetivity = c.sensitivity;

        fixture.Look(c.look, c.frames);

        const hh::Vec2 angles = fixture.TargetAngles();
        EXPECT_NEAR(angles.x, c.expectedPitch, Tolerance);
        EXPECT_NEAR(angles.y, c.expectedYaw, 1e-3f);
    }
}

TEST(CameraRigTests, ClampAngleWrapsOnceThenClamps)
{
    // The most negative float is lowest(); min() is the smallest positive one. Limits this wide
    // leave the wrap as the only visible effect.
    constexpr float lowest = std::numeric_limits<float>::lowest();
    constexpr float highest = std::numeric_limits<float>::max();
    struct Case
    {
        float angle, low, high, expected;
    };
    // A single turn is added or removed, and only beyond 360 either way: 360 stays, 725 becomes
    // 365 and -800 becomes -440. The clamp follows the wrap, so -400 turns into -40 and then -30,
    // while 390 turns into 30 and is within range. In the last row the limits are crossed, and an
    // angle below the low one gives the low one.
    const std::vector<Case> cases = {
        {361.0f, lowest, highest, 1.0f},     {-361.0f, lowest, highest, -1.0f},
        {360.0f, lowest, highest, 360.0f},   {725.0f, lowest, highest, 365.0f},
        {-800.0f, lowest, highest, -440.0f}, {-400.0f, -30.0f, 70.0f, -30.0f},
        {390.0f, -30.0f, 70.0f, 30.0f},      {80.0f, -30.0f, 70.0f, 70.0f},
        {10.0f, 20.0f, 5.0f, 20.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CameraFollow::ClampAngle(c.angle, c.low, c.high), c.expected) << c.angle;
    }
}

TEST(CameraRigTests, PositivePitchTiltsTheTargetDownFromItsYawAtCreation)
{
    RigFixture fixture(90.0f);
    fixture.rig->CameraSensetivity = 1.0f;

    fixture.Look({0.0f, 20.0f}, 1);

    const hh::Vec3 forward = fixture.target->Node().Forward();
    const float pitch = 20.0f * hh::MathUtil::DegToRad;
    // Yaw 90 faces +X, so 20 degrees of downward pitch gives about (0.94, -0.34, 0).
    ExpectNear(forward, {std::cos(pitch), -std::sin(pitch), 0.0f});
}

TEST(CameraRigTests, ALockedCameraIgnoresLookButKeepsApplyingTheOverride)
{
    RigFixture fixture(30.0f);
    fixture.rig->CameraSensetivity = 1.0f;
    // Builds up a pitch of 10 before the lock, so the test can tell a kept angle from a reset one.
    fixture.Look({0.0f, 10.0f}, 1);
    fixture.rig->LockCameraPosition = true;
    fixture.rig->CameraAngleOverride = 5.0f;

    fixture.Look({40.0f, 40.0f}, 5);

    EXPECT_NEAR(fixture.TargetAngles().x, 15.0f, Tolerance);
    EXPECT_NEAR(fixture.TargetAngles().y, 30.0f, Tolerance);
    // The override is added to the rotation given to the target, not to the stored pitch. Were it
    // stored, the five locked frames would have brought the pitch to 35.
    EXPECT_NEAR(fixture.rig->TargetPitch(), 10.0f, Tolerance);
}

/// Moves its object by a fixed step in every per-frame update, as a character walking in Update does.
class Walker : public hh::Component
{
public:
    // Metres per frame along the world axes, not scaled by frame time, so positions after a few
    // ticks are whole numbers.
    hh::Vec3 step{0.0f, 0.0f, 1.0f};

protected:
    void Update() override { Node().Translate(step); }
};

/// A character at (2, 0, 0) turned 90 degrees, with a camera target 1.5 m up and 0.5 m along its local z.
struct FollowFixture
{
    hh::Scene scene;
    hh::GameObject* character = nullptr;
    hh::GameObject* target = nullptr;
    CameraTargetFollow* follow = nullptr;

    // The local offset is set before the follower is added, and the mode is chosen before the
    // construction scope closes.
    explicit FollowFixture(CameraTargetFollow::UpdateMode mode)
    {
        hh::Scene::ConstructionScope scope(scene);
        character = &scene.CreateObject("Character");
        character->Node().SetPositionAndRotation({2.0f, 0.0f, 0.0f}, hh::Quat::Euler(0.0f, 90.0f, 0.0f));
        target = &scene.CreateObject("CameraTarget", character);
        target->Node().SetLocalPosition({0.0f, 1.5f, 0.5f});
        follow = &target->AddComponent<CameraTargetFollow>();
        follow->updateMode = mode;
    }
};

TEST(CameraRigTests, TheTargetIsDetachedAndKeepsItsWorldPlacement)
{
    // No tick follows: the target has to be detached by the time the fixture is built.
    FollowFixture fixture(CameraTargetFollow::UpdateMode::PhysicsStep);

    EXPECT_EQ(fixture.target->Node().Parent(), nullptr);
    // The local offset turned with the parent once, at creation: (0, 1.5, 0.5) under a 90 degree yaw.
    ExpectNear(fixture.target->Node().Position(), {2.5f, 1.5f, 0.0f});
}

TEST(CameraRigTests, TheLocalPositionIsAddedInWorldAxesAndDoesNotTurnWithTheParent)
{
    // The parent was turned 90 degrees at creation, yet the offset is (0, 1.5, 0.5) along the world axes.
    FollowFixture fixture(CameraTargetFollow::UpdateMode::LateFrame);
    const hh::Quat targetRotation = fixture.target->Node().Rotation();

    fixture.character->Node().SetPositionAndRotation({5.0f, 1.0f, -3.0f},
                                                     hh::Quat::Euler(0.0f, 180.0f, 0.0f));
    fixture.scene.Tick(1.0f / 60.0f);

    // (5, 1, -3) plus (0, 1.5, 0.5). Had the offset turned with the character's 180 degrees, z
    // would be -3.5.
    ExpectNear(fixture.target->Node().Position(), {5.0f, 2.5f, -2.5f});
    EXPECT_EQ(fixture.target->Node().Rotation(), targetRotation);
}

TEST(CameraRigTests, TheTargetFollowsInTheUpdateItWasToldTo)
{
    const float dt = 1.0f / 60.0f;
    {
        SCOPED_TRACE("after the frame's updates");
        FollowFixture fixture(CameraTargetFollow::UpdateMode::LateFrame);
        fixture.character->AddComponent<Walker>();
        fixture.scene.Tick(dt);
        // Includes the step walked in this same frame; a target moved before the updates would be
        // 1 m behind.
        ExpectNear(fixture.target->Node().Position(),
                   fixture.character->Node().Position() + hh::Vec3(0.0f, 1.5f, 0.5f));
    }
    {
        SCOPED_TRACE("in the physics step, before this frame's walk");
        FollowFixture fixture(CameraTargetFollow::UpdateMode::PhysicsStep);
        fixture.character->AddComponent<Walker>();
        // Frame 2 owes one physics step (0.0333 s of clock): the target catches up with frame 1's walk only.
        fixture.scene.Tick(dt);
        fixture.scene.Tick(dt);
        ExpectNear(fixture.character->Node().Position(), {2.0f, 0.0f, 2.0f});
        // The character stood at z 1 when the physics step ran, so the target is at 1 + 0.5
        // although the character has since reached 2.
        ExpectNear(fixture.target->Node().Position(), {2.0f, 1.5f, 1.5f});
    }
}

TEST(CameraRigTests, ATargetWhoseCharacterIsDestroyedGoesToo)
{
    FollowFixture fixture(CameraTargetFollow::UpdateMode::LateFrame);
    fixture.scene.Tick(1.0f / 60.0f);
    const size_t objects = fixture.scene.ObjectCount();

    fixture.scene.Destroy(*fixture.character);
    fixture.scene.Tick(1.0f / 60.0f);
    fixture.scene.Tick(1.0f / 60.0f);

    // The detached target is no longer a child of the character, so destroying the character does
    // not take it along by hierarchy. Both must be gone after the two frames.
    EXPECT_EQ(fixture.scene.ObjectCount(), objects - 2);
}

TEST(CameraRigTests, ThePlayerTemplatesCameraTargetTrailsTheWalkingCharacterAndTurnsWithLook)
{
    hh::ComponentRegistry registry;
    hh::Scene scene;
    // The loader creates components by their registered type, so all four sets are registered
    // before the level is read.
    hh::RegisterPhysicsComponents(registry);
    hh::RegisterAnimationComponents(registry);
    hh::RegisterInputComponents(registry);
    RegisterGameComponents(registry);
    // The level is given as text; the path beside it provides the folder from which the relative
    // template path starts.
    const hh::LoadResult loaded =
        hh::LevelLoader(scene, registry)
            .LoadLevelText(R"({"templates": ["../Templates/Player.json"], "objects": [
        {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [50, 1, 50]}]},
        {"name": "Hero", "template": "Player", "position": [0, 0.05, 0]}]})",
                           std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Levels/Test.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorText();
    hh::GameObject& hero = *scene.Find("Hero");
    hh::GameObject& target = *hero.GetComponent<CameraFollow>()->CameraTarget;
    auto& inputs = *hero.GetComponent<hh::MobileInputs>();

    inputs.MoveInput({0.0f, 1.0f});
    inputs.LookInput({1.0f, 0.0f});
    for (int frame = 0; frame < 60; ++frame)
    {
        scene.Tick(1.0f / 60.0f);
    }

    EXPECT_EQ(target.Node().Parent(), nullptr);
    // Makes sure the character really walked; standing still, it would meet the position check
    // below without any following.
    EXPECT_GT(hh::Vec3::Distance(hero.Node().Position(), {0.0f, 0.05f, 0.0f}), 0.5f);
    // The tolerance is far smaller than a frame's walk, so the target must have followed after the
    // character's last move.
    ExpectNear(target.Node().Position(), hero.Node().Position() + hh::Vec3(0.0f, 1.375f, 0.0f));
    // 60 frames of look 1 make 90 degrees at the template's sensitivity of 1.5; changing that
    // value changes this angle.
    EXPECT_NEAR(target.Node().Rotation().EulerAngles().y, 90.0f, 1e-3f);
}

} // namespace
