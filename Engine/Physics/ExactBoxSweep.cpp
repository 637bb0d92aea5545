#include "Engine/Physics/ExactBoxSweep.h"

#include "Engine/Physics/CoreDistance.h"

#include <algorithm>
#include <cmath>

namespace hh
{
namespace
{

/// The golden section: each step of the minimum search keeps this share of the bracket.
constexpr float Golden = 0.618034f;
/// The searches stop when their bracket is this short (metres): far below what any caller can tell apart.
constexpr float Resolution = 1e-6f;
constexpr int MaxSteps = 80;

/// The gap between the shape and the box after travelling t, in the box's frame; negative inside. It is a
/// convex function of t that falls no faster than the shape travels, which the searches rely on.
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

/// Where the gap first closes on [0, end], given that it is open at 0 and closed at end: the last open point
/// of the bisection, so that the shape stops just short of the box.
float FirstClosing(const Gap& gap, float end)
{
    float open = 0.0f;
    float closed = end;
    for (int step = 0; step < MaxSteps && closed - open > Resolution; ++step)
    {
        const float middle = 0.5f * (open + closed);
        (gap(middle) > 0.0f ? open : closed) = middle;
    }
    return open;
}

/// A point of [0, length] where the gap is closed, or nullopt when it stays open over the whole path.
std::optional<float> ClosedPoint(const Gap& gap, float length)
{
    if (gap(length) <= 0.0f)
    {
        return length;
    }
    float low = 0.0f;
    float high = length;
    float left = high - Golden * (high - low);
    float right = low + Golden * (high - low);
    float leftGap = gap(left);
    float rightGap = gap(right);
    for (int step = 0; step < MaxSteps; ++step)
    {
        if (leftGap <= 0.0f)
        {
            return left;
        }
        if (rightGap <= 0.0f)
        {
            return right;
        }
        // The gap falls no faster than the shape travels, so nothing in the bracket comes closer than this.
        if (std::min(leftGap, rightGap) - (high - low) > 0.0f || high - low < Resolution)
        {
            return std::nullopt;
        }
        if (leftGap < rightGap)
        {
            high = right;
            right = left;
            rightGap = leftGap;
            left = high - Golden * (high - low);
            leftGap = gap(left);
        }
        else
        {
            low = left;
            left = right;
            leftGap = rightGap;
            right = low + Golden * (high - low);
            rightGap = gap(right);
        }
    }
    return std::nullopt;
}

btVector3 ClampToBox(const btVector3& point, const btVector3& half)
{
    return {std::clamp(point.x(), -half.x(), half.x()), std::clamp(point.y(), -half.y(), half.y()),
            std::clamp(point.z(), -half.z(), half.z())};
}

/// The point of segment [low, high] nearest the box (the distance to a box is convex along a segment).
btVector3 NearestOnSegment(const btVector3& low, const btVector3& high, const btVector3& half)
{
    const auto distance2 = [&](float s)
    {
        const btVector3 point = low.lerp(high, s);
        return (point - ClampToBox(point, half)).length2();
    };
    float a = 0.0f;
    float b = 1.0f;
    for (int step = 0; step < MaxSteps && b - a > Resolution; ++step)
    {
        const float left = b - Golden * (b - a);
        const float right = a + Golden * (b - a);
        if (distance2(left) < distance2(right))
        {
            b = right;
        }
        else
        {
            a = left;
        }
    }
    return low.lerp(high, 0.5f * (a + b));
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
        const std::optional<float> closed = ClosedPoint(gap, distance);
        if (!closed)
        {
            return std::nullopt;
        }
        travel = FirstClosing(gap, *closed);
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
    const btVector3 core =
        NearestOnSegment(boxPose.invXform(coreLow), boxPose.invXform(coreHigh), halfExtents);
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
