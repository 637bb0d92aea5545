#include "Assets/Scripts/Components/Health.h"

#include "Engine/Scene/SceneNode.h"

#include <algorithm>

void Health::Damage(int damagePoints)
{
    _currentHP -= damagePoints;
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
    _currentHP = std::min(MaxHealthPoints, _currentHP + hp);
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
