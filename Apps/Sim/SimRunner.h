#pragma once

#include "Apps/Sim/SimFrame.h"
#include "Apps/Sim/SimSummary.h"
#include "Apps/Sim/StateDigest.h"
#include "Engine/Input/InputScript.h"
#include "Engine/Level/LoadResult.h"
#include "Engine/Scene/Ref.h"
#include "Engine/Scene/Scene.h"

#include <iosfwd>
#include <memory>
#include <string>

namespace hh
{

class ComponentRegistry;
class ScriptedInputSource;

/// Runs a level headless with scripted input and watches its character: the library behind `handhold sim`
/// and the scenario tests. It owns a scene with the engine systems (input from the script, physics,
/// animation), loads a level into it, steps it frame by frame at a fixed time step, and after each frame
/// samples the character (the first active object with the character tag): its pose, and what the
/// character's `ISimProbe` components report (ability, ground contact, animation state, hit points), with the
/// engine's components answering where no probe does: the animation controller its current state on the
/// first layer, the character controller its ground contact.
///
/// Nothing in a run depends on the wall clock, so the same level, script and time step give the same
/// frames, byte for byte.
class SimRunner
{
public:
    /// The registry must outlive the runner.
    explicit SimRunner(const ComponentRegistry& registry);
    ~SimRunner();
    SimRunner(const SimRunner&) = delete;
    SimRunner& operator=(const SimRunner&) = delete;

    /// Loads a level (and its templates) into the runner's scene.
    LoadResult LoadLevel(const std::string& file);
    /// The script the input system plays from now on (times are game clock seconds since the run began).
    void SetInput(InputScript script);
    /// Tag of the object watched as the character; "Player" by default.
    void SetCharacterTag(std::string tag) { _characterTag = std::move(tag); }

    /// Whether each frame also takes the state digest (`LastDigest`) and puts its hash into the sample.
    void SetHashing(bool hashing) { _hashing = hashing; }
    /// The last frame's digest; empty unless hashing.
    const StateDigest& LastDigest() const { return _lastDigest; }

    /// Puts the character at a world position, turned to face yawDegrees about +Y (0: north), as a spawn
    /// would: its capsule is switched off for the move so that nothing is swept on the way. Answers false
    /// when the level has no character.
    bool PlaceCharacter(const Vec3& position, float yawDegrees);

    /// Runs one frame of deltaTime seconds and answers its sample.
    const SimFrame& Step(float deltaTime);
    /// Runs frames; writes each frame's sample as a JSON line to trace when one is given.
    void Run(int frames, float deltaTime, std::ostream* trace = nullptr);

    const SimSummary& Summary() const { return _summary; }
    const SimFrame& LastFrame() const { return _lastFrame; }
    Scene& GetScene() { return *_scene; }
    /// The character watched now, or nullptr.
    GameObject* Character();

private:
    SimFrame Sample();
    void RecordAbility(const SimFrame& frame);

    const ComponentRegistry& _registry;
    std::unique_ptr<Scene> _scene;
    ScriptedInputSource* _input = nullptr;
    std::string _characterTag = "Player";
    Ref<GameObject> _character;
    std::string _currentAbility;
    SimFrame _lastFrame;
    bool _hashing = false;
    StateDigest _lastDigest;
    SimSummary _summary;
};

} // namespace hh
