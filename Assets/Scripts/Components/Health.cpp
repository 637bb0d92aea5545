#include "Assets/Scripts/Components/Health.h"

#include "Engine/Scene/SceneNode.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace hh
{

namespace
{
/// Hit-point sums are formed in 64 bits and brought back into int's range, so that no damage or healing,
/// however large, overflows them.
int ClampedSum(std::int64_t sum)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

void Health::Damage(int damagePoints)
{
    _currentHP = ClampedSum(static_cast<std::int64_t>(_currentHP) - damagePoints);
    if (_currentHP <= 0)
    {
        _currentHP = 0;
        OnRagdoll.Invoke(true);
        OnCharacterDeath.Invoke();
    }
    OnHealthChanged.Invoke();
}

void Health::RestoreFullHealth()
{
    _currentHP = MaxHealthPoints;
    OnHealthChanged.Invoke();
    OnCharacterResurrection.Invoke();
    OnRagdoll.Invoke(false);
}

void Health::RestoreHealth(int hp)
{
    _currentHP = std::min(MaxHealthPoints, ClampedSum(static_cast<std::int64_t>(_currentHP) + hp));
    OnHealthChanged.Invoke();
}

void Health::Start()
{
    RestoreFullHealth();
}

void Health::Update()
{
    if (Node().Position().y < KillHeight && _currentHP >= 1)
    {
        Damage(MaxHealthPoints);
    }
}

} // namespace hh
