#pragma once

#include "Assets/Scripts/Interfaces/IDamage.h"
#include "Engine/Core/Event.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/ISimProbe.h"
#include "Engine/Scene/LevelEvent.h"

#include <optional>

namespace hh
{

/// The character's hit points. Everything that hurts the character goes through `Damage`; the points
/// never drop below zero, and death, resurrection and every change are announced through events. Every
/// character starts with a resurrection before its first frame, which puts its ragdoll into the animated
/// state, and a character that falls below height -1 is killed.
class Health : public hh::Component, public IDamage, public hh::ISimProbe
{
public:
    /// Full hit points.
    int MaxHealthPoints = 100;
    /// Fired when the points reach 0; the level binds the character's reactions (the motor, the scheduler).
    hh::LevelEvent OnCharacterDeath;
    /// Fired when the points are restored to full.
    hh::LevelEvent OnCharacterResurrection;

    /// Takes the points off. Reaching 0 or less sets them to 0 and fires the death sequence (ragdoll on,
    /// then `OnCharacterDeath`), even for a character that is already dead. Negative damage heals without
    /// an upper clamp. `OnHealthChanged` fires last.
    void Damage(int damagePoints) override;
    /// Full points, then `OnHealthChanged`, `OnCharacterResurrection` and ragdoll off, in that order.
    void RestoreFullHealth();
    /// Raises the points by hp, at most to full. Fires only `OnHealthChanged`: no resurrection, even from 0.
    void RestoreHealth(int hp);

    int CurrentHP() const { return _currentHP; }
    int MaxHP() const { return MaxHealthPoints; }
    /// The current points, for the headless runner's trace.
    std::optional<float> HitPoints() const override { return static_cast<float>(_currentHP); }

    /// Fired after every change of the points.
    hh::Event<> OnHealthChanged;
    /// true at death, false at resurrection; the ragdoll listens.
    hh::Event<bool> OnRagdoll;

    /// Below this world height the character has fallen out of the level and dies.
    static constexpr float KillHeight = -1.0f;

protected:
    void Start() override;
    void Update() override;

private:
    int _currentHP = 100;
};

} // namespace hh
