#pragma once

#include "Engine/Core/Vec3.h"
#include "Engine/Physics/Collider.h"

namespace hh
{

/// A box collider, aligned with its node's axes.
class BoxCollider : public Collider
{
public:
    /// Centre of the box in the node's local frame (metres).
    const Vec3& Center() const { return _center; }
    void SetCenter(const Vec3& center);
    /// Full edge lengths along the node's x, y and z axes (metres); default 1 x 1 x 1. Negative values are
    /// taken as their magnitude.
    const Vec3& Size() const { return _size; }
    void SetSize(const Vec3& size);

private:
    Vec3 _center;
    Vec3 _size{1.0f, 1.0f, 1.0f};
};

} // namespace hh
