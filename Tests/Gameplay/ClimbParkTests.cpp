#include "Assets/Scripts/Abilities/ClimbAbility.h"
#include "Assets/Scripts/Components/Mover.h"
#include "Assets/Scripts/GameRegistration.h"
#include "Assets/Scripts/Inputs/MobileInputs.h"
#include "Assets/Scripts/Schedulers/AbilityScheduler.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Level/ComponentRegistry.h"
#include "Engine/Level/EngineComponents.h"
#include "Engine/Level/LevelLoader.h"
#include "Engine/Scene/Scene.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

// The park's ledge-climbing section with the player template: each block does what it is there for.
namespace
{

/// Stands for the render layer's follow camera, which the park's camera carries; the climbing does not
/// look at it.
class CameraStandIn : public hh::Component
{
public:
    hh::SceneNode* target = nullptr;
    float distance = 0.0f;
};

struct ParkWorld
{
    hh::ComponentRegistry registry;
    hh::Scene scene;
    hh::LoadResult result;
    hh::GameObject* player = nullptr;
    ClimbAbility* climb = nullptr;
    AbilityScheduler* scheduler = nullptr;
    QUIL::Mobile::Inputs::MobileInputs* inputs = nullptr;

    /// The park with its player moved to the given place, facing north (+Z).
    explicit ParkWorld(const hh::Vec3& start)
    {
        hh::RegisterEngineComponents(registry);
        RegisterGameComponents(registry);
        registry.Register<CameraStandIn>("FollowCamera")
            .Field("target", &CameraStandIn::target)
            .Field("distance", &CameraStandIn::distance);
        result = hh::LevelLoader(scene, registry)
                     .LoadLevel(std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Levels/Park.json");
        player = scene.Find("Player");
        if (player == nullptr)
        {
            return;
        }
        climb = player->GetComponent<ClimbAbility>();
        scheduler = player->GetComponent<AbilityScheduler>();
        inputs = player->GetComponent<QUIL::Mobile::Inputs::MobileInputs>();
        player->GetComponent<Mover>()->SetPosition(start);
        Run(0.5f);
    }

    void Run(float seconds)
    {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f + 0.5f); ++frame)
        {
            scene.Tick(1.0f / 60.0f);
        }
    }

    bool RunUntil(const std::function<bool()>& condition, float seconds)
    {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f + 0.5f); ++frame)
        {
            scene.Tick(1.0f / 60.0f);
            if (condition())
            {
                return true;
            }
        }
        return false;
    }

    bool IsClimbing() const { return scheduler->CurrentAbility.Get() == climb; }

    /// Jump held until the ledge is grabbed (or half a second has passed); then a second of hanging.
    bool JumpAndHang()
    {
        inputs->JumpInput(true);
        const bool grabbed = RunUntil([this] { return IsClimbing(); }, 0.5f);
        inputs->JumpInput(false);
        Run(1.0f);
        return grabbed && IsClimbing();
    }

    hh::Vec3 Position() const { return player->Node().Position(); }
    float HangWeight() const
    {
        return player->GetComponent<hh::AnimationController>()->GetFloat("HangWeight");
    }
};

TEST(ClimbParkTests, TheParkLoadsWithItsClimbingBlocks)
{
    ParkWorld park({0.0f, 0.0f, -15.0f});
    ASSERT_TRUE(park.result.Ok()) << park.result.ErrorText();
    for (const char* name : {"Jump Wall", "Long Ledge", "Grab Point Ledge", "Low Ceiling Wall",
                             "Free Hang Shelf", "Moving Ledge", "Ignored Ledge"})
    {
        EXPECT_NE(park.scene.Find(std::string("Ledge Climbing/") + name), nullptr) << name;
    }
}

TEST(ClimbParkTests, TheJumpWallIsHungBracedAndClimbedOnto)
{
    ParkWorld park({-9.5f, 0.0f, 15.5f});
    ASSERT_TRUE(park.result.Ok()) << park.result.ErrorText();
    ASSERT_TRUE(park.JumpAndHang());
    EXPECT_NEAR(park.Position().y, 1.1f, 0.01f);
    EXPECT_NEAR(park.Position().z, 15.6f, 0.01f);
    EXPECT_NEAR(park.HangWeight(), 0.0f, 0.02f);

    park.inputs->JumpInput(true);
    park.Run(0.2f);
    park.inputs->JumpInput(false);
    EXPECT_TRUE(park.RunUntil([&] { return !park.IsClimbing(); }, 3.0f));
    park.Run(0.5f);
    EXPECT_NEAR(park.Position().y, 3.0f, 0.05f);
    EXPECT_GT(park.Position().z, 16.3f);
}

TEST(ClimbParkTests, UnderTheLowCeilingTheCharacterStaysHanging)
{
    ParkWorld park({-9.5f, 0.0f, 25.5f});
    ASSERT_TRUE(park.JumpAndHang());
    park.inputs->JumpInput(true);
    park.Run(1.0f);
    EXPECT_TRUE(park.IsClimbing());
    EXPECT_NEAR(park.Position().y, 1.1f, 0.01f);
}

TEST(ClimbParkTests, TheShelfIsAFreeHang)
{
    ParkWorld park({-2.0f, 0.0f, 25.5f});
    ASSERT_TRUE(park.JumpAndHang());
    EXPECT_NEAR(park.HangWeight(), 1.0f, 0.02f);
}

TEST(ClimbParkTests, TheGrabPointLedgeHoldsTheHandsAtItsGrabPoints)
{
    ParkWorld park({5.6f, 0.0f, 15.5f});
    ASSERT_TRUE(park.JumpAndHang());
    // The nearest authored point to where the hands met the edge.
    const float x = park.Position().x;
    EXPECT_NEAR(x - std::round(x - 0.5f) - 0.5f, 0.0f, 0.01f) << x;
}

TEST(ClimbParkTests, TheLongLedgeEndsInFreeAirWhereTheShimmyStops)
{
    ParkWorld park({0.0f, 0.0f, 15.5f});
    ASSERT_TRUE(park.JumpAndHang());
    park.inputs->MoveInput({1.0f, 0.0f});
    park.Run(6.0f);
    EXPECT_TRUE(park.IsClimbing());
    EXPECT_GT(park.Position().x, 1.6f);
    EXPECT_LT(park.Position().x, 2.0f);
}

TEST(ClimbParkTests, TheMovingLedgeCarriesTheHangingCharacterEast)
{
    ParkWorld park({5.5f, 0.0f, 25.5f});
    ASSERT_TRUE(park.JumpAndHang());
    const float start = park.Position().x;
    park.Run(2.0f);
    EXPECT_TRUE(park.IsClimbing());
    EXPECT_GT(park.Position().x, start + 0.5f);
}

TEST(ClimbParkTests, TheIgnoredLedgeIsOnlyJumpedAt)
{
    ParkWorld park({-9.5f, 0.0f, 33.5f});
    park.inputs->JumpInput(true);
    EXPECT_FALSE(park.RunUntil([&] { return park.IsClimbing(); }, 1.5f));
}

} // namespace
