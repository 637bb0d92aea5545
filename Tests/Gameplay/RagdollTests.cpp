/*
 * Checks that a character's body switches between animation and physics as its health runs out and
 * comes back. The fixture builds a floor and an animated character by hand, hangs the skeleton
 * template under it, and lets tests change health, advance the scene in 60 Hz frames and compare
 * bone positions. Its state check looks at the animation controller together with the collected
 * bodies and colliders, since these have to switch as one. The last test loads the player template
 * through the level loader instead, to check that death and resurrection also reach the mover,
 * character controller and ability scheduler.
 */
#include "Assets/Scripts/Abilities/Locomotion.h"
#include "Assets/Scripts/Components/Health.h"
#include "Assets/Scripts/Components/Mover.h"
#include "Assets/Scripts/Components/Ragdoll.h"
#include "Assets/Scripts/GameRegistration.h"
#include "Assets/Scripts/Schedulers/AbilityScheduler.h"
#include "Engine/Animation/AnimationAssetLoader.h"
#include "Engine/Animation/AnimationComponents.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Animation/HumanBodyBones.h"
#include "Engine/Input/InputComponents.h"
#include "Engine/Level/LevelLoader.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/PhysicsComponents.h"
#include "Engine/Physics/RigidBody.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace hh;

namespace
{

using Bone = hh::HumanBodyBones;

/// Bones of the shipped skeleton that carry a rigid body and a collider.
constexpr size_t BodyCount = 11;

std::string SourceFile(const std::string& relative)
{
    // The root comes from a macro set by the build, so asset paths do not depend on the directory
    // the tests are started from.
    return std::string(HANDHOLD_SOURCE_DIR) + "/" + relative;
}

/// A floor and a character standing on it with the shipped animation and the shipped skeleton template
/// (bones with rigid bodies, colliders and joints), a Health and a Ragdoll.
struct RagdollFixture
{
    hh::ComponentRegistry registry;
    hh::Scene scene;
    hh::GameObject* character = nullptr;
    // Stays null when the fixture is built with animated = false. ExpectRagdoll dereferences it,
    // so only animated fixtures may call that.
    hh::AnimationController* animator = nullptr;
    Health* health = nullptr;
    Ragdoll* ragdoll = nullptr;

    // Only EXPECT checks are used in here because gtest's ASSERT macros return from the function,
    // which a constructor does not allow.
    explicit RagdollFixture(bool animated = true)
    {
        // The loader looks component types up by name, so they are registered before the template
        // is read. The game's own components are not needed here: Health and Ragdoll are added
        // directly by type below.
        hh::RegisterPhysicsComponents(registry);
        hh::RegisterAnimationComponents(registry);
        hh::RegisterInputComponents(registry);
        const hh::LoadResult loaded =
            hh::LevelLoader(scene, registry).LoadTemplate(SourceFile("Assets/Templates/Skeleton.json"));
        EXPECT_TRUE(loaded.Ok()) << loaded.ErrorText();

        hh::GameObject& floor = scene.CreateObject("Floor");
        // With a height of 1 m centred at -0.5, the floor's top is at y = 0, so bone heights in
        // the tests read directly as heights above the floor.
        floor.Node().SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<hh::BoxCollider>().SetSize({20.0f, 1.0f, 20.0f});

        hh::Scene::ConstructionScope scope(scene);
        character = &scene.CreateObject("Character");
        // Kept off the world origin, so a bone left at the origin cannot pass for one that is in
        // place under the character.
        character->Node().SetPosition({1.0f, 0.0f, 2.0f});
        if (animated)
        {
            animator = &character->AddComponent<hh::AnimationController>();
            const hh::AnimationAssetLoadResult asset =
                hh::AnimationAssetLoader::LoadShared(SourceFile("Assets/Animation/Character.json"));
            EXPECT_TRUE(asset.IsOk());
            animator->SetAsset(asset.asset);
        }
        health = &character->AddComponent<Health>();
        // Added before any bone exists under the character, so the bodies can only be collected
        // after the skeleton is parented below.
        ragdoll = &character->AddComponent<Ragdoll>();
        hh::GameObject* skeleton =
            scene.Instantiate("Skeleton", character->Node().Position(), hh::Quat::Identity());
        EXPECT_NE(skeleton, nullptr);
        skeleton->Node().SetParent(&character->Node());
    }

    // The bone must be present under the character: the node found is dereferenced even after the
    // check has recorded a failure.
    hh::GameObject& BoneObject(Bone bone) const
    {
        hh::SceneNode* node = character->Node().FindChild(BonePath(bone));
        EXPECT_NE(node, nullptr) << hh::ToString(bone);
        return node->Owner();
    }

    // Paths run from the character down through every parent bone. The default case yields the
    // bare bone name without parents, so a test that needs another nested bone has to add its path
    // here.
    static std::string BonePath(Bone bone)
    {
        switch (bone)
        {
        case Bone::Hips:
            return "Hips";
        case Bone::Head:
            return "Hips/Spine/Chest/Neck/Head";
        case Bone::LeftUpperLeg:
            return "Hips/LeftUpperLeg";
        case Bone::LeftUpperArm:
            return "Hips/Spine/Chest/LeftUpperArm";
        case Bone::LeftLowerArm:
            return "Hips/Spine/Chest/LeftUpperArm/LeftLowerArm";
        default:
            return std::string(hh::ToString(bone));
        }
    }

    hh::Vec3 BonePosition(Bone bone) const { return BoneObject(bone).Node().Position(); }

    // The frame count is truncated, so a leftover fraction of a frame is dropped: 0.5 s gives 30
    // frames, 0.2 s gives 12 and 1/60 s gives exactly one.
    void RunSeconds(float seconds)
    {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame)
        {
            scene.Tick(1.0f / 60.0f);
        }
    }

    /// Whether every collected body and collider is in the given state (physical or animated).
    void ExpectRagdoll(bool physical) const
    {
        EXPECT_EQ(animator->IsEnabled(), !physical);
        // The counts come before the loops because an empty list would pass them without checking
        // anything. A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(ragdoll->RagdollRigidbodies().size(), BodyCount);
        ASSERT_EQ(ragdoll->RagdollColliders().size(), BodyCount);
        for (const hh::Ref<hh::RigidBody>& body : ragdoll->RagdollRigidbodies())
        {
            EXPECT_EQ(body->IsKinematic(), !physical) << body->GetGameObject().Name();
            EXPECT_EQ(body->UseGravity(), physical) << body->GetGameObject().Name();
        }
        for (const hh::Ref<hh::Collider>& collider : ragdoll->RagdollColliders())
        {
            EXPECT_EQ(collider->IsEnabled(), physical) << collider->GetGameObject().Name();
        }
    }
};

TEST(RagdollTests, TheBodyFallsAsARagdollAtDeathAndReturnsToAnimationAtResurrection)
{
    RagdollFixture fixture;
    fixture.RunSeconds(0.5f);
    fixture.ExpectRagdoll(false);
    const hh::Vec3 standingHips = fixture.BonePosition(Bone::Hips);
    const hh::Vec3 standingHead = fixture.BonePosition(Bone::Head);
    // Guards the comparisons that follow: only a pose raised by the animation has hips this high,
    // as unanimated hips rest at the character's own origin.
    ASSERT_GT(standingHips.y, 0.8f);

    fixture.health->Damage(100);
    // No frame runs between the damage and this check, so the switch has to happen inside the
    // Damage call. The same holds for RestoreFullHealth further down.
    fixture.ExpectRagdoll(true);
    fixture.RunSeconds(3.0f);

    // Collapsed onto the floor, the head down near it, the bones still held together by their joints.
    const hh::Vec3 lyingHips = fixture.BonePosition(Bone::Hips);
    EXPECT_LT(lyingHips.y, 0.4f);
    // The lower bound catches a body that has dropped through the floor, whose top is at y = 0.
    EXPECT_GT(lyingHips.y, 0.0f);
    EXPECT_LT(fixture.BonePosition(Bone::Head).y, 0.5f);
    EXPECT_LT(hh::Vec3::Distance(lyingHips, fixture.BonePosition(Bone::LeftUpperLeg)), 0.25f);
    EXPECT_LT(hh::Vec3::Distance(fixture.BonePosition(Bone::LeftUpperArm),
                                 fixture.BonePosition(Bone::LeftLowerArm)),
              0.4f);
    // At rest, not jittering or drifting.
    fixture.RunSeconds(0.5f);
    EXPECT_LT(hh::Vec3::Distance(fixture.BonePosition(Bone::Hips), lyingHips), 0.02f);
    // The character object itself stays where it died: only the bones fell.
    EXPECT_EQ(fixture.character->Node().Position(), hh::Vec3(1.0f, 0.0f, 2.0f));

    fixture.health->RestoreFullHealth();
    fixture.ExpectRagdoll(false);
    fixture.RunSeconds(0.5f);

    EXPECT_NEAR(fixture.BonePosition(Bone::Hips).y, standingHips.y, 0.05f);
    EXPECT_NEAR(hh::Vec3::Distance(fixture.BonePosition(Bone::Head), standingHead), 0.0f, 0.1f);
}

TEST(RagdollTests, FallingOutOfTheLevelTurnsTheBodyIntoARagdoll)
{
    RagdollFixture fixture;
    fixture.RunSeconds(0.2f);

    // The floor slab spans y = -1 to 0, so this puts the character below its underside. One frame
    // must then be enough to take all health.
    fixture.character->Node().SetPosition({1.0f, -1.5f, 2.0f});
    fixture.RunSeconds(1.0f / 60.0f);

    EXPECT_EQ(fixture.health->CurrentHP(), 0);
    fixture.ExpectRagdoll(true);
}

TEST(RagdollTests, ADisabledRagdollNoLongerFollowsDeath)
{
    RagdollFixture fixture;
    fixture.RunSeconds(0.2f);

    fixture.ragdoll->SetEnabled(false);
    fixture.health->Damage(100);

    // The animated state still requires all 11 bodies in the lists, so disabling the component
    // must not empty them.
    fixture.ExpectRagdoll(false);
}

TEST(RagdollTests, ACharacterWithoutAnimationControllerHasNoRagdollBehaviour)
{
    RagdollFixture fixture(false);
    fixture.RunSeconds(0.2f);

    fixture.health->Damage(100);
    fixture.RunSeconds(0.5f);

    EXPECT_TRUE(fixture.ragdoll->RagdollRigidbodies().empty());
    EXPECT_TRUE(fixture.ragdoll->RagdollColliders().empty());
    // The bones keep what the template gave them: kinematic bodies, colliders off.
    EXPECT_TRUE(fixture.BoneObject(Bone::Hips).GetComponent<hh::RigidBody>()->IsKinematic());
    EXPECT_FALSE(fixture.BoneObject(Bone::Hips).GetComponent<hh::Collider>()->IsEnabled());
    // Exact equality works because nothing drives the hips: there is no animation, and a kinematic
    // body ignores gravity.
    EXPECT_EQ(fixture.BonePosition(Bone::Hips), hh::Vec3(1.0f, 0.0f, 2.0f));
}

/// Ground and the shipped player template.
constexpr const char* PlayerLevel = R"({
  "templates": ["../Templates/Player.json"],
  "objects": [
    {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [50, 1, 50]}]},
    {"name": "Hero", "template": "Player", "position": [0, 0.05, 0]}
  ]
})";

TEST(RagdollTests, ThePlayerTemplateWiresDeathToTheMotorAndSchedulerAndResurrectionBackToTheMotor)
{
    hh::ComponentRegistry registry;
    hh::Scene scene;
    hh::RegisterPhysicsComponents(registry);
    hh::RegisterAnimationComponents(registry);
    hh::RegisterInputComponents(registry);
    RegisterGameComponents(registry);
    const hh::LoadResult loaded =
        hh::LevelLoader(scene, registry).LoadLevelText(PlayerLevel, SourceFile("Assets/Levels/Test.json"));
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorText();
    hh::GameObject& player = *scene.Find("Hero");
    auto& mover = *player.GetComponent<Mover>();
    auto& scheduler = *player.GetComponent<AbilityScheduler>();
    auto& health = *player.GetComponent<Health>();
    auto& controller = *player.GetComponent<hh::CharacterController>();
    const auto run = [&scene](float seconds)
    {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame)
        {
            scene.Tick(1.0f / 60.0f);
        }
    };
    // Gives the hero time to drop the 5 cm from its spawn height and settle into locomotion, so
    // the place of death recorded below is a resting position.
    run(0.5f);
    ASSERT_EQ(scheduler.CurrentAbility.Get(), player.GetComponent<Locomotion>());
    ASSERT_EQ(player.GetComponent<Ragdoll>()->RagdollRigidbodies().size(), BodyCount);

    const hh::Vec3 placeOfDeath = player.Node().Position();
    health.Damage(100);
    run(2.0f);

    EXPECT_FALSE(mover.UseGravity);
    EXPECT_TRUE(mover.IsUsingRootMotion());
    EXPECT_FALSE(controller.IsEnabled());
    EXPECT_FALSE(scheduler.IsEnabled());
    EXPECT_FALSE(player.GetComponent<hh::AnimationController>()->IsEnabled());
    EXPECT_LT(scene.Find("Hero/Hips")->Node().Position().y, 0.4f);
    // Neither gravity nor the animation moves the dead character object itself.
    EXPECT_EQ(player.Node().Position(), placeOfDeath);

    health.RestoreFullHealth();
    run(0.5f);

    // The scheduler is left out of these checks; the test ties resurrection to the motor and the
    // animation only.
    EXPECT_TRUE(mover.UseGravity);
    EXPECT_TRUE(controller.IsEnabled());
    EXPECT_TRUE(player.GetComponent<hh::AnimationController>()->IsEnabled());
    EXPECT_GT(scene.Find("Hero/Hips")->Node().Position().y, 0.8f);
}

} // namespace
