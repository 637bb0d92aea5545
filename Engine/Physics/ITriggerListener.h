#pragma once

namespace hh
{

class Collider;

/// Implemented by components that want to know when a trigger collider and a rigid body or the character
/// controller start or stop overlapping. Both sides are told: the components of the trigger's object
/// receive the other collider, the components of the other object receive the trigger. Notices are
/// delivered during the physics step (frame step 2), once per entry and once per exit; switching a
/// collider off or deactivating its object counts as an exit.
class ITriggerListener
{
public:
    virtual ~ITriggerListener() = default;

    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
};

} // namespace hh
