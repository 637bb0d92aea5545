/*
 * Remembers one collider and its block time; a new Block call replaces the old one, and with no
 * collider held Refuses answers false.
 */
#include "Assets/Scripts/Abilities/ClimbLedgeBlock.h"

#include "Engine/Physics/Collider.h"

namespace hh
{

void ClimbLedgeBlock::Block(Collider* collider, float now)
{
    _collider = collider;
    _startTime = now;
}

bool ClimbLedgeBlock::Refuses(const Collider* collider, float now) const
{
    return _collider && _collider.Get() == collider && IsActive(now, _startTime);
}

bool ClimbLedgeBlock::IsActive(float now, float blockStart)
{
    return now - blockStart < Duration;
}

} // namespace hh
