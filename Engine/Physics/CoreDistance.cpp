#include "Engine/Physics/CoreDistance.h"

#include <algorithm>
#include <limits>

namespace hh
{
namespace
{

/// Segments shorter than this (squared, m²) are points.
constexpr float PointLength2 = 1e-12f;
/// Segments whose directions' cross product is this small relative to their lengths are parallel.
constexpr float ParallelTolerance = 1e-6f;

struct SpanPoint
{
    float t = 0.0f;
    float distance2 = 0.0f;
};

/// The squared distance to the box along the segment, on a stretch where each axis stays on one side of its
/// slab: a quadratic in t, minimised in closed form on [t0, t1].
SpanPoint SpanMinimum(const btVector3& a, const btVector3& d, const btVector3& half, float t0, float t1)
{
    const float middle = 0.5f * (t0 + t1);
    btVector3 bound(0, 0, 0);
    bool outside[3] = {false, false, false};
    float slope = 0.0f;
    float curvature = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float p = a[i] + middle * d[i];
        if (p > half[i] || p < -half[i])
        {
            outside[i] = true;
            bound[i] = p > half[i] ? half[i] : -half[i];
            slope += d[i] * (a[i] - bound[i]);
            curvature += d[i] * d[i];
        }
    }
    const float t = curvature > 0.0f ? std::clamp(-slope / curvature, t0, t1) : t0;
    float distance2 = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        if (outside[i])
        {
            const float gap = a[i] + t * d[i] - bound[i];
            distance2 += gap * gap;
        }
    }
    return {t, distance2};
}

} // namespace

float CoreDistance::SegmentSegment2(const btVector3& p0, const btVector3& p1, const btVector3& q0,
                                    const btVector3& q1)
{
    const btVector3 d1 = p1 - p0;
    const btVector3 d2 = q1 - q0;
    const btVector3 r = p0 - q0;
    const float a = d1.length2();
    const float e = d2.length2();
    const float f = d2.dot(r);
    float s = 0.0f;
    float t = 0.0f;
    if (a <= PointLength2 && e <= PointLength2)
    {
        return r.length2();
    }
    if (a <= PointLength2)
    {
        t = std::clamp(f / e, 0.0f, 1.0f);
    }
    else
    {
        const float c = d1.dot(r);
        if (e <= PointLength2)
        {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        }
        else
        {
            // The closest points of the infinite lines, then each clamped to its segment in turn; parallel
            // segments start from p0, and the clamping finds the overlap.
            const float b = d1.dot(d2);
            const float denominator = a * e - b * b;
            s = denominator > ParallelTolerance * a * e
                    ? std::clamp((b * f - c * e) / denominator, 0.0f, 1.0f)
                    : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f)
            {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            }
            else if (t > 1.0f)
            {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return ((p0 + d1 * s) - (q0 + d2 * t)).length2();
}

float CoreDistance::SegmentBox2(const btVector3& a, const btVector3& b, const btVector3& half)
{
    return NearestOfSegmentToBox(a, b, half).distance2;
}

CoreDistance::SegmentPoint CoreDistance::NearestOfSegmentToBox(const btVector3& a, const btVector3& b,
                                                               const btVector3& half)
{
    // The squared distance is a convex, piecewise quadratic function along the segment whose pieces change
    // where the segment crosses a face plane; the smallest of the pieces' minima is the exact answer.
    const btVector3 d = b - a;
    float cuts[8] = {0.0f};
    int count = 1;
    for (int i = 0; i < 3; ++i)
    {
        if (d[i] == 0.0f)
        {
            continue;
        }
        for (const float plane : {half[i], -half[i]})
        {
            const float t = (plane - a[i]) / d[i];
            if (!(t > 0.0f && t < 1.0f))
            {
                continue;
            }
            // Kept in order as they come: there are at most six.
            int at = count++;
            for (; at > 1 && cuts[at - 1] > t; --at)
            {
                cuts[at] = cuts[at - 1];
            }
            cuts[at] = t;
        }
    }
    cuts[count++] = 1.0f;
    SegmentPoint best{0.0f, std::numeric_limits<float>::max()};
    for (int k = 0; k + 1 < count && best.distance2 > 0.0f; ++k)
    {
        const SpanPoint span = SpanMinimum(a, d, half, cuts[k], cuts[k + 1]);
        if (span.distance2 < best.distance2)
        {
            best = {span.t, span.distance2};
        }
    }
    return best;
}

} // namespace hh
