/*
 * Checks the edges of the network manager and of the player it spawns: which spawn point is used,
 * how a free place is drawn around it, what happens after a room is left, and what an offline
 * player switches on and leaves behind. The last test feeds hand-made records to the animation
 * sync. Most tests play offline or call the manager directly and step only their own game, and the
 * helpers spawn a player or place an obstacle. Only the test about leaving a room plays through
 * the server.
 */
#include "Assets/Scripts/Network/PlayerAnimator.h"
#include "Assets/Scripts/Schedulers/AbilityScheduler.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Core/Log.h"
#include "Engine/Input/PlayerInput.h"
#include "Engine/Net/TransformView.h"
#include "Engine/Physics/BoxCollider.h"
#include "NetworkFixture.h"

#include <optional>
#include <set>

namespace hh::networktest
{
namespace
{

class NetworkManagerEdges : public NetworkGame
{
protected:
    /// Spawns offline and answers where the player appeared; the player is removed again so that it does not
    /// take the place of the next one.
    Vec3 SpawnOnce(GameInstance& game)
    {
        game.manager->SpawnPlayer();
        // Takes the last player in the list as the new one, which holds because earlier ones have
        // been removed.
        GameObject* player = game.Players().back();
        const Vec3 position = player->Node().Position();
        game.runner.GetScene().Destroy(*player);
        // Destroy takes effect with the frame, so one step is needed before the next spawn finds
        // the place free.
        game.Step();
        return position;
    }

    // The size is the full extent around the centre: x = -5.25 with a width of 11.5 covers -11 to
    // 0.5.
    void AddBlock(GameInstance& game, const Vec3& centre, const Vec3& size)
    {
        GameObject& block = game.runner.GetScene().CreateObject("Block");
        block.Node().SetPosition(centre);
        block.AddComponent<BoxCollider>().SetSize(size);
        game.Step();
    }
};

TEST_F(NetworkManagerEdges, TheTutorialPreferenceChoosesTheSpawnPoint)
{
    // Only a stored 1 counts as completed. A missing value, 0 and 7 all lead to the first point.
    const std::pair<std::optional<int>, Vec3> cases[] = {
        {std::nullopt, {0, 0, 0}}, {0, {0, 0, 0}}, {7, {0, 0, 0}}, {1, {30, 0, 30}}};
    for (const auto& [stored, point] : cases)
    {
        // Clears what the previous pass stored. The preference has to be written before the game
        // is built, and the game is local to the pass so that each one reads it afresh.
        std::filesystem::remove_all(prefsFolder);
        if (stored)
        {
            Prefs(prefsFolder).SetInt("Tutorial", *stored);
        }
        GameInstance game(server->Port());
        EXPECT_EQ(game.manager->isTutorialCompleted, stored == 1);
        game.manager->StartGame(Mode::OFFLINE);
        ASSERT_EQ(game.Players().size(), 1u);
        const Vec3 spawned = game.Players()[0]->Node().Position();
        EXPECT_EQ(spawned.y, point.y + 1.0f) << "one unit above the spawn point";
        EXPECT_GE(spawned.x, point.x - 10.0f);
        // The upper bound is exclusive: around x = 30 a player may appear from 20 up to, but not
        // at, 40.
        EXPECT_LT(spawned.x, point.x + 10.0f);
        EXPECT_GE(spawned.z, point.z - 10.0f);
        EXPECT_LT(spawned.z, point.z + 10.0f);
    }
}

TEST_F(NetworkManagerEdges, CompletingTheTutorialMovesLaterSpawnsToTheSecondPoint)
{
    GameInstance& game = AddGame();
    game.manager->TutorialCompleted(true);
    game.manager->TutorialCompleted(false);
    EXPECT_TRUE(game.manager->isTutorialCompleted) << "it never goes back";
    // Tells the two points apart: the second gives x of at least 20, while the first stays below
    // 10.
    EXPECT_GT(SpawnOnce(game).x, 19.0f);
}

TEST_F(NetworkManagerEdges, ARadiusOfOneOffsetsByMinusOneOrZeroNeverPlusOne)
{
    GameInstance& game = AddGame();
    game.manager->spawnRadius = 1;
    std::set<std::pair<int, int>> offsets;
    // A radius of 1 leaves two offsets per axis and so four places. If the draws are even, forty
    // of them miss one of the four about 4 times in 100,000.
    for (int spawn = 0; spawn < 40; ++spawn)
    {
        const Vec3 position = SpawnOnce(game);
        offsets.insert({static_cast<int>(position.x), static_cast<int>(position.z)});
        EXPECT_EQ(position.y, 1.0f);
    }
    EXPECT_EQ(offsets, (std::set<std::pair<int, int>>{{-1, -1}, {-1, 0}, {0, -1}, {0, 0}}));
}

TEST_F(NetworkManagerEdges, CandidatesInsideAColliderAreDrawnAgain)
{
    GameInstance& game = AddGame();
    // Covers every candidate west of x = 0.5: only the offsets 1 to 9 on x are free.
    AddBlock(game, {-5.25f, 1.0f, 0.0f}, {11.5f, 2.0f, 30.0f});
    // Of the 20 offsets from -10 to 9 on x, the block covers the 11 from -10 to 0, so twenty
    // spawns would hardly all land east of it without drawing again.
    for (int spawn = 0; spawn < 20; ++spawn)
    {
        const Vec3 position = SpawnOnce(game);
        EXPECT_GE(position.x, 1.0f);
        EXPECT_EQ(position.y, 1.0f);
    }
}

TEST_F(NetworkManagerEdges, WhenNoCandidateIsFreeThePlayerAppearsAboveThePointItself)
{
    GameInstance& game = AddGame();
    // Reaches 15 units each way, past the largest offset of 10, so every draw is blocked. The
    // fallback place lies inside the block too and is used all the same.
    AddBlock(game, {0.0f, 1.0f, 0.0f}, {30.0f, 2.0f, 30.0f});
    // Has to exist before the spawn in order to catch its warning.
    LogCapture log;
    EXPECT_EQ(SpawnOnce(game), Vec3(0, 1, 0));
    const bool warned = std::any_of(log.Entries().begin(), log.Entries().end(),
                                    [](const LogCapture::Entry& entry) {
                                        return entry.level == LogLevel::Warning &&
                                               entry.message.find("no free place") != std::string::npos;
                                    });
    EXPECT_TRUE(warned);
}

TEST_F(NetworkManagerEdges, AfterLeavingARoomAConnectedNoticeStartsNothing)
{
    GameInstance& game = AddGame();
    PlayOnlineAndReturnToMenu(game);
    EXPECT_EQ(game.manager->currentMode, Mode::NONE);
    // Called by hand while no mode is chosen: the text is shown, but no room may be joined.
    game.manager->OnConnectedToMaster();
    // Gives a wrongly started join time to show itself before the checks.
    RunFrames(30);
    EXPECT_EQ(game.statuses, (std::vector<std::string>{"Connected to the game server. v0.01b"}));
    EXPECT_FALSE(game.Client().IsInRoom());
    EXPECT_TRUE(game.Players().empty());
}

TEST_F(NetworkManagerEdges, OfflineThePlayerRunsEverythingButItsNetworkPartsAndDestroyLeavesNoRoom)
{
    GameInstance& game = AddGame();
    game.manager->StartGame(Mode::OFFLINE);
    ASSERT_EQ(game.Players().size(), 1u);
    GameObject* player = game.Players()[0];
    // These two carry the player's animation and transform over the network, so they stay off,
    // while input and abilities run.
    EXPECT_FALSE(player->GetComponent<PlayerAnimator>()->IsEnabled());
    EXPECT_FALSE(player->GetComponent<TransformView>()->IsEnabled());
    EXPECT_TRUE(player->GetComponent<PlayerInput>()->IsEnabled());
    EXPECT_TRUE(player->GetComponent<AbilityScheduler>()->IsEnabled());
    const auto& localObjects = player->GetComponent<NetworkPlayerSetup>()->localObjects;
    ASSERT_EQ(localObjects.size(), 3u) << "the camera target, the HUD and the touch controls";
    for (const auto& object : localObjects)
    {
        EXPECT_TRUE(object->IsActiveSelf()) << object->Name();
    }

    Scene& scene = game.runner.GetScene();
    // The count shows that removal is deferred. The player can still be asked during the call's
    // frame, but its pointer must not be used after the step below.
    const size_t objectsBefore = scene.ObjectCount();
    player->GetComponent<NetworkPlayerSetup>()->DestroyPlayer(true);
    EXPECT_TRUE(player->IsDestroyed());
    EXPECT_EQ(scene.ObjectCount(), objectsBefore) << "removed after the frame, not during the call";
    game.Step();
    EXPECT_LT(scene.ObjectCount(), objectsBefore);
    EXPECT_TRUE(game.Players().empty());
    EXPECT_TRUE(game.Client().IsOfflineMode());
    // Leaving an online room sets the mode to NONE, which is what PlayOnlineAndReturnToMenu waits
    // for. Offline the mode stays as it was.
    EXPECT_EQ(game.manager->currentMode, Mode::OFFLINE) << "no room was left";
}

TEST_F(NetworkManagerEdges, ARecordWithTheWrongTypeStopsAtThatValue)
{
    GameInstance& game = AddGame();
    game.manager->StartGame(Mode::OFFLINE);
    GameObject* player = game.Players()[0];
    auto* animator = player->GetComponent<AnimationController>();
    auto* sync = player->GetComponent<PlayerAnimator>();
    // Plays each state once to learn its hash and ends in Grounded, so that a jump taken from a
    // record shows as a change.
    animator->Play("Air.Jump", 0, 0.0f);
    const int jumpHash = animator->GetCurrentStateInfo(0).fullPathHash;
    animator->Play("Grounded", 0, 0.0f);
    const int groundedHash = animator->GetCurrentStateInfo(0).fullPathHash;
    ASSERT_NE(jumpHash, groundedHash);

    // The fifth value should be a bool but is 5.0. The four floats before it are applied at once,
    // while the weight 0.25 and the jump behind it must have no effect.
    LogCapture log;
    SyncStream broken =
        SyncStream::ForReading({1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 0.25f, int32_t{jumpHash}, 0.5f});
    sync->OnNetSerialize(broken, {});
    EXPECT_EQ(animator->GetFloat("Vertical"), 1.0f);
    EXPECT_EQ(animator->GetFloat("Horizontal"), 2.0f);
    EXPECT_EQ(animator->GetFloat("Speed"), 3.0f);
    EXPECT_EQ(animator->GetFloat("Motion Speed"), 4.0f);
    EXPECT_FALSE(animator->GetBool("Mirror"));
    EXPECT_EQ(animator->GetLayerWeight(0), 1.0f) << "the weight waits for the whole record";
    EXPECT_EQ(animator->GetCurrentStateInfo(0).fullPathHash, groundedHash);
    // One error for the whole record, not one for each of the values left unread.
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);

    SyncStream whole =
        SyncStream::ForReading({0.5f, -0.5f, 2.0f, 1.0f, true, 1.0f, int32_t{jumpHash}, 0.25f});
    sync->OnNetSerialize(whole, {});
    EXPECT_TRUE(animator->GetBool("Mirror"));
    EXPECT_EQ(animator->GetLayerWeight(0), 1.0f);
    // A new state is faded to, as on the owner, not cut to.
    ASSERT_TRUE(animator->IsInTransition(0));
    EXPECT_EQ(animator->GetNextStateInfo(0).fullPathHash, jumpHash);
    // The same state again leaves the fade running instead of cutting to it.
    SyncStream again = SyncStream::ForReading({0.5f, -0.5f, 2.0f, 1.0f, true, 1.0f, int32_t{jumpHash}, 0.3f});
    sync->OnNetSerialize(again, {});
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_EQ(animator->GetNextStateInfo(0).fullPathHash, jumpHash);
}

} // namespace
} // namespace hh::networktest
