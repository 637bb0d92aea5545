#pragma once

#include <optional>
#include <string>

namespace hh
{

/// What a character tells a headless run about itself (the simulator's summary and per-frame trace).
/// Implemented by the character's components, each answering what it knows and leaving the rest empty:
/// the scheduler its current ability, the health component its hit points, the motor its ground contact.
/// The runner takes the first answer among the probes on the character and its children.
class ISimProbe
{
public:
    virtual ~ISimProbe() = default;

    /// Name of the ability that drives the character now ("" for none); empty if this probe does not know.
    virtual std::optional<std::string> CurrentAbility() const { return std::nullopt; }
    /// Whether the character stands on ground; empty if this probe does not know.
    virtual std::optional<bool> IsGrounded() const { return std::nullopt; }
    /// Hit points left; empty if this probe does not know.
    virtual std::optional<float> HitPoints() const { return std::nullopt; }
    /// Full name of the current animation state ("Climb.Brace Idle"); empty if this probe does not know.
    virtual std::optional<std::string> CurrentAnimationState() const { return std::nullopt; }
    /// Name of the climbing state machine's current state ("Idle", "Climb Up", "none"); empty if this probe
    /// does not know.
    virtual std::optional<std::string> ClimbingState() const { return std::nullopt; }

protected:
    ISimProbe() = default;
    ISimProbe(const ISimProbe&) = default;
    ISimProbe& operator=(const ISimProbe&) = default;
};

} // namespace hh
