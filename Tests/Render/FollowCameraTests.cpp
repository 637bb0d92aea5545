/*
 * Ticks a scene at a fixed 60 Hz and checks where a follow camera ends up: behind its target, on
 * the target's side of walls, or unmoved when it has no target. The fixture builds the scene,
 * camera and target, and its tests change the target, a wall or the camera's settings, tick, and
 * read the camera back. Several tests tick once first, because the first frame places the camera
 * without smoothing and so gives a known start. The last test builds the camera from level text
 * instead of the fixture.
 */
#include "Engine/Level/LevelLoader.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Render/FollowCamera.h"
#include "Engine/Render/RenderComponents.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>
#include <string>

namespace hh
{
namespace
{

constexpr float Frame = 1.0f / 60.0f;

/// Moves and turns the target in its late update, as the camera rig does, to a pose set by the test.
class TargetMover : public Component
{
public:
    // Written to the node in every late update, so once a mover is attached a pose set directly on
    // the target's node does not last.
    Vec3 position;
    Quat rotation;

protected:
    void LateUpdate() override { Node().SetPositionAndRotation(position, rotation); }
};

/// A camera that follows a target 4 m behind, in a scene with a physics world.
class FollowCameraTest : public ::testing::Test
{
protected:
    FollowCameraTest()
    {
        // Called for its effect, with the result dropped: the scene has its physics world before
        // the camera and any wall are created.
        PhysicsWorld::Of(scene);
        GameObject& cameraObject = scene.CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        camera = &cameraObject.AddComponent<FollowCamera>();
        target = &scene.CreateObject("Camera Target");
        // With no rotation, 4 m behind this point is (0, 1.5, -4), the start position the tests
        // below count on.
        target->Node().SetPosition({0.0f, 1.5f, 0.0f});
        camera->SetTarget(target);
    }

    // Advances whole fixed steps, so a count of 60 is one second of scene time however long the
    // test really takes.
    void Run(int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            scene.Tick(Frame);
        }
    }

    Vec3 CameraPosition() const { return camera->Node().Position(); }

    // The box is thin along Z, so its faces lie 0.1 m either side of the centre: a centre at z =
    // -2 puts the near face at -1.9. The reference lets a test switch the wall off later.
    BoxCollider& Wall(const Vec3& center)
    {
        GameObject& wall = scene.CreateObject("Wall");
        wall.Node().SetPosition(center);
        auto& box = wall.AddComponent<BoxCollider>();
        box.SetSize({6.0f, 4.0f, 0.2f});
        return box;
    }

    Scene scene;
    FollowCamera* camera = nullptr;
    GameObject* target = nullptr;
};

// Compares each axis by itself, so the distance between the points may reach about 1.7 times the
// tolerance.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST_F(FollowCameraTest, StaysBehindTheTargetAndTakesItsOrientation)
{
    Run(1);
    ExpectNear(CameraPosition(), {0.0f, 1.5f, -4.0f}, 1e-4f, "first frame: placed without smoothing");

    // Pitched 20 degrees down and turned to face +X, the forward direction is about (0.94, -0.34,
    // 0). Four metres against it from the target gives about (-3.76, 2.87, 0), so the camera must
    // rise as well as swing round.
    const Quat turned = Quat::Euler(20.0f, 90.0f, 0.0f);
    target->Node().SetRotation(turned);
    // Two seconds give the damping time to settle within a millimetre.
    Run(120);
    ExpectNear(CameraPosition(), Vec3(0.0f, 1.5f, 0.0f) - turned.Forward() * 4.0f, 1e-3f,
               "behind the new heading");
    EXPECT_LT(Quat::Angle(camera->Node().Rotation(), turned), 0.1f);
}

TEST_F(FollowCameraTest, CatchesUpWithAMovedTargetSmoothly)
{
    Run(1);
    target->Node().SetPosition({2.0f, 1.5f, 0.0f});
    Run(1);
    const float firstStep = CameraPosition().x;
    // The target jumped 2 m, so one frame must cover some of that but less than half.
    EXPECT_GT(firstStep, 0.0f);
    EXPECT_LT(firstStep, 1.0f) << "damped: no jump to the target in one frame";
    Run(60);
    ExpectNear(CameraPosition(), {2.0f, 1.5f, -4.0f}, 1e-2f, "caught up within a second");
}

TEST_F(FollowCameraTest, WallBetweenTargetAndCameraPullsItInAtOnceAndItEasesBackOut)
{
    Run(1);
    BoxCollider& wall = Wall({0.0f, 1.5f, -2.0f});
    // A single tick is allowed here, so pulling in may not be damped as easing out is; a smoothed
    // pull-in would leave the camera behind the wall for some frames.
    Run(1);
    // The wall's near face is 1.9 m behind the target; the camera's sphere must stay in front of it.
    EXPECT_LE(camera->CurrentDistance(), 1.9f - camera->collisionRadius + 1e-3f);
    EXPECT_GT(CameraPosition().z, -1.9f + camera->collisionRadius - 1e-3f) << "never behind the wall";

    wall.SetEnabled(false);
    Run(1);
    // The wall held the distance below 1.9 m and the free distance is 4 m, so a limit of 2.5 m
    // tells easing from a jump.
    EXPECT_LT(camera->CurrentDistance(), 2.5f) << "eases out rather than jumping back";
    Run(120);
    EXPECT_NEAR(camera->CurrentDistance(), 4.0f, 1e-2f);
}

TEST_F(FollowCameraTest, AWallRightBehindTheTargetKeepsTheCameraOnTheTargetsSideAndOutOfTheTarget)
{
    Run(1);
    // The wall's near face 0.1 m behind the target, inside the camera sphere's radius: a character hanging
    // against it, or stepping off its far edge.
    Wall({0.0f, 1.5f, -0.2f});
    Run(1);
    EXPECT_GT(CameraPosition().z, -0.1f) << "never behind the wall";
    EXPECT_GE(Vec3::Distance(CameraPosition(), {0.0f, 1.5f, 0.0f}), camera->minDistance - 1e-3f)
        << "risen over the target rather than inside it";
    // The extra second catches a camera that slips through the wall while its smoothing settles.
    Run(60);
    EXPECT_GT(CameraPosition().z, -0.1f) << "still on the target's side a second later";
}

TEST_F(FollowCameraTest, FollowsInTheSameFrameEvenWhenTheRigMovesTheTargetLater)
{
    // Damping this small brings the camera to its goal within one tick, so what remains of an
    // error can only come from reading an old target pose.
    camera->positionDamping = 0.0001f;
    camera->rotationDamping = 0.0001f;
    // Created after the camera, so its late update runs after the camera's would.
    auto& mover = target->AddComponent<TargetMover>();
    mover.position = {0.0f, 1.5f, 0.0f};
    Run(2);
    mover.position = {5.0f, 1.5f, 0.0f};
    mover.rotation = Quat::Euler(0.0f, 180.0f, 0.0f);
    // Turned around at x = 5, the target has its back to +Z, so the camera belongs at (5, 1.5, 4).
    // Had it used the pose from the frame before, it would still be at (0, 1.5, -4).
    Run(1);
    ExpectNear(CameraPosition(), {5.0f, 1.5f, 4.0f}, 1e-2f, "the camera saw this frame's target pose");
}

TEST_F(FollowCameraTest, WithoutATargetTheCameraStaysPut)
{
    camera->Node().SetPosition({1.0f, 2.0f, 3.0f});
    camera->SetTarget(nullptr);
    Run(3);
    // Compared exactly, because without a target the camera's position must not be written at all.
    EXPECT_EQ(CameraPosition(), Vec3(1.0f, 2.0f, 3.0f));
    // The tick after this has no expectation; it only has to complete once the former target is
    // gone.
    scene.Destroy(*target);
    Run(1);
}

TEST(FollowCameraLevelData, ALevelPutsTheCameraOnAnObjectWithItsTargetAndTunables)
{
    Scene scene;
    ComponentRegistry registry;
    RegisterRenderComponents(registry);
    LevelLoader loader(scene, registry);
    const LoadResult result = loader.LoadLevelText(R"({"objects": [
        {"name": "Camera Target", "position": [0, 1.5, 0]},
        {"name": "Main Camera", "tag": "MainCamera", "components": [
            {"type": "FollowCamera", "target": "Camera Target", "distance": 3, "collisionRadius": 0.2,
             "collisionMask": ["Default", "Ground"], "verticalFov": 55}]}
    ]})",
                                                   "camera.json");
    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    const auto* camera = scene.MainCamera()->GetComponent<FollowCamera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->target.Get(), scene.Find("Camera Target"));
    EXPECT_FLOAT_EQ(camera->distance, 3.0f);
    EXPECT_FLOAT_EQ(camera->collisionRadius, 0.2f);
    EXPECT_FLOAT_EQ(camera->verticalFov, 55.0f);
    // Layer 0 stands for Default here, while the index of Ground is looked up by name.
    EXPECT_EQ(camera->collisionMask, PhysicsLayerMask::Of({0, scene.Layers().IndexOf("Ground").value()}));
    // One tick is enough for an exact comparison, since the first placement is not smoothed: 3 m
    // behind z = 0 is z = -3.
    scene.Tick(Frame);
    EXPECT_EQ(scene.MainCamera()->Node().Position(), Vec3(0.0f, 1.5f, -3.0f));

    // Text where a number belongs must be reported with the name of the field, so that a level
    // author can find it.
    const LoadResult wrong = loader.CheckText(
        R"({"objects": [{"name": "C", "components": [{"type": "FollowCamera", "distance": "far"}]}]})",
        "bad.json");
    ASSERT_FALSE(wrong.Ok());
    EXPECT_NE(wrong.ErrorText().find("distance"), std::string::npos) << wrong.ErrorText();
}

} // namespace
} // namespace hh
