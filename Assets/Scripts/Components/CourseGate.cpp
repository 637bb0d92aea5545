/*
 * Tests points and straight moves against a gate's turned box. Both are first brought into the
 * object's frame, where the box is aligned with the axes. EntryFraction then cuts the move down
 * axis by axis with ClipToSlab, and what is left after three cuts lies inside.
 */
#include "Assets/Scripts/Components/CourseGate.h"

#include "Engine/Scene/SceneNode.h"

#include <algorithm>
#include <cmath>

namespace hh
{

namespace
{

/// Narrows [enter, leave] to the part of the move from `from` by `delta` that lies within -half..half on
/// one axis; answers false when nothing is left.
bool ClipToSlab(float from, float delta, float half, float& enter, float& leave)
{
    // A move almost along the slab would divide by nearly zero; it stays inside or outside for its
    // whole length, so the start decides.
    if (std::abs(delta) < 1e-9f)
    {
        return std::abs(from) <= half;
    }
    // From -2 by 4 with half 0.5 gives near 0.375 and far 0.625. A move the other way meets the
    // +half face first, hence the swap.
    float near = (-half - from) / delta;
    float far = (half - from) / delta;
    if (near > far)
    {
        std::swap(near, far);
    }
    enter = std::max(enter, near);
    leave = std::min(leave, far);
    return enter <= leave;
}

} // namespace

bool CourseGate::Contains(const hh::Vec3& point) const
{
    const hh::Vec3 local = Node().InverseTransformPoint(point);
    return std::abs(local.x) <= size.x * 0.5f && std::abs(local.y) <= size.y * 0.5f &&
           std::abs(local.z) <= size.z * 0.5f;
}

std::optional<float> CourseGate::EntryFraction(const hh::Vec3& from, const hh::Vec3& to) const
{
    if (Contains(from))
    {
        return std::nullopt;
    }
    const hh::Vec3 start = Node().InverseTransformPoint(from);
    const hh::Vec3 delta = Node().InverseTransformPoint(to) - start;
    // Starting from 0 and 1 keeps the answer on the move itself: a box beyond its end leaves
    // nothing.
    float enter = 0.0f;
    float leave = 1.0f;
    const bool inside = ClipToSlab(start.x, delta.x, size.x * 0.5f, enter, leave) &&
                        ClipToSlab(start.y, delta.y, size.y * 0.5f, enter, leave) &&
                        ClipToSlab(start.z, delta.z, size.z * 0.5f, enter, leave);
    if (!inside)
    {
        return std::nullopt;
    }
    return enter;
}

} // namespace hh
