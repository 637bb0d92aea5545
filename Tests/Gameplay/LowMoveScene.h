#pragma once

#include "Assets/Scripts/Abilities/Crawl.h"
#include "Assets/Scripts/Abilities/Crouch.h"
#include "Assets/Scripts/Abilities/Roll.h"
#include "Assets/Scripts/Abilities/ShortClimb.h"
#include "Assets/Scripts/Abilities/Vault.h"
#include "Engine/Physics/BoxCollider.h"
#include "Tests/Gameplay/CharacterScene.h"
#include "Tests/Gameplay/PlayerTemplate.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace hh
{

/// A world for the low moves: the real frame, Bullet world and animation as in `CharacterScene`, with the
/// shipped player template (its capsule, priorities and masks) as the character, and helpers for the
/// obstacles these moves are about: ceilings with a sloped lip, vault boxes and low walls.
class LowMoveScene : public CharacterScene
{
public:
    static constexpr int DefaultLayer = 0;
    static constexpr int GroundLayer = 6;
    static constexpr int ObstacleLayer = 10;

    PlayerTemplate player{scene};
    Crouch* crouch = nullptr;
    Crawl* crawl = nullptr;
    Roll* roll = nullptr;
    Vault* vault = nullptr;
    ShortClimb* shortClimb = nullptr;

    explicit LowMoveScene(float frameLength = Frame)
    {
        frame = frameLength;
        // Floors stay off the vault's layers: its top probe ends level with the feet.
        AddGround().SetLayer(GroundLayer);
    }

    /// The player template standing at position (on the ground top), facing along yaw, settled for
    /// settleSeconds.
    void AddPlayer(const hh::Vec3& position = {}, float yaw = 0.0f, float settleSeconds = 0.3f)
    {
        character = player.Instantiate(position + hh::Vec3(0.0f, 0.02f, 0.0f), yaw);
        ASSERT_NE(character, nullptr);
        controller = character->GetComponent<hh::CharacterController>();
        scheduler = character->GetComponent<AbilityScheduler>();
        mover = character->GetComponent<Mover>();
        locomotion = character->GetComponent<Locomotion>();
        air = character->GetComponent<AirControlAbility>();
        animator = character->GetComponent<hh::AnimationController>();
        inputs = character->GetComponent<hh::MobileInputs>();
        crouch = character->GetComponent<Crouch>();
        crawl = character->GetComponent<Crawl>();
        roll = character->GetComponent<Roll>();
        vault = character->GetComponent<Vault>();
        shortClimb = character->GetComponent<ShortClimb>();
        ASSERT_TRUE(crouch && crawl && roll && vault && shortClimb);
        Run(settleSeconds);
    }

    /// Keeps the character where it is now, in the air: gravity off, at rest. The first frame has passed
    /// (it gives the motor its gravity back, as every character starts resurrected).
    void HoldInTheAir()
    {
        const hh::Vec3 position = Position();
        Step();
        mover->DisableGravity();
        mover->SetVelocity(hh::Vec3::Zero());
        mover->SetPosition(position);
    }

    /// A solid box on a layer, its top face centred at topCentre, turned by rotation about that point.
    hh::GameObject& AddBlock(const std::string& name, int layer, const hh::Vec3& topCentre,
                             const hh::Vec3& size, const hh::Quat& rotation = hh::Quat::Identity())
    {
        hh::GameObject& box = AddBox(name, topCentre, size, rotation);
        box.SetLayer(layer);
        return box;
    }

    /// A tunnel roof along +Z, 2 m wide, whose underside is `height` above the ground from z = start to
    /// z = end; in front of it the underside rises at 40 degrees to 2.2 m, a lip that the overhead probes
    /// meet before the standing capsule does, as a character walks in.
    void AddTunnel(float height, float start, float end, const hh::Quat& tilt = hh::Quat::Identity())
    {
        constexpr float thickness = 0.3f;
        constexpr float lipTop = 2.2f;
        const float rise = lipTop - height;
        const float run = rise / std::tan(40.0f * hh::MathUtil::DegToRad);
        ceiling = &AddBlock("Ceiling", GroundLayer, {0.0f, height + thickness, (start + end) / 2.0f},
                            {2.0f, thickness, end - start}, tilt);
        // The lip's underside runs from (start, height) back to (start - run, lipTop).
        const float length = std::sqrt(run * run + rise * rise);
        const hh::Vec3 underside(0.0f, (height + lipTop) / 2.0f, start - run / 2.0f);
        const hh::Vec3 inward(0.0f, run / length, rise / length);
        lip = &scene.CreateObject("Lip");
        lip->SetLayer(GroundLayer);
        lip->Node().SetPositionAndRotation(
            underside + inward * (thickness / 2.0f),
            hh::Quat::Euler(std::atan2(rise, run) * hh::MathUtil::RadToDeg, 0.0f, 0.0f));
        lip->AddComponent<hh::BoxCollider>().SetSize({2.0f, thickness, length});
    }

    /// Whether the character's capsule, as it stands now, overlaps the tunnel's roof or lip.
    bool CapsuleOverlapsTunnel()
    {
        const float radius = controller->Radius();
        const hh::Vec3 centre = controller->WorldCenter();
        const hh::Vec3 half = hh::Vec3::Up() * (controller->Height() / 2.0f - radius);
        physics.OverlapCapsule(centre - half, centre + half, radius, _overlaps,
                               hh::PhysicsLayerMask::Of({GroundLayer}), hh::QueryTriggers::Ignore);
        for (const hh::Collider* collider : _overlaps)
        {
            const hh::GameObject& object = collider->GetGameObject();
            if (&object == ceiling || &object == lip)
            {
                return true;
            }
        }
        return false;
    }

    void HoldButtons(bool crouchButton, bool crawlButton, bool rollButton)
    {
        input->held.crouch = crouchButton;
        input->held.crawl = crawlButton;
        input->held.roll = rollButton;
    }

    hh::GameObject* ceiling = nullptr;
    hh::GameObject* lip = nullptr;

private:
    std::vector<hh::Collider*> _overlaps;
};

} // namespace hh
