#pragma once

namespace hh
{

class MobileInputs;

/// The character's ability scheduler, as the input state sees it: the input state hands itself over once,
/// at creation, and the scheduler passes it on to every ability and combat.
class IAbilityScheduler
{
public:
    virtual ~IAbilityScheduler() = default;

    virtual void Init(hh::MobileInputs& inputs) = 0;
};

} // namespace hh
