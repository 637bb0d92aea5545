#include "Assets/Scripts/Abilities/PushAbility.h"
#include "Tests/Gameplay/LowMoveScene.h"
#include "Tests/Gameplay/PushScene.h"
#include "Tests/Support/CaseNames.h"

#include <gtest/gtest.h>
#include <string>

using namespace hh;

namespace
{

enum class Lowered
{
    Crouched,
    Crawling
};

enum class TakeOver
{
    Jump,
    Interact,
    Vault
};

struct TakeOverCase
{
    const char* name;
    /// ctest and failure messages name the case, not its bytes.
    friend void PrintTo(const TakeOverCase& row, std::ostream* out) { *out << row.name; }
    Lowered pose;
    TakeOver action;
    /// Whether a roof 1.2 m up covers the character: room to crouch and crawl, not to stand.
    bool underRoof;
};

/// A lowered character (crouched or crawling), with a block to hold on its right and a box to vault ahead,
/// and, in most rows, a roof 1.2 m up over all of it.
struct LoweredScene : LowMoveScene
{
    static constexpr float RoofHeight = 1.2f;

    LoweredScene(const TakeOverCase& test, float frameLength) : LowMoveScene(frameLength)
    {
        if (test.underRoof)
        {
            AddBlock("Ceiling", GroundLayer, {0.0f, RoofHeight + 0.3f, 1.0f}, {6.0f, 0.3f, 8.0f});
            ceiling = scene.Find("Ceiling");
        }
        AddBlock("Box", ObstacleLayer, {0.0f, 0.5f, 0.4f}, {1.5f, 0.5f, 0.3f});
        // Its north zone holds the character where it starts, behind it.
        BlockOptions block;
        block.position = {0.0f, 0.0f, -1.4f};
        block.size = {1.4f, 1.0f, 1.4f};
        block.sides = {BlockSide::North};
        PushScene::BuildBlock(scene, block);
        AddPlayer({0.0f, 0.0f, -0.3f});
        HoldButtons(test.pose == Lowered::Crouched, test.pose == Lowered::Crawling, false);
        AbstractAbility* pose = test.pose == Lowered::Crouched ? static_cast<AbstractAbility*>(crouch)
                                                               : static_cast<AbstractAbility*>(crawl);
        EXPECT_TRUE(RunUntil([&] { return IsCurrent(pose) && !crawl->IsGettingDown(); }, 3.0f)) << test.name;
        // A crawl stays down under the roof and gets up without it only on a second press.
        HoldButtons(test.pose == Lowered::Crouched, false, false);
        Run(0.1f);
    }

    /// Presses the take-over's input (the vault's: the stick forward).
    void Press(TakeOver action)
    {
        switch (action)
        {
        case TakeOver::Jump:
            input->held.jump = true;
            break;
        case TakeOver::Interact:
            input->held.interact = true;
            break;
        case TakeOver::Vault:
            input->held.move = {0.0f, 1.0f};
            break;
        }
    }

    /// Lets go of the buttons; the stick stays.
    void ReleaseButtons()
    {
        input->held.jump = false;
        input->held.interact = false;
    }

    AbstractAbility* Taker(TakeOver action) const
    {
        switch (action)
        {
        case TakeOver::Jump:
            return air;
        case TakeOver::Interact:
            return character->GetComponent<PushAbility>();
        case TakeOver::Vault:
            return vault;
        }
        return nullptr;
    }
};

class LoweredTakeOver : public testing::TestWithParam<TakeOverCase>
{
};

/// An ability that takes over from a crouch or a crawl restores the standing capsule: under a roof too low
/// for it, none may start; with room above, each does.
TEST_P(LoweredTakeOver, StartsOnlyWhereTheStandingCapsuleFits)
{
    const TakeOverCase& test = GetParam();
    for (const float frame : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f, 0.1f})
    {
        LoweredScene world(test, frame);
        AbstractAbility* taker = world.Taker(test.action);
        ASSERT_NE(taker, nullptr);
        bool tookOver = false;
        bool inRoof = false;
        const auto watch = [&]
        {
            tookOver = tookOver || world.IsCurrent(taker);
            inRoof = inRoof || (world.ceiling != nullptr && world.CapsuleOverlapsTunnel());
            return false;
        };
        // A tap of 0.1 s, then a second to show what it did.
        world.Press(test.action);
        world.RunUntil(watch, 0.1f);
        world.ReleaseButtons();
        world.RunUntil(watch, 1.0f);

        const std::string what = std::string(test.name) + " at " + std::to_string(frame) + " s frames";
        EXPECT_EQ(tookOver, !test.underRoof) << what;
        EXPECT_FALSE(inRoof) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    LoweredTakeOverTests, LoweredTakeOver,
    testing::Values(
        TakeOverCase{"JumpFromACrouchUnderTheRoof", Lowered::Crouched, TakeOver::Jump, true},
        TakeOverCase{"JumpFromACrawlUnderTheRoof", Lowered::Crawling, TakeOver::Jump, true},
        TakeOverCase{"InteractFromACrouchUnderTheRoof", Lowered::Crouched, TakeOver::Interact, true},
        TakeOverCase{"InteractFromACrawlUnderTheRoof", Lowered::Crawling, TakeOver::Interact, true},
        TakeOverCase{"VaultFromACrouchUnderTheRoof", Lowered::Crouched, TakeOver::Vault, true},
        TakeOverCase{"VaultFromACrawlUnderTheRoof", Lowered::Crawling, TakeOver::Vault, true},
        TakeOverCase{"JumpFromACrouchInTheOpen", Lowered::Crouched, TakeOver::Jump, false},
        TakeOverCase{"InteractFromACrouchInTheOpen", Lowered::Crouched, TakeOver::Interact, false},
        TakeOverCase{"VaultFromACrouchInTheOpen", Lowered::Crouched, TakeOver::Vault, false}),
    hh::test::CaseName{});

} // namespace
