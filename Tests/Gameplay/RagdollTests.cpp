#include "Assets/Scripts/Components/Health.h"
#include "Assets/Scripts/Components/Ragdoll.h"
#include "Engine/Animation/AnimationAssetLoader.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Animation/HumanBodyBones.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/Joint.h"
#include "Engine/Physics/RigidBody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{

using Bone = hh::HumanBodyBones;

/// One bone of the test skeleton: where it hangs, and the body it carries (none when mass is 0). Shapes are
/// in the bone's frame, whose +Y runs along the bone; the joint's anchor is the bone's own joint.
struct BoneSpec
{
    Bone bone;
    Bone parent;
    enum
    {
        None,
        Box,
        Capsule,
        Sphere
    } shape;
    hh::Vec3 center;
    hh::Vec3 size;
    float mass;
    Bone jointTo;
};

constexpr Bone Root = Bone::Count;

// The character's rig hierarchy, parents first, with a body on the eleven bones a ragdoll usually has.
const std::array<BoneSpec, 17> Skeleton = {{
    {Bone::Hips, Root, BoneSpec::Box, {0, 0.08f, 0}, {0.30f, 0.22f, 0.18f}, 10.0f, Root},
    {Bone::Spine, Bone::Hips, BoneSpec::Capsule, {0, 0.2f, 0}, {0.12f, 0.5f, 0}, 10.0f, Bone::Hips},
    {Bone::Chest, Bone::Spine, BoneSpec::None, {}, {}, 0.0f, Root},
    {Bone::Neck, Bone::Chest, BoneSpec::None, {}, {}, 0.0f, Root},
    {Bone::Head, Bone::Neck, BoneSpec::Sphere, {0, 0.04f, 0}, {0.11f, 0, 0}, 5.0f, Bone::Spine},
    {Bone::LeftUpperArm, Bone::Chest, BoneSpec::Capsule, {0, 0.16f, 0}, {0.045f, 0.32f, 0}, 2.5f, Bone::Spine},
    {Bone::LeftLowerArm, Bone::LeftUpperArm, BoneSpec::Capsule, {0, 0.15f, 0}, {0.04f, 0.3f, 0}, 1.5f,
     Bone::LeftUpperArm},
    {Bone::LeftHand, Bone::LeftLowerArm, BoneSpec::None, {}, {}, 0.0f, Root},
    {Bone::RightUpperArm, Bone::Chest, BoneSpec::Capsule, {0, 0.16f, 0}, {0.045f, 0.32f, 0}, 2.5f, Bone::Spine},
    {Bone::RightLowerArm, Bone::RightUpperArm, BoneSpec::Capsule, {0, 0.15f, 0}, {0.04f, 0.3f, 0}, 1.5f,
     Bone::RightUpperArm},
    {Bone::RightHand, Bone::RightLowerArm, BoneSpec::None, {}, {}, 0.0f, Root},
    {Bone::LeftUpperLeg, Bone::Hips, BoneSpec::Capsule, {0, 0.23f, 0}, {0.07f, 0.46f, 0}, 7.0f, Bone::Hips},
    {Bone::LeftLowerLeg, Bone::LeftUpperLeg, BoneSpec::Capsule, {0, 0.23f, 0}, {0.055f, 0.46f, 0}, 4.0f,
     Bone::LeftUpperLeg},
    {Bone::LeftFoot, Bone::LeftLowerLeg, BoneSpec::None, {}, {}, 0.0f, Root},
    {Bone::RightUpperLeg, Bone::Hips, BoneSpec::Capsule, {0, 0.23f, 0}, {0.07f, 0.46f, 0}, 7.0f, Bone::Hips},
    {Bone::RightLowerLeg, Bone::RightUpperLeg, BoneSpec::Capsule, {0, 0.23f, 0}, {0.055f, 0.46f, 0}, 4.0f,
     Bone::RightUpperLeg},
    {Bone::RightFoot, Bone::RightLowerLeg, BoneSpec::None, {}, {}, 0.0f, Root},
}};

constexpr size_t BodyCount = 11;

void AddShape(hh::GameObject& object, const BoneSpec& spec)
{
    switch (spec.shape)
    {
    case BoneSpec::Box: {
        auto& box = object.AddComponent<hh::BoxCollider>();
        box.SetCenter(spec.center);
        box.SetSize(spec.size);
        break;
    }
    case BoneSpec::Capsule: {
        auto& capsule = object.AddComponent<hh::CapsuleCollider>();
        capsule.SetCenter(spec.center);
        capsule.SetRadius(spec.size.x);
        capsule.SetHeight(spec.size.y);
        break;
    }
    case BoneSpec::Sphere: {
        auto& sphere = object.AddComponent<hh::SphereCollider>();
        sphere.SetCenter(spec.center);
        sphere.SetRadius(spec.size.x);
        break;
    }
    case BoneSpec::None:
        break;
    }
}

/// A floor and a character standing on it with the shipped animation, a skeleton whose bones carry
/// rigid bodies, colliders and joints, a Health and a Ragdoll.
struct RagdollFixture
{
    hh::Scene scene;
    hh::GameObject* character = nullptr;
    hh::AnimationController* animator = nullptr;
    Health* health = nullptr;
    Ragdoll* ragdoll = nullptr;
    std::array<hh::GameObject*, hh::HumanBodyBoneCount> bones{};

    explicit RagdollFixture(bool animated = true)
    {
        hh::GameObject& floor = scene.CreateObject("Floor");
        floor.Node().SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<hh::BoxCollider>().SetSize({20.0f, 1.0f, 20.0f});

        hh::Scene::ConstructionScope scope(scene);
        character = &scene.CreateObject("Character");
        character->Node().SetPosition({1.0f, 0.0f, 2.0f});
        BuildSkeleton();
        if (animated)
        {
            animator = &character->AddComponent<hh::AnimationController>();
            const hh::AnimationAssetLoadResult loaded = hh::AnimationAssetLoader::LoadShared(
                std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Animation/Character.json");
            EXPECT_TRUE(loaded.IsOk());
            animator->SetAsset(loaded.asset);
        }
        health = &character->AddComponent<Health>();
        ragdoll = &character->AddComponent<Ragdoll>();
    }

    void BuildSkeleton()
    {
        for (const BoneSpec& spec : Skeleton)
        {
            hh::GameObject* parent = spec.parent == Root ? character : bones[static_cast<size_t>(spec.parent)];
            hh::GameObject& object = scene.CreateObject(std::string(hh::ToString(spec.bone)), parent);
            bones[static_cast<size_t>(spec.bone)] = &object;
            if (spec.shape == BoneSpec::None)
            {
                continue;
            }
            AddShape(object, spec);
            object.AddComponent<hh::RigidBody>().SetMass(spec.mass);
            if (spec.jointTo != Root)
            {
                object.AddComponent<hh::Joint>().SetConnectedBody(
                    bones[static_cast<size_t>(spec.jointTo)]->GetComponent<hh::RigidBody>());
            }
        }
    }

    hh::Vec3 BonePosition(Bone bone) const { return bones[static_cast<size_t>(bone)]->Node().Position(); }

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
    ASSERT_GT(standingHips.y, 0.8f);

    fixture.health->Damage(100);
    fixture.ExpectRagdoll(true);
    fixture.RunSeconds(3.0f);

    // Collapsed onto the floor, the head down near it, the bones still held together by their joints.
    const hh::Vec3 lyingHips = fixture.BonePosition(Bone::Hips);
    EXPECT_LT(lyingHips.y, 0.4f);
    EXPECT_GT(lyingHips.y, 0.0f);
    EXPECT_LT(fixture.BonePosition(Bone::Head).y, 0.5f);
    EXPECT_LT(hh::Vec3::Distance(lyingHips, fixture.BonePosition(Bone::LeftUpperLeg)), 0.25f);
    EXPECT_LT(hh::Vec3::Distance(fixture.BonePosition(Bone::LeftUpperArm), fixture.BonePosition(Bone::LeftLowerArm)),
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
    // The bones keep what they were built with: dynamic bodies, colliders on.
    auto* hipsBody = fixture.bones[static_cast<size_t>(Bone::Hips)]->GetComponent<hh::RigidBody>();
    EXPECT_FALSE(hipsBody->IsKinematic());
    EXPECT_TRUE(fixture.bones[static_cast<size_t>(Bone::Hips)]->GetComponent<hh::Collider>()->IsEnabled());
}

} // namespace
