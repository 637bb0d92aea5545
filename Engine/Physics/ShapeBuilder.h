#pragma once

namespace hh
{

struct ColliderProxy;

/// Builds the Bullet shape of a collider from its current geometry.
class ShapeBuilder
{
public:
    /// Answers false when the collider has no usable shape (an empty mesh); the proxy then has no shape.
    static bool Build(ColliderProxy& proxy);
};

} // namespace hh
