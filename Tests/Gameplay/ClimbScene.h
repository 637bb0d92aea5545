#pragma once

#include "Assets/Scripts/Abilities/ClimbAbility.h"
#include "Assets/Scripts/Abilities/DropToClimb.h"
#include "Assets/Scripts/Components/CastDebug.h"
#include "Assets/Scripts/Components/ClimbIK.h"
#include "Assets/Scripts/Components/Ledge.h"
#include "Tests/Gameplay/CharacterScene.h"
#include "Tests/Gameplay/PlayerTemplate.h"

#include <gtest/gtest.h>
#include <string>

namespace hh
{

/// Where the climbing test character starts.
struct ClimberOptions
{
    hh::Vec3 position;
    float yaw = 0.0f;
};

/// The climbing scenario world: the spine's character scene with the player built from the shipped
/// template (climbing, the drop into a hang, the climbing IK, the debug drawing, the template's priorities
/// and masks), helpers for the geometry of the climbing tests (walls with ledges on layer "Climbable",
/// obstacles on "Obstacle") and the jump-and-hang helper every grab goes through. The recorder watches the
/// player's abilities and climbing states from its creation on.
class ClimbScene : public CharacterScene
{
public:
    static constexpr int ClimbableLayer = 7;
    static constexpr int ObstacleLayer = 10;
    static constexpr float HangHeightBelowTop = 1.9f;
    static constexpr float HangDistanceFromFace = 0.4f;

    PlayerTemplate player{scene};
    ClimbAbility* climb = nullptr;
    DropToClimb* drop = nullptr;
    ClimbIK* ik = nullptr;
    CastDebug* debug = nullptr;
    hh::GameObject* grabReference = nullptr;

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

    /// Puts the player of the shipped template at the options' pose and takes its components. The climb
    /// ability, the drop into a hang, the IK and the debug drawing are the template's, with its priorities
    /// and masks.
    void AddClimber(const ClimberOptions& options = {})
    {
        character = player.Instantiate(options.position, options.yaw);
        if (character == nullptr)
        {
            return;
        }
        controller = character->GetComponent<hh::CharacterController>();
        animator = character->GetComponent<hh::AnimationController>();
        scheduler = character->GetComponent<AbilityScheduler>();
        mover = character->GetComponent<Mover>();
        locomotion = character->GetComponent<Locomotion>();
        air = character->GetComponent<AirControlAbility>();
        climb = character->GetComponent<ClimbAbility>();
        drop = character->GetComponent<DropToClimb>();
        ik = character->GetComponent<ClimbIK>();
        debug = character->GetComponent<CastDebug>();
        inputs = character->GetComponent<hh::MobileInputs>();
        grabReference = &climb->settings.grabReference->Owner();
        recorder.Watch(scheduler, climb);
    }

    /// Holds Jump until the climb ability has taken over, then lets go and hangs for hangSeconds. Fails the
    /// test when no ledge is grabbed within a second or the character is not hanging at the end; answers
    /// whether it hangs, for callers that must stop there.
    [[nodiscard]] bool JumpAndHang(float hangSeconds = 1.0f)
    {
        Hold({0.0f, 0.0f}, true);
        const bool grabbed = RunUntil([this] { return IsClimbing(); }, 1.0f);
        Hold({0.0f, 0.0f});
        if (!grabbed)
        {
            const hh::Vec3 at = Position();
            ADD_FAILURE() << "the jump from (" << at.x << ", " << at.y << ", " << at.z
                          << ") grabbed no ledge; the character did:" << recorder;
            return false;
        }
        Run(hangSeconds);
        if (!IsHanging())
        {
            ADD_FAILURE() << "the character grabbed a ledge but does not hang " << hangSeconds
                          << " s later; it did:" << recorder;
            return false;
        }
        return true;
    }

    void HoldDrop(bool held) { input->held.drop = held; }

    bool IsClimbing() const { return IsCurrent(climb); }
    bool IsHanging() const { return IsClimbing() && !climb->IsDoingTween() && !climb->IsWaitingAnimation(); }
    const ClimbStateBase* State() const { return climb->_context.CurrentClimbState; }
    float Parameter(const char* name) const { return animator->GetFloat(name); }
};

} // namespace hh
