/*
 * Checks the mover of a scene's character: capsule size, collision and gravity switches,
 * teleporting, ground detection, camera-relative input, velocity and root motion. Each test builds
 * its own MotorScene, whose constructor lets the character settle, then calls the mover directly
 * or sends the character a message, and reads back the mover, the controller and the position.
 * Where abilities could move the body as well, the scheduler is stopped first.
 */
#include "Engine/Core/MathUtil.h"
#include "Tests/Gameplay/CharacterScene.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace hh;

namespace
{

/// A settled character on flat ground; the camera looks along +X, pitched down.
struct MotorScene : CharacterScene
{
    hh::GameObject* ground = nullptr;

    explicit MotorScene(CharacterOptions options = {}) : CharacterScene(90.0f)
    {
        ground = &AddGround();
        // Overrides the height the caller asked for: the character starts 5 cm up and the quarter
        // second below lets it land, so tests begin grounded.
        options.position.y = 0.05f;
        AddCharacter(options);
        Run(0.25f);
    }
};

void ExpectNear(const hh::Vec3& actual, const hh::Vec3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct CapsuleCase
{
    float height;
    float radius;
    float expectedRadius;
};

TEST(MoverTests, TheCapsuleStandsOnTheOriginWithItsRadiusAtMostHalfItsHeight)
{
    MotorScene world;
    for (const CapsuleCase& test : {CapsuleCase{0.4f, 0.28f, 0.2f}, CapsuleCase{1.0f, 0.3f, 0.3f}})
    {
        // The radius is capped at half the height: 0.4 m allows 0.2, so 0.28 is cut, while 1.0 m
        // allows 0.5, so 0.3 stays. The centre sits at half the height, which keeps the capsule's
        // bottom on the origin.
        world.mover->SetCapsuleSize(test.height, test.radius);

        EXPECT_FLOAT_EQ(world.mover->GetCapsuleRadius(), test.expectedRadius);
        EXPECT_FLOAT_EQ(world.mover->GetCapsuleHeight(), test.height);
        ExpectNear(world.controller->Center(), {0.0f, test.height / 2.0f, 0.0f});
    }

    world.mover->ResetCapsuleSize();

    EXPECT_FLOAT_EQ(world.mover->GetCapsuleRadius(), 0.28f);
    EXPECT_FLOAT_EQ(world.mover->GetCapsuleHeight(), 1.8f);
}

TEST(MoverTests, DeathStopsAndFreesTheBodyAndResurrectionGivesBackGravityAndCollisionButNotRootMotion)
{
    MotorScene world;
    // The character must be moving when it dies, or the zero velocity and speed below would show
    // nothing.
    world.Hold({0.0f, 1.0f});
    world.Run(0.5f);

    EXPECT_TRUE(world.character->SendMessage("DeathEvent"));
    EXPECT_FALSE(world.mover->UseGravity);
    EXPECT_EQ(world.mover->GetVelocity(), hh::Vec3::Zero());
    EXPECT_EQ(world.mover->GetSpeed(), 0.0f);
    EXPECT_FALSE(world.controller->IsEnabled());
    EXPECT_TRUE(world.mover->IsUsingRootMotion());
    // With abilities stopped and the capsule disabled, neither a move nor the ground can hold the
    // body in place, so staying put for half a second shows that gravity is off.
    world.scheduler->Stop();
    const hh::Vec3 body = world.Position();
    world.Run(0.5f);
    ExpectNear(world.Position(), body);

    EXPECT_TRUE(world.character->SendMessage("Resurrection"));
    EXPECT_TRUE(world.mover->UseGravity);
    EXPECT_TRUE(world.controller->IsEnabled());
    // Still on, as it was after death: resurrection does not switch root motion back.
    EXPECT_TRUE(world.mover->IsUsingRootMotion());
}

TEST(MoverTests, SetPositionTeleportsWithoutTheCapsuleResistingAndKeepsItsEnabledState)
{
    MotorScene world;
    // Stands between the character and the target at z = 4, so a move that collided would stop
    // short of it.
    world.AddBox("Wall", {0.0f, 3.0f, 2.0f}, {10.0f, 3.0f, 0.5f});

    world.mover->SetPosition({0.0f, 0.05f, 4.0f});
    ExpectNear(world.Position(), {0.0f, 0.05f, 4.0f});
    EXPECT_TRUE(world.controller->IsEnabled());

    // The same teleport with collision off beforehand: a SetPosition that always enabled the
    // controller afterwards would pass the first half and fail here.
    world.mover->DisableCollision();
    world.mover->SetPosition({1.0f, 0.05f, 0.0f});
    ExpectNear(world.Position(), {1.0f, 0.05f, 0.0f});
    EXPECT_FALSE(world.controller->IsEnabled());
}

TEST(MoverTests, TheGroundColliderIsTheOneUnderTheFeetAndNoneInTheAir)
{
    MotorScene world;
    EXPECT_EQ(world.mover->GetGroundCollider(), world.ground->GetComponent<hh::Collider>());

    world.mover->SetPosition({0.0f, 5.0f, 0.0f});
    world.Step();

    EXPECT_FALSE(world.mover->IsGrounded());
    EXPECT_EQ(world.mover->GetGroundCollider(), nullptr);
}

TEST(MoverTests, StickValuesBecomeCameraRelativeDirectionsWithAFlattenedForward)
{
    MotorScene world;
    // Must match the pitch of the scene's camera, 20 degrees.
    const float pitchCosine = std::cos(20.0f * hh::MathUtil::DegToRad);

    // The forward vector loses its vertical part and is not lengthened again, so full stick gives
    // cos 20°, about 0.94, instead of 1. Sideways input keeps length 1, because pitch does not
    // tilt the camera's right axis.
    ExpectNear(world.mover->GetRelativeInput({0.0f, 1.0f}), {pitchCosine, 0.0f, 0.0f});
    ExpectNear(world.mover->GetRelativeInput({1.0f, 0.0f}), {0.0f, 0.0f, -1.0f});
    // Height is ignored: x = 1 and z = 1 give a yaw of 45 degrees whatever y is.
    EXPECT_NEAR(world.mover->GetRotationFromDirection({1.0f, 5.0f, 1.0f}).EulerAngles().y, 45.0f, 1e-3f);
}

TEST(MoverTests, AVelocityMoveSetsTheVerticalSpeedOnlyWhileGravityIsOff)
{
    MotorScene world;
    // No frame runs between this reading and the checks, so the vertical speed can be compared
    // exactly; the 7 passed to the first move must be dropped.
    const float vertical = world.mover->GetVelocity().y;

    world.mover->Move(hh::Vec3(1.0f, 7.0f, 2.0f));
    EXPECT_EQ(world.mover->GetVelocity(), hh::Vec3(1.0f, vertical, 2.0f));

    world.mover->DisableGravity();
    world.mover->Move(hh::Vec3(1.0f, 7.0f, 2.0f));
    EXPECT_EQ(world.mover->GetVelocity(), hh::Vec3(1.0f, 7.0f, 2.0f));
}

TEST(MoverTests, RootMotionMovesTheCapsuleAndTurnsTheCharacterEvenWhenToldNotToTurn)
{
    // The pass without root motion is the control: the same clip plays, yet the character must
    // neither move nor turn.
    for (const bool rootMotion : {false, true})
    {
        CharacterOptions options;
        options.withAnimator = true;
        MotorScene world(options);
        world.scheduler->Stop();
        // Starts from yaw 0, so that the clip's half turn reads as 180.
        world.character->Node().SetRotation(hh::Quat::Identity());
        if (rootMotion)
        {
            // The false asks for no turning, yet the checks below expect the full half turn.
            world.mover->ApplyRootMotion(hh::Vec3::One(), false);
        }
        const hh::Vec3 start = world.Position();

        // A clip that turns the character about, carries it forward and 2 m down, into the ground.
        world.animator->Play("Climb.Drop to Ledge Bellow", 0);
        world.Run(1.5f);

        const hh::Vec3 moved = world.Position() - start;
        if (rootMotion)
        {
            // DeltaAngle wraps, so a yaw of -180 passes as well as 180.
            EXPECT_NEAR(hh::MathUtil::DeltaAngle(world.Yaw(), 180.0f), 0.0f, 1.0f);
            EXPECT_GT(hh::Vec3(moved.x, 0.0f, moved.z).Length(), 0.2f);
            EXPECT_GT(world.Position().y, -0.01f) << "the capsule collides with the ground";
        }
        else
        {
            EXPECT_NEAR(hh::MathUtil::DeltaAngle(world.Yaw(), 0.0f), 0.0f, 1e-3f);
            ExpectNear(moved, hh::Vec3::Zero(), 1e-3f);
        }
    }
}

} // namespace
