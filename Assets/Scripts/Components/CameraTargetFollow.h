#pragma once

#include "Engine/Core/Vec3.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <cstdint>

namespace hh
{

/// Makes the camera target trail the node it was placed under at a fixed world offset, in step with the
/// update the character moves in (its physics step, or after the frame's updates), so that the follow
/// camera does not jitter against the character. The node is detached from its parent at creation: only
/// the parent's position is followed, never its rotation, and the node's own rotation is left alone. Once
/// the followed object is destroyed, the target destroys itself, as it would have gone with its parent.
class CameraTargetFollow : public hh::Component
{
public:
    enum class UpdateMode : int32_t
    {
        /// Follow after every physics step's FixedUpdate.
        PhysicsStep = 0,
        /// Follow after all per-frame updates.
        LateFrame = 1
    };

    UpdateMode updateMode = UpdateMode::PhysicsStep;

protected:
    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void Follow();

    /// The object whose node is trailed: the parent at creation.
    hh::Ref<hh::GameObject> _follow;
    /// World-axis offset from the followed node, in metres: the local position at creation.
    hh::Vec3 _offset;
    bool _hadFollow = false;
};

} // namespace hh
