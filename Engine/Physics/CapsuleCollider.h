#pragma once

#include "Engine/Core/Vec3.h"
#include "Engine/Physics/Collider.h"

namespace hh
{

/// A capsule collider: a cylinder with hemispherical ends, along one of the node's axes.
class CapsuleCollider : public Collider
{
public:
    /// The node axis the capsule runs along.
    enum class Direction
    {
        X = 0,
        Y = 1,
        Z = 2
    };

    /// Centre in the node's local frame (metres).
    const Vec3& Center() const { return _center; }
    void SetCenter(const Vec3& center);
    /// Radius in metres; default 0.5.
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    /// Total length from tip to tip, end caps included (metres); default 2. A height below twice the radius
    /// makes the capsule a sphere of that radius.
    float Height() const { return _height; }
    void SetHeight(float height);
    Direction Axis() const { return _direction; }
    void SetDirection(Direction direction);

private:
    Vec3 _center;
    float _radius = 0.5f;
    float _height = 2.0f;
    Direction _direction = Direction::Y;
};

} // namespace hh
