#include "Apps/Sim/SimRunner.h"
#include "Apps/handhold/Components.h"
#include "Assets/Scripts/Player/CameraFollow.h"
#include "Engine/Input/InputScript.h"
#include "Engine/Registry/ComponentRegistry.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The park's player driven once by keys and once by fingers on its on-screen controls (the player
// template's layout on the headless 1280 x 720 screen), frame for frame the same moves.
namespace hh::simtest
{
namespace
{

// Touch points in screen pixels from the bottom left. The stick's centre sits at (190, 190) and it is fully
// pushed 96 px from there; the jump button is centred at (1165, 115); the look zone is the right half.
constexpr Vec2 StickForward{190.0f, 310.0f};
constexpr Vec2 JumpButton{1165.0f, 115.0f};
constexpr Vec2 LookStart{760.0f, 520.0f};
constexpr float LookPixelsPerFrame = 6.0f;

constexpr double WalkFrom = 0.1;
constexpr double LookFrom = 0.5;
constexpr double LookUntil = 1.0;
constexpr double JumpFrom = 1.1;
constexpr double JumpUntil = 1.3;
constexpr double WalkUntil = 1.8;
constexpr double RunSeconds = 2.6;

bool During(double time, double from, double until)
{
    return time >= from - 1e-9 && time < until - 1e-9;
}

/// One step per frame, so that the look finger can move every frame as a look stick turns every frame.
InputScript Route(float frameSeconds, bool byTouch)
{
    std::vector<InputScript::Step> steps;
    const int frames = static_cast<int>(RunSeconds / frameSeconds);
    for (int frame = 1; frame <= frames; ++frame)
    {
        InputScript::Step step;
        step.time = frame * static_cast<double>(frameSeconds);
        const bool walking = During(step.time, WalkFrom, WalkUntil);
        // The look finger comes down a frame early: the press itself turns nothing.
        const bool looking = During(step.time, LookFrom, LookUntil);
        const bool lookFingerDown = During(step.time, LookFrom - frameSeconds, LookUntil);
        const bool jumping = During(step.time, JumpFrom, JumpUntil);
        if (!byTouch)
        {
            step.actions.move = walking ? Vec2(0.0f, 1.0f) : Vec2::Zero();
            step.actions.look = looking ? Vec2(LookPixelsPerFrame, 0.0f) : Vec2::Zero();
            step.actions.jump = jumping;
        }
        else
        {
            if (walking)
            {
                step.touches.push_back({0, StickForward});
            }
            if (lookFingerDown)
            {
                const double since = step.time - LookFrom;
                const int moves = since < 0.0 ? 0 : static_cast<int>(std::lround(since / frameSeconds)) + 1;
                step.touches.push_back(
                    {1, LookStart + Vec2(LookPixelsPerFrame * static_cast<float>(moves), 0.0f)});
            }
            if (jumping)
            {
                step.touches.push_back({2, JumpButton});
            }
        }
        steps.push_back(step);
    }
    return InputScript(std::move(steps));
}

struct RunResult
{
    Vec3 start;
    Vec3 position;
    float yaw = 0.0f;
    std::vector<std::string> abilities;
};

RunResult RunPark(const ComponentRegistry& registry, float frameSeconds, bool byTouch)
{
    SimRunner runner(registry);
    const LoadResult loaded = runner.LoadLevel(std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Levels/Park.json");
    EXPECT_TRUE(loaded.Ok()) << loaded.ErrorText();
    runner.SetInput(Route(frameSeconds, byTouch));
    RunResult result;
    result.start = runner.Character() != nullptr ? runner.Character()->Node().Position() : Vec3::Zero();
    runner.Run(static_cast<int>(RunSeconds / frameSeconds), frameSeconds);
    result.position = runner.LastFrame().position;
    result.yaw = runner.Character() != nullptr ? runner.Character()->Node().Rotation().EulerAngles().y : 0.0f;
    for (const SimSummary::AbilityChange& change : runner.Summary().abilities)
    {
        result.abilities.push_back((change.started ? "+" : "-") + change.ability);
    }
    return result;
}

TEST(TouchRoute, WalkingLookingAndJumpingByFingersEndsWhereTheSameRunByKeysEnds)
{
    ComponentRegistry registry;
    RegisterAllComponents(registry);
    for (const float frameSeconds : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f})
    {
        const RunResult keys = RunPark(registry, frameSeconds, false);
        const RunResult fingers = RunPark(registry, frameSeconds, true);
        SCOPED_TRACE(testing::Message() << 1.0f / frameSeconds << " frames a second");

        EXPECT_NEAR(fingers.position.x, keys.position.x, 1e-4f);
        EXPECT_NEAR(fingers.position.y, keys.position.y, 1e-4f);
        EXPECT_NEAR(fingers.position.z, keys.position.z, 1e-4f);
        EXPECT_NEAR(fingers.yaw, keys.yaw, 1e-3f);
        EXPECT_EQ(fingers.abilities, keys.abilities);
        // The run did walk, turn and jump: otherwise two idle runs would agree as well.
        EXPECT_GT((keys.position - keys.start).Length(), 2.0f);
        EXPECT_GT(std::abs(keys.yaw), 5.0f);
        EXPECT_NE(std::find(keys.abilities.begin(), keys.abilities.end(), "+AirControlAbility"),
                  keys.abilities.end());
    }
}

/// A fast swipe across the look zone's edge into the stick's half, lifted there: the camera's yaw just after
/// the finger left the zone and a second later.
struct SwipeResult
{
    float yawWhileSwiping = 0.0f;
    float yawAfterLeaving = 0.0f;
    float yawASecondLater = 0.0f;
};

SwipeResult SwipeOutOfTheLookZone(const ComponentRegistry& registry, float frameSeconds)
{
    constexpr float PixelsPerFrame = 30.0f;
    constexpr int SwipeFrames = 10;
    std::vector<InputScript::Step> steps;
    for (int frame = 0; frame < SwipeFrames; ++frame)
    {
        InputScript::Step step;
        step.time = (frame + 1) * static_cast<double>(frameSeconds);
        // From x 700 leftwards: the finger crosses the zone's edge at x 640 in its third move.
        step.touches.push_back({1, {700.0f - PixelsPerFrame * static_cast<float>(frame), 400.0f}});
        steps.push_back(step);
    }
    InputScript::Step lifted;
    lifted.time = (SwipeFrames + 1) * static_cast<double>(frameSeconds);
    steps.push_back(lifted);

    SimRunner runner(registry);
    const LoadResult loaded = runner.LoadLevel(std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Levels/Park.json");
    EXPECT_TRUE(loaded.Ok()) << loaded.ErrorText();
    runner.SetInput(InputScript(std::move(steps)));
    const auto* rig = runner.Character()->GetComponent<CameraFollow>();
    SwipeResult result;
    runner.Run(3, frameSeconds);
    result.yawWhileSwiping = rig->TargetYaw();
    runner.Run(SwipeFrames - 3 + 2, frameSeconds);
    result.yawAfterLeaving = rig->TargetYaw();
    runner.Run(static_cast<int>(1.0f / frameSeconds), frameSeconds);
    result.yawASecondLater = rig->TargetYaw();
    return result;
}

TEST(TouchRoute, AScriptedSwipeThatLeavesTheLookZoneAndLiftsThereStopsTheCameraWhereItLeft)
{
    ComponentRegistry registry;
    RegisterAllComponents(registry);
    for (const float frameSeconds : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f})
    {
        SCOPED_TRACE(testing::Message() << 1.0f / frameSeconds << " frames a second");
        const SwipeResult swipe = SwipeOutOfTheLookZone(registry, frameSeconds);
        EXPECT_NE(swipe.yawWhileSwiping, 0.0f) << "the swipe turned the camera while inside the zone";
        EXPECT_EQ(swipe.yawASecondLater, swipe.yawAfterLeaving) << "and nothing turns it once it left";
    }
}

} // namespace
} // namespace hh::simtest
