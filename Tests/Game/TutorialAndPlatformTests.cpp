/*
 * Puts a character among plain boxes in a bare scene and checks what its contacts do: a platform
 * takes it as a child, other surfaces hand it back, and a tutorial's checkpoints advance. The
 * fixture makes boxes and character, and StepOnto turns a contact into one call. Results are read
 * from the character's parent node, from which checkpoints are active and from the saved Tutorial
 * preference. The preferences folder is a static path, set before each test creates its objects
 * and cleared afterwards.
 */
#include "Assets/Scripts/Collision/InteracionSystem.h"
#include "Assets/Scripts/Network/NetworkManager.h"
#include "Assets/Scripts/Player/Tutorial.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Prefs.h"
#include "Engine/Scene/Scene.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace hh;

namespace
{

// The character's interactLayers hold only this layer. OtherLayer stays outside that mask, which
// lets the tests show that attaching and detaching do not depend on it.
constexpr int InteractLayer = 8;
constexpr int OtherLayer = 9;

/// A capsule with the interaction system among boxes, moved by hand so that it touches exactly the box
/// it is put on.
class Touches : public testing::Test
{
protected:
    void SetUp() override
    {
        // The test's name and the process id keep runs side by side out of each other's
        // preferences. The remove_all below clears what an earlier process with the same id may
        // have left.
        prefsFolder = std::filesystem::temp_directory_path() /
                      ("handhold-tutorial-" +
                       std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                       std::to_string(getpid()));
        std::filesystem::remove_all(prefsFolder);
        NetworkManager::prefsFolder = prefsFolder;
        PhysicsWorld::Of(scene);
    }
    // The path is static and outlives the fixture, so the next test in this process would
    // otherwise inherit it.
    void TearDown() override { NetworkManager::prefsFolder.clear(); }

    GameObject& Box(const std::string& name, const std::string& tag, int layer, const Vec3& center,
                    GameObject* parent = nullptr)
    {
        GameObject& box = scene.CreateObject(name, parent);
        box.SetTag(tag);
        box.SetLayer(layer);
        box.Node().SetPosition(center);
        box.AddComponent<BoxCollider>().SetSize({2.0f, 0.2f, 2.0f});
        return box;
    }

    /// The character, under parent when one is given (its home off a platform).
    InteracionSystem& Character(GameObject* parent = nullptr)
    {
        GameObject& character = scene.CreateObject("Character", parent);
        character.AddComponent<CharacterController>();
        InteracionSystem& system = character.AddComponent<InteracionSystem>();
        system.interactLayers.bits = 1u << InteractLayer;
        return system;
    }

    /// Puts the character just above the box's top and lets it come down onto it.
    void StepOnto(InteracionSystem& character, const GameObject& box)
    {
        // The box is 0.2 high, so its top is 0.1 above its centre and 0.15 leaves a gap of 0.05,
        // which the 0.2 move below more than closes. The tick in between runs the scene once with
        // the character in its new place.
        const Vec3 top = box.Node().Position() + Vec3(0.0f, 0.15f, 0.0f);
        character.Node().SetPosition(top);
        scene.Tick(1.0f / 60.0f);
        character.GetComponent<CharacterController>()->Move({0.0f, -0.2f, 0.0f});
    }

    const GameObject* ParentOf(const InteracionSystem& character) const
    {
        const SceneNode* parent = character.Node().Parent();
        return parent != nullptr ? &parent->Owner() : nullptr;
    }

    Scene scene;
    std::filesystem::path prefsFolder;
};

using PlatformRiding = Touches;
using TutorialCheckpoints = Touches;

} // namespace

TEST_F(PlatformRiding, APlatformCarriesTheCharacterAndAnotherPlatformDoesNotTakeItOver)
{
    GameObject& first = Box("First", "Platform", InteractLayer, {0.0f, 0.0f, 0.0f});
    GameObject& second = Box("Second", "Platform", InteractLayer, {2.0f, 0.0f, 0.0f});
    InteracionSystem& character = Character();
    StepOnto(character, first);
    ASSERT_TRUE(character.IsOnPlatform());
    EXPECT_EQ(ParentOf(character), &first);

    const Vec3 before = character.Node().Position();
    // No tick follows, so the character can only have moved because it hangs under the platform's
    // node.
    first.Node().SetPosition(first.Node().Position() + Vec3(0.0f, 1.0f, 3.0f));
    EXPECT_NEAR((character.Node().Position() - before - Vec3(0.0f, 1.0f, 3.0f)).Length(), 0.0f, 1e-4f)
        << "the character moves with its platform";

    // The first platform is now at (0, 1, 3), well away from the second at (2, 0, 0), so this
    // contact is with the second alone.
    StepOnto(character, second);
    EXPECT_EQ(ParentOf(character), &first) << "walking onto a second platform keeps the first";
}

TEST_F(PlatformRiding, AnythingWhoseTagLacksPlatformDetachesWhateverItsLayerAndTheNextTouchAttachesAgain)
{
    // A parent other than the root, so that a return to it cannot be mistaken for plain
    // unparenting.
    GameObject& home = scene.CreateObject("Spawned Players");
    GameObject& platform = Box("Lift", "Platform", InteractLayer, {0.0f, 0.0f, 0.0f});
    GameObject& wall = Box("Wall", "Untagged", OtherLayer, {5.0f, 0.0f, 0.0f});
    InteracionSystem& character = Character(&home);
    StepOnto(character, platform);
    ASSERT_EQ(ParentOf(character), &platform);

    StepOnto(character, wall);
    EXPECT_FALSE(character.IsOnPlatform());
    EXPECT_EQ(ParentOf(character), &home) << "back under the parent it had at creation";

    StepOnto(character, platform);
    EXPECT_EQ(ParentOf(character), &platform);
}

TEST_F(PlatformRiding, ATagThatContainsPlatformKeepsTheCharacterOnButOnlyTheExactTagAttaches)
{
    GameObject& platform = Box("Lift", "Platform", InteractLayer, {0.0f, 0.0f, 0.0f});
    GameObject& edge = Box("Edge", "PlatformEdge", InteractLayer, {3.0f, 0.0f, 0.0f});
    InteracionSystem& character = Character();
    // The edge comes first, while the character rides nothing: matching only part of the tag would
    // attach it here.
    StepOnto(character, edge);
    EXPECT_FALSE(character.IsOnPlatform()) << "a longer tag does not attach";
    StepOnto(character, platform);
    StepOnto(character, edge);
    EXPECT_TRUE(character.IsOnPlatform()) << "but it does not detach either";
    EXPECT_EQ(ParentOf(character), &platform);
}

TEST_F(PlatformRiding, APlatformOutsideTheInteractLayersAttachesToo)
{
    // A climbable ledge that travels is a platform as well: the character climbed onto it rides it.
    GameObject& platform = Box("Moving Ledge", "Platform", OtherLayer, {0.0f, 0.0f, 0.0f});
    InteracionSystem& character = Character();
    StepOnto(character, platform);
    EXPECT_TRUE(character.IsOnPlatform());
    EXPECT_EQ(ParentOf(character), &platform);
}

TEST_F(TutorialCheckpoints, TouchingTheActiveCheckpointMovesOnAndTheLastCompletesTheTutorial)
{
    // With one checkpoint the first is also the last; three add one in the middle. Both rounds
    // share the fixture's scene and folder, hence the clean-up at the end of the loop.
    for (const int count : {1, 3})
    {
        Scene& s = scene;
        GameObject& root = s.CreateObject("Tutorial " + std::to_string(count));
        Tutorial& tutorial = root.AddComponent<Tutorial>();
        std::vector<GameObject*> points;
        for (int index = 0; index < count; ++index)
        {
            // Boxes 2 wide and 4 apart leave gaps of 2, so a step meets one checkpoint. The z is
            // 10 in the first round and 30 in the second.
            GameObject& point =
                Box("Point", "Point", InteractLayer, {4.0f * index, 0.0f, 10.0f * count}, &root);
            // Switched off before the first tick, so the check after it proves that the tutorial
            // itself turns the first one on.
            point.SetActive(false);
            tutorial.points.emplace_back(&point);
            points.push_back(&point);
        }
        InteracionSystem& character = Character();
        s.Tick(1.0f / 60.0f);
        ASSERT_TRUE(points[0]->IsActiveSelf()) << "the first checkpoint shows at the start";
        for (int index = 0; index < count; ++index)
        {
            ASSERT_FALSE(Prefs(prefsFolder).HasKey("Tutorial")) << count << " checkpoints, before " << index;
            StepOnto(character, *points[static_cast<size_t>(index)]);
            for (int other = 0; other < count; ++other)
            {
                // With three checkpoints, touching 0 leaves only 1 active, and touching 2 leaves
                // none, since index + 1 is then 3.
                EXPECT_EQ(points[static_cast<size_t>(other)]->IsActiveInHierarchy(), other == index + 1)
                    << count << " checkpoints: after touching " << index << ", checkpoint " << other;
            }
        }
        EXPECT_EQ(Prefs(prefsFolder).GetInt("Tutorial"), 1);
        EXPECT_TRUE(root.IsActiveSelf()) << "the tutorial says it is done before it goes";
        for (float waited = 0.0f; waited <= Tutorial::ConfirmationSeconds + 0.1f; waited += 1.0f / 60.0f)
        {
            s.Tick(1.0f / 60.0f);
        }
        EXPECT_FALSE(root.IsActiveSelf());
        // A saved 1 would hide the next round's tutorial from its start.
        std::filesystem::remove_all(prefsFolder);
        s.Destroy(character.GetGameObject());
        s.Tick(1.0f / 60.0f);
    }
}

TEST_F(TutorialCheckpoints, ACompletedTutorialIsHiddenFromTheStartAndItsCheckpointsCannotBeTouched)
{
    ASSERT_TRUE(Prefs(prefsFolder).SetInt("Tutorial", 1));
    GameObject& root = scene.CreateObject("Tutorial");
    Tutorial& tutorial = root.AddComponent<Tutorial>();
    GameObject& point = Box("Point", "Point", InteractLayer, {0.0f, 0.0f, 0.0f}, &root);
    point.SetActive(false);
    tutorial.points.emplace_back(&point);
    InteracionSystem& character = Character();
    scene.Tick(1.0f / 60.0f);
    EXPECT_FALSE(root.IsActiveSelf());
    StepOnto(character, point);
    EXPECT_EQ(tutorial.currentPoint, 0);
}

TEST_F(TutorialCheckpoints, APreferenceOtherThanOneLeavesTheTutorialOn)
{
    // The key exists but is not 1, so a check for its mere presence would hide the tutorial and
    // fail here.
    ASSERT_TRUE(Prefs(prefsFolder).SetInt("Tutorial", 2));
    GameObject& root = scene.CreateObject("Tutorial");
    Tutorial& tutorial = root.AddComponent<Tutorial>();
    GameObject& point = Box("Point", "Point", InteractLayer, {0.0f, 0.0f, 0.0f}, &root);
    point.SetActive(false);
    tutorial.points.emplace_back(&point);
    scene.Tick(1.0f / 60.0f);
    EXPECT_TRUE(root.IsActiveSelf());
    EXPECT_TRUE(point.IsActiveSelf());
}
