/*
 * Steps a scene frame by frame and reports on one character in it. Step ticks the scene, samples
 * the character, takes the digest when hashing is on and folds the sample into the summary; Run
 * repeats that and writes the trace. The character is held through a cached reference that is
 * renewed once the object is gone or inactive, so a respawned one is picked up. PlaceCharacter
 * needs the level loaded first, because it looks the character up in the scene.
 */
#include "Apps/Sim/SimRunner.h"

#include "Engine/Animation/AnimationAsset.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Input/ScriptedInputSource.h"
#include "Engine/Level/LevelLoader.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/ISimProbe.h"

#include <ostream>

namespace hh
{
namespace
{

/// The full name of the state the character's animation controller plays on its first layer.
std::optional<std::string> AnimationStateOf(const GameObject& character)
{
    const auto* controller = character.GetComponentInChildren<AnimationController>();
    if (controller == nullptr || controller->Asset() == nullptr || controller->Asset()->layers.empty())
    {
        return std::nullopt;
    }
    const AnimatorStateInfo info = controller->GetCurrentStateInfo(0);
    const AnimationLayerDef& layer = controller->Asset()->layers.front();
    // A state that is not valid, or whose hash the layer does not list, ends as a negative index
    // and counts as unknown.
    const int state = info.valid ? layer.FindState(info.fullPathHash) : -1;
    if (state < 0)
    {
        return std::nullopt;
    }
    return layer.states[static_cast<size_t>(state)].name;
}

} // namespace

SimRunner::SimRunner(const ComponentRegistry& registry)
    : _registry(registry), _scene(std::make_unique<Scene>())
{
    // Input first: it is frame step 1, and the systems of a stage run in the order they were added.
    InputSystem& input = _scene->AddSystem<InputSystem>();
    // The input system takes over the source, and _input only points at it so that SetInput can
    // swap the script later.
    _input = static_cast<ScriptedInputSource*>(
        &input.AddSource(std::make_unique<ScriptedInputSource>(InputScript())));
    PhysicsWorld::Of(*_scene);
}

SimRunner::~SimRunner() = default;

LoadResult SimRunner::LoadLevel(const std::string& file)
{
    return LevelLoader(*_scene, _registry).LoadLevel(file);
}

void SimRunner::SetInput(InputScript script)
{
    _input->SetScript(std::move(script));
}

// When no object has the tag, the empty reference is stored, so the next call searches again.
GameObject* SimRunner::Character()
{
    GameObject* character = _character.Get();
    if (character == nullptr || character->IsDestroyed() || !character->IsActiveInHierarchy())
    {
        character = _scene->FindWithTag(_characterTag);
        _character = Ref<GameObject>(character);
    }
    return character;
}

bool SimRunner::PlaceCharacter(const Vec3& position, float yawDegrees)
{
    GameObject* character = Character();
    if (character == nullptr)
    {
        return false;
    }
    auto* controller = character->GetComponentInChildren<CharacterController>();
    // The earlier setting is put back afterwards, so a controller that was already off stays off.
    const bool wasEnabled = controller != nullptr && controller->IsEnabled();
    if (controller != nullptr)
    {
        controller->SetEnabled(false);
    }
    character->Node().SetPosition(position);
    character->Node().SetRotation(Quat::Euler(0.0f, yawDegrees, 0.0f));
    if (controller != nullptr)
    {
        controller->SetEnabled(wasEnabled);
    }
    return true;
}

const SimFrame& SimRunner::Step(float deltaTime)
{
    _scene->Tick(deltaTime);
    _lastFrame = Sample();
    if (_hashing)
    {
        // Taken after the tick and the sample, so that both describe the same moment. The hash
        // goes in last because Sample starts from an empty frame.
        _lastDigest = StateDigest::Of(*_scene, Character());
        _lastFrame.stateHash = _lastDigest.hash;
    }
    RecordAbility(_lastFrame);
    _summary.frames += 1;
    _summary.duration = _lastFrame.time;
    _summary.hasCharacter = _lastFrame.hasCharacter;
    // Without a character the last known position and hit points stay in the summary.
    if (_lastFrame.hasCharacter)
    {
        _summary.finalPosition = _lastFrame.position;
        _summary.hitPoints = _lastFrame.hitPoints;
    }
    return _lastFrame;
}

void SimRunner::Run(int frames, float deltaTime, std::ostream* trace)
{
    for (int frame = 0; frame < frames; ++frame)
    {
        // This refers to the runner's own last frame, so it is written out before the next step
        // replaces it.
        const SimFrame& sample = Step(deltaTime);
        if (trace != nullptr)
        {
            *trace << sample.ToJsonLine() << '\n';
        }
    }
}

SimFrame SimRunner::Sample()
{
    SimFrame frame;
    frame.frame = _scene->Clock().FrameCount();
    frame.time = _scene->Clock().TimePrecise();
    GameObject* character = Character();
    if (character == nullptr)
    {
        return frame;
    }
    frame.hasCharacter = true;
    frame.position = character->Node().Position();
    frame.rotation = character->Node().Rotation().EulerAngles();
    std::optional<std::string> ability;
    std::optional<std::string> state;
    // The first probe to answer wins for each value separately: one may give the ability and a
    // later one the hit points.
    for (const ISimProbe* probe : character->GetComponentsInChildren<ISimProbe>())
    {
        ability = ability ? ability : probe->CurrentAbility();
        state = state ? state : probe->CurrentAnimationState();
        frame.grounded = frame.grounded ? frame.grounded : probe->IsGrounded();
        frame.hitPoints = frame.hitPoints ? frame.hitPoints : probe->HitPoints();
    }
    if (!state)
    {
        state = AnimationStateOf(*character);
    }
    // A probe's false is an answer too, so the controller is asked only when no probe gave one.
    if (!frame.grounded)
    {
        if (const auto* controller = character->GetComponentInChildren<CharacterController>())
        {
            frame.grounded = controller->IsGrounded();
        }
    }
    frame.ability = ability.value_or("");
    frame.animationState = state.value_or("");
    return frame;
}

// Logs changes only. Going from "climb" to "jump" at 2.5 s adds a stop of "climb" and then a start
// of "jump", both at 2.5. A frame without a character has an empty ability, so losing the
// character stops the current one. An ability still running at the end gets no stop.
void SimRunner::RecordAbility(const SimFrame& frame)
{
    if (frame.ability == _currentAbility)
    {
        return;
    }
    if (!_currentAbility.empty())
    {
        _summary.abilities.push_back({frame.time, _currentAbility, false});
    }
    if (!frame.ability.empty())
    {
        _summary.abilities.push_back({frame.time, frame.ability, true});
    }
    _currentAbility = frame.ability;
}

} // namespace hh
