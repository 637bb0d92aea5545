#pragma once

#include "Engine/Core/Vec3.h"
#include "Engine/Physics/Collider.h"

namespace hh
{

/// A sphere collider.
class SphereCollider : public Collider
{
public:
    /// Centre in the node's local frame (metres).
    const Vec3& Center() const { return _center; }
    void SetCenter(const Vec3& center);
    /// Radius in metres; default 0.5. Negative values are taken as their magnitude.
    float Radius() const { return _radius; }
    void SetRadius(float radius);

private:
    Vec3 _center;
    float _radius = 0.5f;
};

} // namespace hh
