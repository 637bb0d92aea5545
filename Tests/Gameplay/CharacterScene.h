#pragma once

#include "Assets/Scripts/Abilities/AirControlAbility.h"
#include "Assets/Scripts/Abilities/Locomotion.h"
#include "Assets/Scripts/Abilities/Strafe.h"
#include "Assets/Scripts/Components/Health.h"
#include "Assets/Scripts/Components/Mover.h"
#include "Assets/Scripts/Inputs/MobileInputs.h"
#include "Assets/Scripts/Schedulers/AbilityScheduler.h"
#include "Engine/Animation/AnimationAssetLoader.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Animation/AnimationSystem.h"
#include "Engine/Input/InputSource.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Input/PlayerInput.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/Scene.h"
#include "Tests/Gameplay/MoveRecorder.h"
#include "Tests/Support/Stepping.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hh
{

namespace CharacterSceneParts
{

/// Input held by the test: every frame the input system reads exactly what `held` says, as it would read
/// a pad whose sticks and buttons the test holds.
class HeldInput : public hh::InputSource
{
public:
    hh::ActionState held;

    void Poll(hh::Scene&, hh::ActionState& actions, std::vector<hh::Touch>&) override { actions = held; }
    hh::InputDevice LastUsedDevice() const override { return hh::InputDevice::Script; }
};

/// Counts the calls of one operation sent to its object by name (a level event's listener).
class CallCounter : public hh::Component
{
public:
    explicit CallCounter(std::string operation) : _operation(std::move(operation)) {}

    int count = 0;

    bool ReceiveMessage(std::string_view operation, const hh::Message&) override
    {
        if (operation != _operation)
        {
            return false;
        }
        ++count;
        return true;
    }

private:
    std::string _operation;
};

} // namespace CharacterSceneParts

/// What the test character carries besides the motor, the walking and the air abilities.
struct CharacterOptions
{
    hh::Vec3 position;
    float yaw = 0.0f;
    bool withHealth = false;
    bool withAnimator = false;
    bool withStrafe = false;
    MovementStyle movementByKey = MovementStyle::Walk;
};

/// A small world for scenario tests: the real scene frame with the Bullet physics world, the input system
/// and the animation system, a main camera, boxes for ground and obstacles, and a character built the way
/// the player template builds it (capsule, scheduler, motor, walking and air abilities, input state, input
/// component; optionally health, an animation controller with the character's asset, and strafing). The
/// character stands on layer "Player" and treats "Default" and "Ground" as ground.
class CharacterScene
{
public:
    static constexpr float Frame = 1.0f / 60.0f;
    static constexpr int PlayerLayer = 3;

    hh::Scene scene;
    hh::PhysicsWorld& physics = hh::PhysicsWorld::Of(scene);
    CharacterSceneParts::HeldInput* input = nullptr;
    hh::GameObject* camera = nullptr;

    hh::GameObject* character = nullptr;
    hh::CharacterController* controller = nullptr;
    AbilityScheduler* scheduler = nullptr;
    Mover* mover = nullptr;
    Locomotion* locomotion = nullptr;
    Strafe* strafe = nullptr;
    AirControlAbility* air = nullptr;
    Health* health = nullptr;
    hh::AnimationController* animator = nullptr;
    hh::MobileInputs* inputs = nullptr;
    CharacterSceneParts::CallCounter* landings = nullptr;
    /// The character's ability (and, for a climber, climbing-state) changes, sampled after every frame.
    MoveRecorder recorder;

    /// Frame length used by `Run`; tests of frame-rate independence change it.
    float frame = Frame;

    explicit CharacterScene(float cameraYaw = 0.0f)
    {
        hh::AnimationSystem::Of(scene);
        auto& system = scene.AddSystem<hh::InputSystem>();
        input = static_cast<CharacterSceneParts::HeldInput*>(
            &system.AddSource(std::make_unique<CharacterSceneParts::HeldInput>()));
        camera = &scene.CreateObject("Main Camera");
        camera->SetTag("MainCamera");
        // Pitched down like a follow camera, so that camera-relative input must flatten its forward axis.
        camera->Node().SetPositionAndRotation({0.0f, 3.0f, -4.0f}, hh::Quat::Euler(20.0f, cameraYaw, 0.0f));
    }

    /// A solid box with its top face centred at topCentre, turned by rotation about that point.
    hh::GameObject& AddBox(const std::string& name, const hh::Vec3& topCentre, const hh::Vec3& size,
                           const hh::Quat& rotation = hh::Quat::Identity())
    {
        hh::GameObject& box = scene.CreateObject(name);
        box.Node().SetPositionAndRotation(topCentre, rotation);
        auto& collider = box.AddComponent<hh::BoxCollider>();
        collider.SetSize(size);
        collider.SetCenter({0.0f, -size.y / 2.0f, 0.0f});
        return box;
    }

    /// Flat ground whose top is at height y.
    hh::GameObject& AddGround(float y = 0.0f)
    {
        return AddBox("Ground", {0.0f, y, 0.0f}, {200.0f, 1.0f, 200.0f});
    }

    void AddCharacter(const CharacterOptions& options = {})
    {
        hh::Scene::ConstructionScope scope(scene);
        AddCharacterBody(options.position, options.yaw, options.withAnimator);
        scheduler = &character->AddComponent<AbilityScheduler>();
        mover = &character->AddComponent<Mover>();
        mover->GroundLayers = hh::PhysicsLayerMask::Of({0, 6});
        locomotion = &character->AddComponent<Locomotion>();
        locomotion->abilityPriority = 0;
        locomotion->movementByKey = options.movementByKey;
        if (options.withStrafe)
        {
            strafe = &character->AddComponent<Strafe>();
            strafe->abilityPriority = 1;
        }
        air = &character->AddComponent<AirControlAbility>();
        air->abilityPriority = 5;
        landings = &character->AddComponent<CharacterSceneParts::CallCounter>("Landed");
        air->OnLanded.AddListener(*character, "Landed");
        if (options.withHealth)
        {
            health = &character->AddComponent<Health>();
        }
        inputs = &character->AddComponent<hh::MobileInputs>();
        character->AddComponent<hh::PlayerInput>();
        recorder.Watch(scheduler);
    }

    void Hold(hh::Vec2 move, bool jump = false, bool sprint = false)
    {
        input->held.move = move;
        input->held.jump = jump;
        input->held.sprint = sprint;
    }

    void Step()
    {
        scene.Tick(frame);
        recorder.Sample(scene.Clock().Time());
    }

    void Run(float seconds)
    {
        hh::test::StepFrames(hh::test::FramesIn(seconds, frame), [this] { Step(); });
    }

    /// Advances the game clock by seconds in frames no longer than `frame`, as the game would reach a moment,
    /// rather than in one long frame, which the clock would clamp.
    void AdvanceClock(float seconds)
    {
        const double end = scene.Clock().TimePrecise() + seconds;
        for (double left = seconds; left > 1e-7; left = end - scene.Clock().TimePrecise())
        {
            scene.Tick(static_cast<float>(left < frame ? left : frame));
            recorder.Sample(scene.Clock().Time());
        }
    }

    /// Runs frames until the condition holds after one (answers true) or the time is up (answers false).
    bool RunUntil(const std::function<bool()>& condition, float maxSeconds)
    {
        return hh::test::StepUntil(
            hh::test::FramesIn(maxSeconds, frame), [this] { Step(); }, condition);
    }

    hh::Vec3 Position() const { return character->Node().Position(); }
    float Yaw() const { return character->Node().Rotation().EulerAngles().y; }
    float HorizontalSpeed() const
    {
        const hh::Vec3 velocity = controller->Velocity();
        return hh::Vec3(velocity.x, 0.0f, velocity.z).Length();
    }
    bool IsCurrent(const AbstractAbility* ability) const
    {
        return scheduler->CurrentAbility.Get() == ability;
    }

protected:
    /// The "Player" object with the player template's capsule and, if asked, the character's animation
    /// controller: what every test character starts from. Call inside a construction scope.
    void AddCharacterBody(const hh::Vec3& position, float yaw, bool withAnimator)
    {
        character = &scene.CreateObject("Player");
        character->SetTag("Player");
        character->SetLayer(PlayerLayer);
        character->Node().SetPositionAndRotation(position, hh::Quat::Euler(0.0f, yaw, 0.0f));
        controller = &character->AddComponent<hh::CharacterController>();
        controller->SetRadius(0.28f);
        controller->SetHeight(1.8f);
        controller->SetCenter({0.0f, 0.9f, 0.0f});
        controller->SetSkinWidth(0.02f);
        controller->SetStepOffset(0.25f);
        if (withAnimator)
        {
            animator = &character->AddComponent<hh::AnimationController>();
            animator->SetAsset(hh::AnimationAssetLoader::LoadShared(std::string(HANDHOLD_SOURCE_DIR) +
                                                                    "/Assets/Animation/Character.json")
                                   .asset);
        }
    }
};

} // namespace hh
