#pragma once

#include "Assets/Scripts/Abilities/ClimbAbility.h"
#include "Assets/Scripts/Abilities/DropToClimb.h"
#include "Assets/Scripts/Components/Mover.h"
#include "Assets/Scripts/GameRegistration.h"
#include "Assets/Scripts/Inputs/MobileInputs.h"
#include "Assets/Scripts/Schedulers/AbilityScheduler.h"
#include "Engine/Animation/AnimationComponents.h"
#include "Engine/Input/InputComponents.h"
#include "Engine/Level/LevelLoader.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsComponents.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Scene/Scene.h"
#include "Tests/Gameplay/MoveRecorder.h"
#include "Tests/Support/Stepping.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace hh
{

/// The park with the player template, for the tests of its climbing blocks: the player is put
/// where a test wants it (hanging below an edge, or standing), and the test drives its input state.
class ClimbMovePark
{
public:
    /// Stands for the render layer's follow camera, which the park's camera carries.
    class CameraStandIn : public hh::Component
    {
    public:
        hh::SceneNode* target = nullptr;
        float distance = 0.0f;
    };

    static constexpr float Frame = 1.0f / 60.0f;

    hh::ComponentRegistry registry;
    hh::Scene scene;
    hh::LoadResult result;
    hh::GameObject* player = nullptr;
    ClimbAbility* climb = nullptr;
    DropToClimb* drop = nullptr;
    Mover* mover = nullptr;
    AbilityScheduler* scheduler = nullptr;
    hh::MobileInputs* inputs = nullptr;
    /// The player's ability and climbing-state changes, sampled after every frame.
    MoveRecorder recorder;

    ClimbMovePark()
    {
        hh::RegisterPhysicsComponents(registry);
        hh::RegisterAnimationComponents(registry);
        hh::RegisterInputComponents(registry);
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
        drop = player->GetComponent<DropToClimb>();
        mover = player->GetComponent<Mover>();
        scheduler = player->GetComponent<AbilityScheduler>();
        inputs = player->GetComponent<hh::MobileInputs>();
        recorder.Watch(scheduler, climb);
    }

    bool IsLoaded() const { return result.Ok() && player != nullptr; }

    /// A block of the "Hops And Drops" section by its name.
    hh::Collider* Block(const std::string& name) const
    {
        const hh::GameObject* block = scene.Find("Hops And Drops/" + name);
        return block != nullptr ? block->GetComponent<hh::Collider>() : nullptr;
    }

    /// Puts the player, facing along yaw, at the hanging pose below the edge point (x, top, faceZ) of a face
    /// looking at it, in the air; answers whether the climb ability has it hanging a second later, and fails
    /// the test when it does not.
    [[nodiscard]] bool HangBelow(float x, float top, float faceZ, float yaw = 0.0f)
    {
        const hh::Quat rotation = hh::Quat::Euler(0.0f, yaw, 0.0f);
        Place(hh::Vec3{x, top - 1.9f, faceZ} - rotation * hh::Vec3::Forward() * 0.4f, yaw);
        const bool grabbed = RunUntil([this] { return IsClimbing(); }, 1.0f);
        Run(1.0f);
        return ExpectHanging(grabbed, "placed below the edge");
    }

    /// Jump held until a ledge is grabbed (or half a second has passed), then a second of hanging; fails
    /// the test when no ledge is held then.
    [[nodiscard]] bool JumpAndHang()
    {
        inputs->JumpInput(true);
        const bool grabbed = RunUntil([this] { return IsClimbing(); }, 0.5f);
        inputs->JumpInput(false);
        Run(1.0f);
        return ExpectHanging(grabbed, "after a jump");
    }

    void Place(const hh::Vec3& position, float yaw)
    {
        player->Node().SetRotation(hh::Quat::Euler(0.0f, yaw, 0.0f));
        mover->SetPosition(position);
    }

    /// The stick for a frame, then the stick with Jump for a frame (the climb reads the stick of the frame
    /// before), then nothing.
    void PressJump(hh::Vec2 stick)
    {
        inputs->MoveInput(stick);
        Run(Frame);
        inputs->JumpInput(true);
        Run(Frame);
        inputs->JumpInput(false);
        inputs->MoveInput({0.0f, 0.0f});
    }

    void Run(float seconds)
    {
        hh::test::StepFrames(hh::test::FramesIn(seconds, Frame), [this] { Step(); });
    }

    bool RunUntil(const std::function<bool()>& condition, float seconds)
    {
        return hh::test::StepUntil(
            hh::test::FramesIn(seconds, Frame), [this] { Step(); }, condition);
    }

    void Step()
    {
        scene.Tick(Frame);
        recorder.Sample(scene.Clock().Time());
    }

    bool IsClimbing() const { return scheduler->CurrentAbility.Get() == climb; }
    bool IsHanging() const { return IsClimbing() && !climb->IsDoingTween() && !climb->IsWaitingAnimation(); }
    hh::Collider* Held() const { return climb->CurrentCollider(); }
    hh::Vec3 Position() const { return player->Node().Position(); }
    float Yaw() const { return player->Node().Rotation().EulerAngles().y; }

private:
    bool ExpectHanging(bool grabbed, const char* how)
    {
        if (grabbed && IsHanging())
        {
            return true;
        }
        const hh::Vec3 at = Position();
        ADD_FAILURE() << (grabbed ? "the grab " : "no grab ") << how << " ends hanging; the player is at ("
                      << at.x << ", " << at.y << ", " << at.z << ") and did:" << recorder;
        return false;
    }
};

} // namespace hh
