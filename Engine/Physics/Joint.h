#pragma once

#include "Engine/Core/Vec3.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <memory>

namespace hh
{

class PhysicsInternals;
class RigidBody;
struct JointProxy;

/// A ball-and-socket joint with cone limits between the rigid body on this object and a connected rigid
/// body (a ragdoll bone and its parent bone). The joint is made when both bodies are in the simulation,
/// with the anchor where it is at that moment; it holds while both stay there.
class Joint : public Component
{
public:
    Joint();
    ~Joint() override;

    RigidBody* ConnectedBody() const { return _connectedBody.Get(); }
    void SetConnectedBody(RigidBody* body);

    /// The pivot in this object's local frame (metres); default the node's origin.
    const Vec3& Anchor() const { return _anchor; }
    void SetAnchor(const Vec3& anchor);
    /// The twist axis in this object's local frame; default +Y (along a limb pointing up its node).
    const Vec3& Axis() const { return _axis; }
    void SetAxis(const Vec3& axis);
    /// How far the twist axis may swing away from its rest direction, in degrees; default 45.
    float SwingLimit() const { return _swingLimit; }
    void SetSwingLimit(float degrees);
    /// How far the body may turn about the twist axis either way, in degrees; default 30.
    float TwistLimit() const { return _twistLimit; }
    void SetTwistLimit(float degrees);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsInternals;

    std::unique_ptr<JointProxy> _proxy;
    Ref<RigidBody> _connectedBody;
    Vec3 _anchor;
    Vec3 _axis{0.0f, 1.0f, 0.0f};
    float _swingLimit = 45.0f;
    float _twistLimit = 30.0f;
};

} // namespace hh
