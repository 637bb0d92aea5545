#pragma once

namespace hh
{

/// Receives hurt. Everything that harms a character (damage volumes, hard landings, falling out of the
/// level) calls this on the character object instead of touching its hit points directly.
class IDamage
{
public:
    virtual ~IDamage() = default;

    /// Takes damagePoints hit points off; a negative amount heals.
    virtual void Damage(int damagePoints) = 0;
};

} // namespace hh
