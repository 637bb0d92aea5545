/*
 * Reduces the simulation's state after a frame to named parts, each with a readable value and a
 * hash, and one hash over them all. StateDigest::Of gathers the clock, the character's pose,
 * controller, probe answers and animation, and the shared random generator, in a fixed order. A
 * PartWriter builds each part, feeding the same value to text and hasher. A missing controller,
 * probe answer or animation still gives a part, reading "none" or "-", so the list of names
 * depends only on whether there is a character.
 */
#include "Apps/Sim/StateDigest.h"

#include "Engine/Animation/AnimationAsset.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Core/FixedFormat.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/StateHasher.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Scene/ISimProbe.h"
#include "Engine/Scene/Scene.h"

#include <optional>

namespace hh
{
namespace
{

/// Writes one part's readable value and its canonical bytes side by side, so that the two cannot disagree.
class PartWriter
{
public:
    explicit PartWriter(std::string name) { _part.name = std::move(name); }

    PartWriter& Float(float value)
    {
        Separate();
        _part.value += FormatExact(value);
        _hasher.AddFloat(value);
        return *this;
    }
    PartWriter& NamedFloat(std::string_view name, float value)
    {
        Separate();
        _part.value += std::string(name) + "=" + FormatExact(value);
        _hasher.AddText(name);
        _hasher.AddFloat(value);
        return *this;
    }
    PartWriter& Floats(const Vec3& v) { return Float(v.x).Float(v.y).Float(v.z); }
    PartWriter& Whole(std::uint64_t value)
    {
        Separate();
        _part.value += std::to_string(value);
        _hasher.AddUInt64(value);
        return *this;
    }
    // The text is rounded to nine decimals while the hash takes the whole double, so two clocks
    // may read alike and still hash apart.
    PartWriter& Seconds(double value)
    {
        Separate();
        _part.value += FormatFixed(value, 9);
        _hasher.AddDouble(value);
        return *this;
    }
    // An empty text shows as "-" so that its place between the spaces stays visible; the hasher
    // gets the empty text itself.
    PartWriter& Text(std::string_view text)
    {
        Separate();
        _part.value += text.empty() ? std::string("-") : std::string(text);
        _hasher.AddText(text);
        return *this;
    }
    PartWriter& Bits(std::uint64_t value)
    {
        Separate();
        _part.value += StateHasher::ToHex(value);
        _hasher.AddUInt64(value);
        return *this;
    }

    StateDigest::Part Done()
    {
        _part.hash = _hasher.Value();
        return std::move(_part);
    }

private:
    // Called before a value is added, so the first gets no space in front: Whole(12) and then
    // Seconds(0.2) give "12 0.200000000".
    void Separate()
    {
        if (!_part.value.empty())
        {
            _part.value += ' ';
        }
    }

    StateDigest::Part _part;
    StateHasher _hasher;
};

/// The first answer among the character's probes.
std::optional<std::string> Ask(const GameObject& character,
                               std::optional<std::string> (ISimProbe::*question)() const)
{
    // The search stops at the first probe that answers at all, even with an empty text; a probe
    // that returns nothing hands the question on.
    for (const ISimProbe* probe : character.GetComponentsInChildren<ISimProbe>())
    {
        if (std::optional<std::string> answer = (probe->*question)())
        {
            return answer;
        }
    }
    return std::nullopt;
}

StateDigest::Part HealthPart(const GameObject& character)
{
    for (const ISimProbe* probe : character.GetComponentsInChildren<ISimProbe>())
    {
        if (const std::optional<float> hitPoints = probe->HitPoints())
        {
            return PartWriter("health").Float(*hitPoints).Done();
        }
    }
    return PartWriter("health").Text("none").Done();
}

// An empty name covers both an invalid info and a hash the layer does not know; Text then shows it
// as "-".
std::string StateName(const AnimationLayerDef& layer, const AnimatorStateInfo& info)
{
    const int state = info.valid ? layer.FindState(info.fullPathHash) : -1;
    return state < 0 ? std::string() : layer.states[static_cast<size_t>(state)].name;
}

/// Every layer's state, its played time and weight, and the transition it is in.
StateDigest::Part AnimationPart(const AnimationController* controller)
{
    PartWriter part("animation");
    if (controller == nullptr || controller->Asset() == nullptr)
    {
        return part.Text("none").Done();
    }
    const std::vector<AnimationLayerDef>& layers = controller->Asset()->layers;
    for (int layer = 0; layer < static_cast<int>(layers.size()); ++layer)
    {
        const AnimationLayerDef& definition = layers[static_cast<size_t>(layer)];
        const AnimatorStateInfo current = controller->GetCurrentStateInfo(layer);
        part.Text(definition.name).Float(controller->GetLayerWeight(layer));
        part.Text(StateName(definition, current)).Float(current.normalizedTime);
        // The next state is written only during a transition, after "->", so the number of values
        // in this part can change from frame to frame.
        if (controller->IsInTransition(layer))
        {
            const AnimatorStateInfo next = controller->GetNextStateInfo(layer);
            part.Text("->").Text(StateName(definition, next)).Float(next.normalizedTime);
        }
    }
    return part.Done();
}

StateDigest::Part ParametersPart(const AnimationController* controller)
{
    PartWriter part("parameters");
    if (controller == nullptr || controller->Asset() == nullptr)
    {
        return part.Text("none").Done();
    }
    for (const AnimationParameterDef& parameter : controller->Asset()->parameters)
    {
        part.NamedFloat(parameter.name, controller->GetFloat(parameter.hash));
    }
    return part.Done();
}

// The order of these parts is that of KnownParts in the replay code and enters the frame's hash,
// so moving one makes hashes recorded earlier stop matching.
void AddCharacterParts(GameObject& character, std::vector<StateDigest::Part>& parts)
{
    const SceneNode& node = character.Node();
    parts.push_back(PartWriter("position").Floats(node.Position()).Done());
    const Quat rotation = node.Rotation();
    parts.push_back(PartWriter("rotation")
                        .Float(rotation.x)
                        .Float(rotation.y)
                        .Float(rotation.z)
                        .Float(rotation.w)
                        .Done());
    const auto* controller = character.GetComponentInChildren<CharacterController>();
    parts.push_back(controller != nullptr ? PartWriter("velocity").Floats(controller->Velocity()).Done()
                                          : PartWriter("velocity").Text("none").Done());
    parts.push_back(controller != nullptr ? PartWriter("capsule")
                                                .Float(controller->Radius())
                                                .Float(controller->Height())
                                                .Floats(controller->Center())
                                                .Text(controller->IsGrounded() ? "grounded" : "airborne")
                                                .Done()
                                          : PartWriter("capsule").Text("none").Done());
    // No answer and an empty answer look the same here, both as "-". The temporary string lives
    // until the whole expression ends, so the view that Text takes stays valid.
    parts.push_back(
        PartWriter("ability").Text(Ask(character, &ISimProbe::CurrentAbility).value_or("")).Done());
    parts.push_back(PartWriter("climb").Text(Ask(character, &ISimProbe::ClimbingState).value_or("")).Done());
    parts.push_back(HealthPart(character));
    const auto* animator = character.GetComponentInChildren<AnimationController>();
    parts.push_back(AnimationPart(animator));
    parts.push_back(ParametersPart(animator));
}

} // namespace

// Reads the scene as it stands, so it belongs after the frame's step. The character may be null,
// and one "character" part then takes the place of all the character's parts.
StateDigest StateDigest::Of(Scene& scene, GameObject* character)
{
    StateDigest digest;
    digest.parts.push_back(
        PartWriter("clock").Whole(scene.Clock().FrameCount()).Seconds(scene.Clock().TimePrecise()).Done());
    if (character != nullptr)
    {
        AddCharacterParts(*character, digest.parts);
    }
    else
    {
        digest.parts.push_back(PartWriter("character").Text("none").Done());
    }
    // Catches runs that left the shared generator in different states even when the character
    // still looks the same.
    digest.parts.push_back(PartWriter("random").Bits(Random::Shared().State()).Done());
    StateHasher frame;
    // Names are hashed with the part hashes, so the same value under another name counts as a
    // difference.
    for (const Part& part : digest.parts)
    {
        frame.AddText(part.name);
        frame.AddUInt64(part.hash);
    }
    digest.hash = frame.Value();
    return digest;
}

// Null when no part has the name. The pointer reaches into parts, so it is good only while the
// digest and its list are unchanged.
const StateDigest::Part* StateDigest::Find(const std::string& name) const
{
    for (const Part& part : parts)
    {
        if (part.name == name)
        {
            return &part;
        }
    }
    return nullptr;
}

} // namespace hh
