#include "Assets/Scripts/Components/CameraTargetFollow.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr float Tolerance = 1e-4f;

void ExpectNear(const hh::Vec3& actual, const hh::Vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, Tolerance);
    EXPECT_NEAR(actual.y, expected.y, Tolerance);
    EXPECT_NEAR(actual.z, expected.z, Tolerance);
}

/// Moves its object by a fixed step in every per-frame update, as a character walking in Update does.
class Walker : public hh::Component
{
public:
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

    fixture.character->Node().SetPositionAndRotation({5.0f, 1.0f, -3.0f}, hh::Quat::Euler(0.0f, 180.0f, 0.0f));
    fixture.scene.Tick(1.0f / 60.0f);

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
        ExpectNear(fixture.target->Node().Position(), fixture.character->Node().Position() + hh::Vec3(0.0f, 1.5f, 0.5f));
    }
    {
        SCOPED_TRACE("in the physics step, before this frame's walk");
        FollowFixture fixture(CameraTargetFollow::UpdateMode::PhysicsStep);
        fixture.character->AddComponent<Walker>();
        // Frame 2 owes one physics step (0.0333 s of clock): the target catches up with frame 1's walk only.
        fixture.scene.Tick(dt);
        fixture.scene.Tick(dt);
        ExpectNear(fixture.character->Node().Position(), {2.0f, 0.0f, 2.0f});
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

    EXPECT_EQ(fixture.scene.ObjectCount(), objects - 2);
}

} // namespace
