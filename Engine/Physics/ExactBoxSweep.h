#pragma once

// Engine-private: an exact sweep of a sphere or capsule against a box, for the boxes on which Bullet's sweeps
// are not to be trusted.

#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>
#include <optional>

namespace hh
{

/// Sweeps a round shape (a point or a segment grown by a radius) against a solid box by following the exact
/// distance between their cores. Bullet's sweeps stand on GJK, which loses track of boxes that are flat along
/// one axis: sweeps miss them now and then, and the contacts they do report lie on the box's mid-plane.
class ExactBoxSweep
{
public:
    struct Contact
    {
        /// How far the shape travels before it touches (metres).
        float distance = 0.0f;
        /// The touching point on the box, in the world.
        btVector3 point{0, 0, 0};
        /// From the box towards the shape's core at the touching point (unit; against the motion when the
        /// two touch along a face).
        btVector3 contactNormal{0, 0, 0};
    };

    /// Where the shape whose core runs from coreLow to coreHigh (world) with radius is nearest the box: the
    /// gap (metres; negative when the core itself reaches into the box, then with no usable point) and the
    /// point and direction as for a sweep's touch.
    static Contact Nearest(const btVector3& coreLow, const btVector3& coreHigh, float radius,
                           const btTransform& boxPose, const btVector3& halfExtents);

    /// Boxes with a half extent below this (metres) are swept here.
    static constexpr float ThinHalfExtent = 0.05f;
    /// So are boxes with a half extent above this (metres): along a long wall GJK's contacts wander by
    /// millimetres with the distance from the box's centre, and a capsule sliding along it 40 m from the
    /// centre stalls on touches that are not there, losing up to three quarters of its speed.
    static constexpr float LongHalfExtent = 15.0f;

    /// The first touch of the shape whose core runs from coreLow to coreHigh (world, at its start) with
    /// radius, moving along unitDirection for up to distance, against the box of halfExtents at boxPose.
    /// nullopt when it passes by, or when it starts touching and moves away.
    static std::optional<Contact> Sweep(const btVector3& coreLow, const btVector3& coreHigh, float radius,
                                        const btVector3& unitDirection, float distance,
                                        const btTransform& boxPose, const btVector3& halfExtents);

    /// Where a ray from origin along unitDirection enters the box within distance, with the entered face's
    /// outward normal. nullopt when it passes by, or starts inside. Bullet's ray against a convex shape stops
    /// within a centimetre of it, which with our margin-free boxes reports rays grazing past a face as hits.
    static std::optional<Contact> RayEntry(const btVector3& origin, const btVector3& unitDirection,
                                           float distance, const btTransform& boxPose,
                                           const btVector3& halfExtents);
};

} // namespace hh
