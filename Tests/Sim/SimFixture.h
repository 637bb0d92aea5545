/*
 * Gives simulator tests a scripted character and a registry that can build it next to the engine's
 * physics, animation and input components. Input callbacks only store the latest values; the
 * per-frame update turns them into one controller move and keeps the resulting ground contact,
 * from which the reported ability is derived. Tests derive from the fixture and hand its registry
 * to each runner they create.
 */
#pragma once

#include "Apps/Sim/SimRunner.h"
#include "Engine/Animation/AnimationComponents.h"
#include "Engine/Input/IInputReceiver.h"
#include "Engine/Input/InputComponents.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/PhysicsComponents.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/ISimProbe.h"

#include <gtest/gtest.h>
#include <string>

namespace hh::simtest
{

/// A stand-in character: walks its controller by the Move action, jumps on Jump, falls with gravity, and
/// tells the runner what it is doing. Enough to drive the real input, level, physics and runner together.
class Walker : public Component, public IInputReceiver, public ISimProbe
{
public:
    float speed = 3.0f;

    void OnMove(Vec2 value) override { _move = value; }
    void OnJump(bool pressed) override { _jump = pressed; }

    std::optional<std::string> CurrentAbility() const override
    {
        if (!_grounded)
        {
            return std::string("Air");
        }
        return std::string(_move.SqrLength() > 0.0f ? "Walk" : "Idle");
    }
    std::optional<float> HitPoints() const override { return 100.0f; }

protected:
    void Update() override
    {
        auto* controller = GetComponent<CharacterController>();
        const float deltaTime = GetScene().Clock().DeltaTime();
        // Uses the ground contact left by the previous move. On the ground the speed is reset, so
        // falling speed never builds up there; a jump still held at landing starts another. In the
        // air at 60 frames a second, 5.0 becomes about 4.84 after one frame.
        _verticalSpeed = _grounded ? (_jump ? 5.0f : -1.0f) : _verticalSpeed - 9.81f * deltaTime;
        const Vec3 walk(_move.x * speed, 0.0f, _move.y * speed);
        controller->Move((walk + Vec3(0.0f, _verticalSpeed, 0.0f)) * deltaTime);
        _grounded = controller->IsGrounded();
        // A zero vector has no direction, so a standing character keeps its last facing.
        if (walk.SqrLength() > 0.0f)
        {
            Node().SetForward(walk);
        }
    }

private:
    Vec2 _move;
    bool _jump = false;
    // False until the first move, so a new character counts as airborne.
    bool _grounded = false;
    float _verticalSpeed = 0.0f;
};

inline std::string DataFile(const std::string& name)
{
    return std::string(HANDHOLD_SOURCE_DIR) + "/Tests/Sim/Data/" + name;
}

inline InputScript LoadScript(const std::string& name)
{
    std::string error;
    std::optional<InputScript> script = InputScript::Load(DataFile(name), error);
    // Does not stop the test: ASSERT_TRUE needs a void function. A failed load is recorded and an
    // empty script returned.
    EXPECT_TRUE(script.has_value()) << error;
    return script.value_or(InputScript());
}

class SimFixture : public testing::Test
{
protected:
    SimFixture()
    {
        RegisterPhysicsComponents(registry);
        RegisterAnimationComponents(registry);
        RegisterInputComponents(registry);
        registry.Register<Walker>("Walker").Field("speed", &Walker::speed);
    }

    ComponentRegistry registry;
};

} // namespace hh::simtest
