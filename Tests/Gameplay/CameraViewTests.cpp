#include "Assets/Scripts/Player/CameraFollow.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Render/FollowCamera.h"
#include "Engine/UI/UiContext.h"
#include "Engine/UI/UiTouchInput.h"
#include "Tests/Gameplay/ClimbMoveScene.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace hh;

// The follow camera driven by the player template's camera rig, traced frame by frame on geometry of the
// tests' own: it never enters the character or a ceiling, keeps the character in view, does not flicker,
// and eases round behind a climber who is not looking.
namespace
{

/// What the camera did in one frame, with the character it follows.
struct CameraSample
{
    hh::Vec3 position;
    hh::Vec3 forward;
    hh::Vec3 head;
    hh::Vec3 characterForward;
    /// The capsule's axis ends (the centres of its end spheres) and radius.
    hh::Vec3 axisLow;
    hh::Vec3 axisHigh;
    float radius = 0.0f;
};

/// Kept between the camera and the capsule's surface: the picture's near plane.
constexpr float NearMargin = 0.05f;

float DistanceToSegment(const hh::Vec3& point, const hh::Vec3& a, const hh::Vec3& b)
{
    const hh::Vec3 ab = b - a;
    const float along =
        std::clamp(hh::Vec3::Dot(point - a, ab) / std::max(hh::Vec3::Dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    return hh::Vec3::Distance(point, a + ab * along);
}

bool InsideTheCharacter(const CameraSample& sample)
{
    return DistanceToSegment(sample.position, sample.axisLow, sample.axisHigh) < sample.radius + NearMargin;
}

/// The head within the picture's vertical half-opening around its middle.
bool HeadInView(const CameraSample& sample, float verticalFov)
{
    const hh::Vec3 toHead = (sample.head - sample.position).Normalized();
    return hh::Vec3::Dot(toHead, sample.forward) > std::cos(verticalFov * 0.5f * 3.14159265f / 180.0f);
}

float LevelAngle(const hh::Vec3& a, const hh::Vec3& b)
{
    const hh::Vec3 flatA = hh::Vec3(a.x, 0.0f, a.z).Normalized();
    const hh::Vec3 flatB = hh::Vec3(b.x, 0.0f, b.z).Normalized();
    return std::acos(std::clamp(hh::Vec3::Dot(flatA, flatB), -1.0f, 1.0f)) * 180.0f / 3.14159265f;
}

/// How often the frames come and the screen they are drawn on: landscape, or a phone held upright, whose
/// rig frames the character differently.
struct CameraCase
{
    float framesPerSecond;
    bool upright;
};

class CameraWorld : public ClimbMoveScene
{
public:
    explicit CameraWorld(const CameraCase& row)
    {
        frame = 1.0f / row.framesPerSecond;
        view = &camera->AddComponent<hh::FollowCamera>();
        if (row.upright)
        {
            ui.emplace();
            ui->BeginFrame({390.0f, 844.0f}, frame);
            ui->EndFrame();
            hh::UiTouchInput::Of(scene);
        }
    }

    /// Runs for that long and records every frame.
    std::vector<CameraSample> Trace(float seconds)
    {
        std::vector<CameraSample> trace;
        hh::test::StepFrames(hh::test::FramesIn(seconds, frame),
                             [&]
                             {
                                 Step();
                                 trace.push_back(Sample());
                             });
        return trace;
    }

    CameraSample Sample() const
    {
        const hh::SceneNode& node = camera->Node();
        const hh::Vec3 centre = character->Node().TransformPoint(controller->Center());
        const float half = std::max(controller->Height() * 0.5f - controller->Radius(), 0.0f);
        return {node.Position(),
                view->ViewRotation().Forward(),
                character->GetComponent<CameraFollow>()->CameraTarget->Node().Position(),
                character->Node().Forward(),
                centre - hh::Vec3(0.0f, half, 0.0f),
                centre + hh::Vec3(0.0f, half, 0.0f),
                controller->Radius()};
    }

    /// Every frame of the trace outside the character with its head in view; `what` names the scene.
    void ExpectOutsideAndInView(const std::vector<CameraSample>& trace, const std::string& what) const
    {
        int inside = 0;
        int outOfView = 0;
        for (const CameraSample& sample : trace)
        {
            inside += InsideTheCharacter(sample) ? 1 : 0;
            outOfView += HeadInView(sample, view->VerticalFov()) ? 0 : 1;
        }
        EXPECT_EQ(inside, 0) << what << ": frames with the camera inside the character, of " << trace.size();
        EXPECT_EQ(outOfView, 0) << what << ": frames with the head out of the picture, of " << trace.size();
    }

    /// After the camera turned round a hanging climber (`turning`), the frames after (`behind`) look from
    /// behind it on the wall's open side; neither trace has the camera inside the character.
    void ExpectTheClimberSeenFromBehind(const std::vector<CameraSample>& turning,
                                        const std::vector<CameraSample>& behind) const
    {
        ExpectOutsideAndInView(behind, "hanging");
        for (const CameraSample& sample : behind)
        {
            ASSERT_LT(LevelAngle(sample.forward, sample.characterForward), 20.0f) << "behind the climber";
            ASSERT_LT(sample.position.z, ClimbMoveScene::Face) << "on the open side of the wall";
        }
        int inside = 0;
        for (const CameraSample& sample : turning)
        {
            inside += InsideTheCharacter(sample) ? 1 : 0;
        }
        EXPECT_EQ(inside, 0) << "nor while it turns";
    }

    static float LargestStep(const std::vector<CameraSample>& trace)
    {
        float largest = 0.0f;
        for (size_t index = 1; index < trace.size(); ++index)
        {
            largest = std::max(largest, hh::Vec3::Distance(trace[index].position, trace[index - 1].position));
        }
        return largest;
    }

    hh::FollowCamera* view = nullptr;
    std::optional<hh::UiContext> ui;
};

class CameraViewTest : public testing::TestWithParam<CameraCase>
{
};

TEST_P(CameraViewTest, APillarFaceRightBehindTheCharacterHoldsTheCameraStillAboveItAndOutOfIt)
{
    CameraWorld world(GetParam());
    // The pillar's face 0.45 m behind the character, which faces +Z with the camera behind it. It comes
    // after the character's first frame: one that comes into the game with its back to a wall turns away.
    world.AddClimber({{0.0f, 0.0f, 0.0f}, 0.0f});
    world.Run(world.frame);
    world.AddBox("Pillar", {0.0f, 3.0f, -0.75f}, {0.6f, 3.0f, 0.6f});
    world.Run(0.5f);
    EXPECT_EQ(world.view->Distance() > world.view->distance, GetParam().upright)
        << "a phone held upright frames the character from further away";
    const std::vector<CameraSample> trace = world.Trace(1.0f);
    world.ExpectOutsideAndInView(trace, "pillar");
    EXPECT_LT(CameraWorld::LargestStep(trace), 0.01f) << "a camera that stands still does not flicker";
    for (const CameraSample& sample : trace)
    {
        ASSERT_GT(sample.position.z, -0.45f) << "never in or behind the pillar";
    }
}

TEST_P(CameraViewTest, CrouchedUnderALowRoofWithTheCameraRaisedItStaysUnderTheRoof)
{
    CameraWorld world(GetParam());
    constexpr float RoofUnderside = 1.5f;
    world.AddBox("Roof", {0.0f, RoofUnderside + 0.3f, 3.0f}, {6.0f, 0.3f, 6.0f});
    world.AddClimber({{0.0f, 0.0f, -1.0f}, 0.0f});
    world.Run(0.3f);
    // Crouch and walk in under the roof, then let go of the button: the roof keeps the character down.
    world.input->held.crouch = true;
    world.Hold({0.0f, 1.0f});
    world.Run(1.2f);
    world.Hold({0.0f, 0.0f});
    world.input->held.crouch = false;
    world.Run(0.3f);
    ASSERT_GT(world.Position().z, 1.0f) << "the character went in under the roof";
    ASSERT_LT(world.controller->Height(), RoofUnderside) << "and crouches there";
    // The camera raised as far as it goes: its line behind the target runs up into the roof.
    world.input->held.look = {0.0f, 4.0f};
    std::vector<CameraSample> trace = world.Trace(0.5f);
    world.input->held.look = {0.0f, 0.0f};
    const std::vector<CameraSample> still = world.Trace(1.0f);
    trace.insert(trace.end(), still.begin(), still.end());
    world.ExpectOutsideAndInView(trace, "under the roof");
    for (const CameraSample& sample : trace)
    {
        // The roof spans z 0 to 6; beyond its edge the camera is under the open sky.
        const bool underTheRoof = sample.position.z > 0.0f && sample.position.z < 6.0f;
        ASSERT_TRUE(!underTheRoof || sample.position.y < RoofUnderside - NearMargin)
            << "never in the roof or on top of it: " << sample.position.y << " at z " << sample.position.z;
    }
    EXPECT_LT(CameraWorld::LargestStep(still), 0.01f);
}

TEST_P(CameraViewTest, DroppingIntoAHangTheCameraEasesRoundBehindTheClimber)
{
    CameraWorld world(GetParam());
    constexpr float Top = 3.0f;
    world.AddLedgeBlock("Platform", 0.0f, ClimbMoveScene::Face, Top, 6.0f, 4.0f, Top);
    // On the platform facing its edge, the camera behind looking out over it; the drop turns the character
    // round to face the wall, with the camera on the wall's side.
    world.AddClimber({{0.0f, Top, 2.8f}, 180.0f});
    world.Run(0.3f);
    world.Hold({0.0f, 1.0f});
    ASSERT_TRUE(world.RunUntil([&] { return world.IsHanging(); }, 4.0f));
    world.Hold({0.0f, 0.0f});
    const std::vector<CameraSample> turning = world.Trace(2.5f);
    const std::vector<CameraSample> behind = world.Trace(0.5f);
    world.ExpectTheClimberSeenFromBehind(turning, behind);
    EXPECT_LT(CameraWorld::LargestStep(behind), 0.02f);
}

TEST_P(CameraViewTest, AJumpAtAWallWhileLookingAwayEndsWithTheClimberSeenFromBehind)
{
    CameraWorld world(GetParam());
    world.AddWall("Wall", 0.0f, ClimbMoveScene::Face, 2.5f, 6.0f);
    world.AddClimber({{0.0f, 0.0f, ClimbMoveScene::Face - 0.45f}, 0.0f});
    world.Run(0.3f);
    // A jump at the wall, turning the view round over the shoulder meanwhile, half a turn in a tenth of a
    // second: the hands take the ledge with the camera looking away from the wall.
    const int lookFrames = hh::test::FramesIn(0.1f, world.frame);
    world.Hold({0.0f, 0.0f}, true);
    world.input->held.look = {180.0f / world.character->GetComponent<CameraFollow>()->CameraSensetivity /
                                  static_cast<float>(lookFrames),
                              0.0f};
    world.Run(0.1f);
    world.input->held.look = {0.0f, 0.0f};
    world.Hold({0.0f, 0.0f});
    ASSERT_TRUE(world.RunUntil([&] { return world.IsHanging(); }, 1.5f));
    ASSERT_GT(LevelAngle(world.Sample().forward, world.Sample().characterForward), 120.0f)
        << "the hang begins with the camera looking away";
    const std::vector<CameraSample> turning = world.Trace(2.5f);
    const std::vector<CameraSample> behind = world.Trace(0.5f);
    world.ExpectTheClimberSeenFromBehind(turning, behind);
}

TEST_P(CameraViewTest, LookingWhileHangingKeepsTheViewTheLookGave)
{
    CameraWorld world(GetParam());
    world.AddWall("Wall", 0.0f, ClimbMoveScene::Face, 2.5f, 6.0f);
    world.AddClimber({{0.0f, 0.0f, ClimbMoveScene::Face - 0.45f}, 0.0f});
    world.Run(0.3f);
    ASSERT_TRUE(world.JumpAndHang(1.0f));
    CameraFollow& rig = *world.character->GetComponent<CameraFollow>();
    // A look every frame for two seconds: the rig never turns back on its own meanwhile.
    world.input->held.look = {0.5f, 0.0f};
    const float before = rig.TargetYaw();
    world.Run(2.0f);
    world.input->held.look = {0.0f, 0.0f};
    const int frames = hh::test::FramesIn(2.0f, world.frame);
    EXPECT_NEAR(hh::MathUtil::DeltaAngle(before, rig.TargetYaw()), 0.5f * rig.CameraSensetivity * frames,
                1.0f);
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecondAndScreen, CameraViewTest,
                         testing::Values(CameraCase{30.0f, false}, CameraCase{60.0f, false},
                                         CameraCase{120.0f, false}, CameraCase{30.0f, true},
                                         CameraCase{60.0f, true}, CameraCase{120.0f, true}),
                         [](const testing::TestParamInfo<CameraCase>& row)
                         {
                             return std::to_string(static_cast<int>(row.param.framesPerSecond)) + "Fps" +
                                    (row.param.upright ? "Upright" : "Landscape");
                         });

} // namespace
