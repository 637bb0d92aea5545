#include "Engine/Physics/ExactBoxSweep.h"

#include "Engine/Physics/CoreDistance.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hh
{
namespace
{

/// The sweep stops this far (metres) short of the first touch, so that where it ends the shape is still clear
/// of the box.
constexpr float StopShort = 1e-6f;
/// Two directions are parallel when the square of their cross product is this small relative to their
/// lengths.
constexpr float ParallelTolerance2 = 1e-10f;

/// The gap between the shape and the box after travelling t, in the box's frame; negative inside.
struct Gap
{
    btVector3 low;
    btVector3 high;
    btVector3 direction;
    btVector3 half;
    float radius;

    float operator()(float t) const
    {
        const btVector3 shift = direction * t;
        return std::sqrt(CoreDistance::SegmentBox2(low + shift, high + shift, half)) - radius;
    }
};

/// The earliest touch found so far of a point moving along a unit direction with one of the rounded surfaces
/// whose union bounds the shape swept against the box; each test lowers it when the point enters its surface
/// from outside earlier.
struct FirstTouch
{
    btVector3 origin;
    btVector3 direction;
    float time = std::numeric_limits<float>::max();

    void Sphere(const btVector3& centre, float radius)
    {
        // Measured across the path rather than as a difference of squared lengths, which loses a grazing
        // touch to rounding when the path starts metres away.
        const btVector3 offset = origin - centre;
        const float closing = offset.dot(direction);
        const float across2 = (offset - direction * closing).length2();
        const float inside2 = radius * radius - across2;
        if (offset.length2() > radius * radius && closing < 0.0f && inside2 >= 0.0f)
        {
            time = std::min(time, -closing - std::sqrt(inside2));
        }
    }

    /// The side of the cylinder of radius around segment [start, start + axis]; its ends are spheres tested
    /// apart.
    void Cylinder(const btVector3& start, const btVector3& axis, float radius)
    {
        const float axisLength2 = axis.length2();
        const btVector3 offset = origin - start;
        const float offsetAlong = offset.dot(axis);
        const float directionAlong = direction.dot(axis);
        const btVector3 offsetAcross = offset - axis * (offsetAlong / axisLength2);
        const btVector3 directionAcross = direction - axis * (directionAlong / axisLength2);
        const float a = directionAcross.length2();
        const float closing = offsetAcross.dot(directionAcross);
        if (!(a > 0.0f && closing < 0.0f && offsetAcross.length2() > radius * radius))
        {
            return;
        }
        const float inside2 = radius * radius - (offsetAcross - directionAcross * (closing / a)).length2();
        if (inside2 < 0.0f)
        {
            return;
        }
        const float t = -closing / a - std::sqrt(inside2 / a);
        const float along = (offsetAlong + t * directionAlong) / axisLength2;
        if (t < time && along >= 0.0f && along <= 1.0f)
        {
            time = t;
        }
    }

    /// The parallelogram corner + s * first + w * second (s, w in [0, 1]) thickened by radius on both sides;
    /// its rims are cylinders tested apart.
    void Slab(const btVector3& corner, const btVector3& first, const btVector3& second, float radius)
    {
        const btVector3 normal = first.cross(second);
        const float normalLength2 = normal.length2();
        if (normalLength2 <= ParallelTolerance2 * first.length2() * second.length2())
        {
            return;
        }
        const btVector3 unitNormal = normal / std::sqrt(normalLength2);
        const float height = (origin - corner).dot(unitNormal);
        const float side = height > 0.0f ? 1.0f : -1.0f;
        const float approach = -side * direction.dot(unitNormal);
        if (std::fabs(height) <= radius || approach <= 0.0f)
        {
            return;
        }
        const float t = (std::fabs(height) - radius) / approach;
        if (t >= time)
        {
            return;
        }
        const btVector3 onPlane = origin + direction * t - corner;
        const float ff = first.length2();
        const float fs = first.dot(second);
        const float ss = second.length2();
        const float pf = onPlane.dot(first);
        const float ps = onPlane.dot(second);
        const float determinant = ff * ss - fs * fs;
        const float s = (pf * ss - ps * fs) / determinant;
        const float w = (ps * ff - pf * fs) / determinant;
        if (s >= 0.0f && s <= 1.0f && w >= 0.0f && w <= 1.0f)
        {
            time = t;
        }
    }

    /// The box grown by radius: its faces pushed out, its edges cylinders and its corners spheres.
    void RoundedBox(const btVector3& half, float radius)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            Face(half, radius, axis);
        }
        ForEachEdge(half,
                    [&](const btVector3& start, const btVector3& axis) { Cylinder(start, axis, radius); });
        ForEachCorner(half, [&](const btVector3& corner) { Sphere(corner, radius); });
    }

    template <typename Visit> static void ForEachCorner(const btVector3& half, Visit&& visit)
    {
        for (int corner = 0; corner < 8; ++corner)
        {
            visit(btVector3(corner & 1 ? half.x() : -half.x(), corner & 2 ? half.y() : -half.y(),
                            corner & 4 ? half.z() : -half.z()));
        }
    }

    /// Each edge as its start corner and the vector along it.
    template <typename Visit> static void ForEachEdge(const btVector3& half, Visit&& visit)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            btVector3 along(0, 0, 0);
            along[axis] = 2.0f * half[axis];
            for (int signs = 0; signs < 4; ++signs)
            {
                btVector3 start(0, 0, 0);
                start[axis] = -half[axis];
                start[u] = signs & 1 ? half[u] : -half[u];
                start[v] = signs & 2 ? half[v] : -half[v];
                visit(start, along);
            }
        }
    }

private:
    void Face(const btVector3& half, float radius, int axis)
    {
        const float speed = direction[axis];
        if (speed == 0.0f)
        {
            return;
        }
        const float plane = speed < 0.0f ? half[axis] + radius : -half[axis] - radius;
        const float t = (plane - origin[axis]) / speed;
        if (!(t >= 0.0f && t < time))
        {
            return;
        }
        const btVector3 at = origin + direction * t;
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        if (std::fabs(at[u]) <= half[u] && std::fabs(at[v]) <= half[v])
        {
            time = t;
        }
    }
};

/// When a point moving from origin along direction first enters the box of half extents reach (centred at the
/// origin of the frame), or the largest float when it never does.
float EntryIntoBox(const btVector3& origin, const btVector3& direction, const btVector3& reach)
{
    float enter = 0.0f;
    float leave = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis)
    {
        if (direction[axis] == 0.0f)
        {
            if (std::fabs(origin[axis]) > reach[axis])
            {
                return std::numeric_limits<float>::max();
            }
            continue;
        }
        const float toLow = (-reach[axis] - origin[axis]) / direction[axis];
        const float toHigh = (reach[axis] - origin[axis]) / direction[axis];
        enter = std::max(enter, std::min(toLow, toHigh));
        leave = std::min(leave, std::max(toLow, toHigh));
    }
    return enter <= leave ? enter : std::numeric_limits<float>::max();
}

/// The first touch of a segment core (low to high, radius) moving along a unit direction with the box within
/// distance, in the box's frame, when it starts clear of it. The touch is the first of the features' touches:
/// an end of the core against the box's faces, edges and corners, the core's side against each corner, and
/// against each edge where the two cross. Most boxes a sweep is asked about it passes by: the shape's own
/// bounding box, and each end's, rule those out before any feature is tried.
float FirstTouchTime(const btVector3& low, const btVector3& high, const btVector3& direction,
                     const btVector3& half, float radius, float distance)
{
    const btVector3 core = high - low;
    const btVector3 shapeReach = half + core.absolute() * 0.5f + btVector3(radius, radius, radius);
    if (EntryIntoBox((low + high) * 0.5f, direction, shapeReach) > distance)
    {
        return std::numeric_limits<float>::max();
    }
    const btVector3 endReach = half + btVector3(radius, radius, radius);
    FirstTouch ends{low, direction};
    for (const btVector3& end : {low, high})
    {
        if (EntryIntoBox(end, direction, endReach) < ends.time)
        {
            ends.origin = end;
            ends.RoundedBox(half, radius);
        }
    }
    if (core.length2() == 0.0f)
    {
        return ends.time;
    }
    // The core's side seen from the box: a corner or an edge point moving against the motion.
    FirstTouch side{btVector3(0, 0, 0), -direction, ends.time};
    FirstTouch::ForEachCorner(half,
                              [&](const btVector3& corner)
                              {
                                  side.origin = corner;
                                  side.Cylinder(low, core, radius);
                              });
    FirstTouch crossing{btVector3(0, 0, 0), direction, side.time};
    FirstTouch::ForEachEdge(half, [&](const btVector3& start, const btVector3& along)
                            { crossing.Slab(start - low, along, -core, radius); });
    return crossing.time;
}

btVector3 ClampToBox(const btVector3& point, const btVector3& half)
{
    return {std::clamp(point.x(), -half.x(), half.x()), std::clamp(point.y(), -half.y(), half.y()),
            std::clamp(point.z(), -half.z(), half.z())};
}

} // namespace

std::optional<ExactBoxSweep::Contact> ExactBoxSweep::Sweep(const btVector3& coreLow,
                                                           const btVector3& coreHigh, float radius,
                                                           const btVector3& unitDirection, float distance,
                                                           const btTransform& boxPose,
                                                           const btVector3& halfExtents)
{
    const Gap gap{boxPose.invXform(coreLow), boxPose.invXform(coreHigh),
                  boxPose.getBasis().transpose() * unitDirection, halfExtents, radius};
    float travel = 0.0f;
    if (gap(0.0f) <= 0.0f)
    {
        // Touching at the start: a hit only if the motion closes in.
        if (!(gap(std::min(distance, 1e-4f)) < gap(0.0f)))
        {
            return std::nullopt;
        }
    }
    else
    {
        const float touch = FirstTouchTime(gap.low, gap.high, gap.direction, halfExtents, radius, distance);
        if (!(touch <= distance))
        {
            return std::nullopt;
        }
        travel = std::max(0.0f, touch - StopShort);
    }
    const btVector3 shift = unitDirection * travel;
    Contact contact = Nearest(coreLow + shift, coreHigh + shift, radius, boxPose, halfExtents);
    contact.distance = travel;
    if (contact.contactNormal.fuzzyZero())
    {
        contact.contactNormal = -unitDirection;
    }
    return contact;
}

ExactBoxSweep::Contact ExactBoxSweep::Nearest(const btVector3& coreLow, const btVector3& coreHigh,
                                              float radius, const btTransform& boxPose,
                                              const btVector3& halfExtents)
{
    const btVector3 low = boxPose.invXform(coreLow);
    const btVector3 high = boxPose.invXform(coreHigh);
    const btVector3 core = low.lerp(high, CoreDistance::NearestOfSegmentToBox(low, high, halfExtents).along);
    const btVector3 onBox = ClampToBox(core, halfExtents);
    const btVector3 outwards = core - onBox;
    Contact contact;
    contact.distance = outwards.length() - radius;
    contact.point = boxPose(onBox);
    if (!outwards.fuzzyZero())
    {
        contact.contactNormal = boxPose.getBasis() * outwards.normalized();
    }
    else
    {
        contact.distance = -radius;
    }
    return contact;
}

std::optional<ExactBoxSweep::Contact> ExactBoxSweep::RayEntry(const btVector3& origin,
                                                              const btVector3& unitDirection, float distance,
                                                              const btTransform& boxPose,
                                                              const btVector3& halfExtents)
{
    const btVector3 from = boxPose.invXform(origin);
    const btVector3 along = boxPose.getBasis().transpose() * unitDirection;
    float enter = -SIMD_INFINITY;
    float leave = SIMD_INFINITY;
    btVector3 enteredFace(0, 0, 0);
    for (int axis = 0; axis < 3; ++axis)
    {
        const float half = halfExtents[axis];
        if (std::fabs(along[axis]) < 1e-9f)
        {
            // Parallel to this pair of faces: inside their slab (its faces included) or never in the box.
            if (std::fabs(from[axis]) > half)
            {
                return std::nullopt;
            }
            continue;
        }
        const float towardLow = (-half - from[axis]) / along[axis];
        const float towardHigh = (half - from[axis]) / along[axis];
        const float near = std::min(towardLow, towardHigh);
        leave = std::min(leave, std::max(towardLow, towardHigh));
        if (near > enter)
        {
            enter = near;
            enteredFace = btVector3(0, 0, 0);
            enteredFace[axis] = along[axis] > 0.0f ? -1.0f : 1.0f;
        }
    }
    if (enter < 0.0f || enter > leave || enter > distance)
    {
        return std::nullopt;
    }
    Contact contact;
    contact.distance = enter;
    contact.point = origin + unitDirection * enter;
    contact.contactNormal = boxPose.getBasis() * enteredFace;
    return contact;
}

} // namespace hh
