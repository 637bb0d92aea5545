#pragma once

#include "Engine/Physics/ITriggerListener.h"
#include "Engine/Scene/Component.h"

#include <string>

namespace hh
{

/// A damage volume of the level: on a trigger collider's object, it hurts whatever enters the volume and
/// can be hurt (has an `IDamage`), once per entry. Objects carrying `ignoreTag` are spared.
class DamageTrigger : public hh::Component, public hh::ITriggerListener
{
public:
    /// Points dealt to whatever enters.
    int DamagePoints = 50;
    /// Objects with this tag are not hurt; empty spares none.
    std::string ignoreTag;

    void OnTriggerEnter(hh::Collider& other) override;
};

} // namespace hh
