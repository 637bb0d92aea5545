#pragma once

#include "Assets/Scripts/Abilities/PushAbility.h"
#include "Assets/Scripts/Collision/DraggableObject.h"
#include "Assets/Scripts/Collision/GrabTrigger.h"
#include "Assets/Scripts/Schedulers/IKScheduler.h"
#include "CharacterScene.h"
#include "Engine/Physics/RigidBody.h"

#include <cmath>
#include <string>
#include <vector>

namespace hh
{

/// A side of a block: the side the character stands on to hold it.
enum class BlockSide
{
    North, // +Z
    South, // -Z
    East,  // +X
    West   // -X
};

/// One movable block of a test: a dynamic-when-dragged rigid body with grab zones on the chosen sides.
struct BlockOptions
{
    std::string name = "Block";
    /// Centre of the block's bottom face.
    hh::Vec3 position;
    hh::Vec3 size{1.4f, 1.0f, 1.4f};
    /// Turn about the vertical axis (degrees).
    float yaw = 0.0f;
    std::vector<BlockSide> sides = {BlockSide::South};
    /// The side whose zone gets a stand-in for the holder's body behind where it stands.
    bool standIn = false;
    bool leftHand = true;
    bool rightHand = true;
};

/// The character scene with what pushing needs: the character carries the push ability (priority 3,
/// between walking and the air ability) and, unless asked otherwise, an IK scheduler; blocks are built the
/// way the park builds them (docs/blocks-and-ik.md).
class PushScene : public CharacterScene
{
public:
    static constexpr int TriggerLayer = 11;
    static constexpr int MovableLayer = 13;
    /// How far in front of a block's face the character stands while holding it (metres).
    static constexpr float StandOff = 0.4f;

    PushAbility* push = nullptr;
    IKScheduler* ik = nullptr;

    void AddPushingCharacter(const CharacterOptions& options = {}, bool withIKScheduler = true)
    {
        AddCharacter(options);
        hh::Scene::ConstructionScope scope(scene);
        mover->GroundLayers = hh::PhysicsLayerMask::Of({0, 6, MovableLayer});
        push = &character->AddComponent<PushAbility>();
        push->abilityPriority = 3;
        if (withIKScheduler)
        {
            ik = &character->AddComponent<IKScheduler>();
        }
        // The input state handed the abilities over at its creation, before this one was added.
        scheduler->Init(*inputs);
    }

    static hh::Vec3 Outward(BlockSide side)
    {
        switch (side)
        {
        case BlockSide::North:
            return {0.0f, 0.0f, 1.0f};
        case BlockSide::South:
            return {0.0f, 0.0f, -1.0f};
        case BlockSide::East:
            return {1.0f, 0.0f, 0.0f};
        case BlockSide::West:
            return {-1.0f, 0.0f, 0.0f};
        }
        return {};
    }

    hh::GameObject& AddBlock(const BlockOptions& options) { return BuildBlock(scene, options); }

    /// A block built into any scene, for tests whose character comes from elsewhere (the player template).
    static hh::GameObject& BuildBlock(hh::Scene& scene, const BlockOptions& options)
    {
        hh::Scene::ConstructionScope scope(scene);
        hh::GameObject& block = scene.CreateObject(options.name);
        block.SetLayer(MovableLayer);
        block.Node().SetPositionAndRotation(options.position, hh::Quat::Euler(0.0f, options.yaw, 0.0f));
        hh::BoxCollider* standIn = nullptr;
        if (options.standIn)
        {
            standIn = &AddStandIn(block, options, options.sides.front());
        }
        auto& box = block.AddComponent<hh::BoxCollider>();
        box.SetSize(options.size);
        box.SetCenter({0.0f, options.size.y / 2.0f, 0.0f});
        auto& body = block.AddComponent<hh::RigidBody>();
        body.SetMass(40.0f);
        body.SetKinematic(true);
        body.SetFreezeRotation(true);
        block.AddComponent<DraggableObject>();
        for (BlockSide side : options.sides)
        {
            AddZone(scene, block, options, side, side == options.sides.front() ? standIn : nullptr);
        }
        return block;
    }

    /// Where the character stands to hold the block from the side, in the world.
    static hh::Vec3 GrabPosition(const hh::GameObject& block, const BlockOptions& options, BlockSide side)
    {
        return block.Node().Position() +
               block.Node().Rotation() * Outward(side) * (HalfDepth(options, side) + StandOff);
    }

    hh::GameObject* Zone(const std::string& block, BlockSide side) const
    {
        return scene.Find(block + "/" + ZoneName(side));
    }

    void Tap()
    {
        input->held.interact = true;
        Step();
        input->held.interact = false;
    }

    hh::RigidBody* Body(const hh::GameObject& block) const { return block.GetComponent<hh::RigidBody>(); }

    /// How deep the character's capsule sinks into any block this frame (metres; 0 when apart).
    float BlockPenetration()
    {
        const float radius = controller->Radius();
        const hh::Vec3 feet = Position();
        const hh::Vec3 bottom = feet + hh::Vec3{0.0f, radius, 0.0f};
        const hh::Vec3 top = feet + hh::Vec3{0.0f, controller->Height() - radius, 0.0f};
        const auto mask = hh::PhysicsLayerMask::Of({MovableLayer});
        // Shrink the capsule until it no longer meets a block: the depth, to a millimetre.
        float depth = 0.0f;
        while (depth < radius &&
               physics.CheckCapsule(bottom, top, radius - depth, mask, hh::QueryTriggers::Ignore))
        {
            depth += 0.001f;
        }
        return depth;
    }

private:
    static std::string ZoneName(BlockSide side)
    {
        switch (side)
        {
        case BlockSide::North:
            return "Grab North";
        case BlockSide::South:
            return "Grab South";
        case BlockSide::East:
            return "Grab East";
        case BlockSide::West:
            return "Grab West";
        }
        return "";
    }

    static float HalfDepth(const BlockOptions& options, BlockSide side)
    {
        const bool alongZ = side == BlockSide::North || side == BlockSide::South;
        return (alongZ ? options.size.z : options.size.x) / 2.0f;
    }

    static float FaceWidth(const BlockOptions& options, BlockSide side)
    {
        const bool alongZ = side == BlockSide::North || side == BlockSide::South;
        return alongZ ? options.size.x : options.size.z;
    }

    static hh::Quat FacingBlock(BlockSide side)
    {
        const hh::Vec3 in = Outward(side) * -1.0f;
        return hh::Quat::Euler(0.0f, std::atan2(in.x, in.z) * 57.29578f, 0.0f);
    }

    /// A plate behind where the holder stands, clear of its capsule, as tall as a body.
    static hh::BoxCollider& AddStandIn(hh::GameObject& block, const BlockOptions& options, BlockSide side)
    {
        auto& plate = block.AddComponent<hh::BoxCollider>();
        const hh::Vec3 out = Outward(side);
        const float behind = HalfDepth(options, side) + StandOff + 0.28f + 0.12f + 0.1f;
        plate.SetCenter(out * behind + hh::Vec3{0.0f, 1.0f, 0.0f});
        const float width = FaceWidth(options, side);
        plate.SetSize(out.x != 0.0f ? hh::Vec3{0.2f, 1.4f, width} : hh::Vec3{width, 1.4f, 0.2f});
        return plate;
    }

    static void AddZone(hh::Scene& scene, hh::GameObject& block, const BlockOptions& options, BlockSide side,
                        hh::BoxCollider* standIn)
    {
        hh::GameObject& zone = scene.CreateObject(ZoneName(side), &block);
        zone.SetLayer(TriggerLayer);
        zone.Node().SetLocalPosition(Outward(side) * HalfDepth(options, side));
        zone.Node().SetLocalRotation(FacingBlock(side));
        auto& trigger = zone.AddComponent<hh::BoxCollider>();
        trigger.SetTrigger(true);
        trigger.SetSize({FaceWidth(options, side), 1.8f, 1.0f});
        trigger.SetCenter({0.0f, 0.9f, -0.52f});
        auto& grab = zone.AddComponent<GrabTrigger>();
        grab.targetCharacterTransform = &AddNode(scene, zone, "Stand", {0.0f, 0.0f, -StandOff});
        if (options.leftHand)
        {
            grab.leftIK = &AddNode(scene, zone, "Left Hand", {-0.25f, 0.9f, 0.0f});
        }
        if (options.rightHand)
        {
            grab.rightIK = &AddNode(scene, zone, "Right Hand", {0.25f, 0.9f, 0.0f});
        }
        grab.characterRefCollider = standIn;
    }

    static hh::GameObject& AddNode(hh::Scene& scene, hh::GameObject& parent, const std::string& name,
                                   const hh::Vec3& localPosition)
    {
        hh::GameObject& node = scene.CreateObject(name, &parent);
        node.Node().SetLocalPosition(localPosition);
        return node;
    }
};

} // namespace hh
