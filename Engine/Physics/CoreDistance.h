#pragma once

// Engine-private: exact distances between the cores of round shapes (a sphere is a point and a capsule a
// segment, each grown by its radius) and boxes, for penetration tests that need no iterative solver.

#include <LinearMath/btVector3.h>

namespace hh
{

class CoreDistance
{
public:
    struct SegmentPoint
    {
        /// Where on the segment, from 0 at its first end to 1 at its second.
        float along = 0.0f;
        float distance2 = 0.0f;
    };

    /// Squared distance (m²) between segments [p0, p1] and [q0, q1]; either may be a single point.
    static float SegmentSegment2(const btVector3& p0, const btVector3& p1, const btVector3& q0,
                                 const btVector3& q1);
    /// Squared distance (m²) between segment [a, b] and the solid box of half extents half centred at the
    /// origin, all in the box's frame; 0 when the segment touches or enters the box.
    static float SegmentBox2(const btVector3& a, const btVector3& b, const btVector3& half);
    /// The point of segment [a, b] nearest that box (the first of them where the segment enters it), with
    /// its squared distance.
    static SegmentPoint NearestOfSegmentToBox(const btVector3& a, const btVector3& b, const btVector3& half);
};

} // namespace hh
