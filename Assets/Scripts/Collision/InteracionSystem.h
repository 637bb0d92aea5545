#pragma once

#include "Engine/Physics/IControllerHitListener.h"
#include "Engine/Physics/ITriggerListener.h"
#include "Engine/Physics/PhysicsLayerMask.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <string_view>

namespace hh
{

class ITutorial;

/// Reacts to what the character's capsule touches while it moves: a tutorial checkpoint advances the
/// tutorial, and a moving platform carries the character, which hangs under the platform in the scene while
/// it touches it and goes back where it came from as soon as it touches anything that is no platform. On
/// the object with the character controller. A checkpoint may also be a trigger volume the capsule enters
/// (where the character hangs from a ledge, or shimmies to), which a move never touches.
class InteracionSystem : public hh::Component, public hh::IControllerHitListener, public hh::ITriggerListener
{
public:
    /// Layers whose checkpoints advance the tutorial. A platform carries the character on any layer.
    hh::PhysicsLayerMask interactLayers;

    /// Leaves the platform unless the tag contains "Platform" (so a longer tag such as "PlatformEdge"
    /// keeps the character on, but never attaches it).
    void OutPlatformCheckByTag(std::string_view tag);
    bool IsOnPlatform() const { return _onPlatform; }

    void OnControllerColliderHit(const hh::ControllerColliderHit& hit) override;
    void OnTriggerEnter(hh::Collider& other) override;

protected:
    void Awake() override;

private:
    void AttachTo(hh::GameObject& platform);
    void AdvanceTutorial(hh::GameObject& checkpoint);

    bool _onPlatform = false;
    hh::Ref<ITutorial> _tutorial;
    /// The parent at creation (empty: the scene root), which the character goes back to off a platform.
    hh::Ref<hh::GameObject> _localPlayer;
};

} // namespace hh
