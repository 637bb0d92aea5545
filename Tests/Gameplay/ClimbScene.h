#pragma once

#include "Assets/Scripts/Abilities/ClimbAbility.h"
#include "Assets/Scripts/Components/CastDebug.h"
#include "Assets/Scripts/Components/ClimbIK.h"
#include "Assets/Scripts/Components/Ledge.h"
#include "Tests/Gameplay/CharacterScene.h"

#include <string>

/// What the climbing test character carries besides the spine (motor, walking, air).
struct ClimberOptions
{
    hh::Vec3 position;
    float yaw = 0.0f;
    bool withAnimator = true;
    bool withDebug = false;
};

/// The climbing scenario world: the spine's character scene with a character built the way the player
/// template builds it, including `ClimbAbility` (above the air ability) and `ClimbIK`, and helpers for the
/// geometry of the climbing tests: walls with ledges on layer "Climbable", obstacles on "Obstacle".
///
/// The character stands on layer "Player"; the masks are those of the player template: climbable geometry
/// on "Climbable", the body blocked by "Default", "Ground", "Climbable" and "Obstacle", feet against
/// "Default", "Ground", "Climbable" and "Wall", and the climb-up landing on the same as the body.
class ClimbScene : public CharacterScene
{
public:
    static constexpr int ClimbableLayer = 7;
    static constexpr int ObstacleLayer = 10;
    static constexpr float HangHeightBelowTop = 1.9f;
    static constexpr float HangDistanceFromFace = 0.4f;

    ClimbAbility* climb = nullptr;
    ClimbIK* ik = nullptr;
    CastDebug* debug = nullptr;
    hh::GameObject* grabReference = nullptr;

    static hh::PhysicsLayerMask ClimbMask() { return hh::PhysicsLayerMask::Of({ClimbableLayer}); }
    static hh::PhysicsLayerMask BodyMask()
    {
        return hh::PhysicsLayerMask::Of({0, 6, ClimbableLayer, ObstacleLayer});
    }
    static hh::PhysicsLayerMask FootMask() { return hh::PhysicsLayerMask::Of({0, 6, ClimbableLayer, 14}); }

    /// The easing the player template gives tweens without a curve of their own.
    static hh::Curve LinearEasing() { return hh::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f); }

    /// A climbable box (layer "Climbable") whose front face, facing -Z, lies at z = faceZ, spanning
    /// [centreX - width / 2, centreX + width / 2] with its top at topY, depth metres deep and height tall.
    hh::GameObject& AddLedgeBlock(const std::string& name, float centreX, float faceZ, float topY,
                                  float width, float depth, float height)
    {
        hh::GameObject& block =
            AddBox(name, {centreX, topY, faceZ + depth / 2.0f}, {width, height, depth}, hh::Quat::Identity());
        block.SetLayer(ClimbableLayer);
        return block;
    }

    /// A wall from the ground up to topY, its face at z = faceZ, 2 m deep (room to stand on top).
    hh::GameObject& AddWall(const std::string& name, float centreX, float faceZ, float topY, float width)
    {
        return AddLedgeBlock(name, centreX, faceZ, topY, width, 2.0f, topY);
    }

    /// A solid box on layer "Obstacle" with its top face centred at topCentre.
    hh::GameObject& AddObstacle(const std::string& name, const hh::Vec3& topCentre, const hh::Vec3& size)
    {
        hh::GameObject& box = AddBox(name, topCentre, size);
        box.SetLayer(ObstacleLayer);
        return box;
    }

    void AddClimber(const ClimberOptions& options = {})
    {
        hh::Scene::ConstructionScope scope(scene);
        AddCharacterBody(options.position, options.yaw, options.withAnimator);
        if (options.withDebug)
        {
            debug = &character->AddComponent<CastDebug>();
        }
        grabReference = &scene.CreateObject("Grab Reference", character);
        grabReference->Node().SetLocalPosition({0.0f, 1.9f, 0.2f});

        scheduler = &character->AddComponent<AbilityScheduler>();
        mover = &character->AddComponent<Mover>();
        mover->GroundLayers = hh::PhysicsLayerMask::Of({0, 6, ClimbableLayer, ObstacleLayer});
        locomotion = &character->AddComponent<Locomotion>();
        locomotion->abilityPriority = 0;
        air = &character->AddComponent<AirControlAbility>();
        air->abilityPriority = 5;
        climb = &character->AddComponent<ClimbAbility>();
        climb->abilityPriority = 10;
        climb->climbMask = ClimbMask();
        climb->obstacleMask = BodyMask();
        climb->footMask = FootMask();
        climb->grabReference = &grabReference->Node();
        climb->offsetOnLedge = {HangDistanceFromFace, -HangHeightBelowTop};
        climb->defaultMatchingCurve = LinearEasing();
        climb->ignoreTags = {"NoClimb"};
        climb->_context.ClimbUp.GroundLayers = BodyMask();
        ik = &character->AddComponent<ClimbIK>();
        inputs = &character->AddComponent<QUIL::Mobile::Inputs::MobileInputs>();
        character->AddComponent<hh::PlayerInput>();
    }

    void HoldDrop(bool drop) { input->held.drop = drop; }

    bool IsClimbing() const { return IsCurrent(climb); }
    bool IsHanging() const { return IsClimbing() && !climb->IsDoingTween() && !climb->IsWaitingAnimation(); }
    const ClimbStateBase* State() const { return climb->_context.CurrentClimbState; }
    float Parameter(const char* name) const { return animator->GetFloat(name); }
};
