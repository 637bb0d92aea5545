#pragma once

// Engine-private: an exact, closed-form sweep of a sphere or capsule against a box, in place of Bullet's
// iterative sweeps for every box.

#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>
#include <optional>

namespace hh
{

/// Sweeps a round shape (a point or a segment grown by a radius) against a solid box in closed form: the
/// first touch is the first of the touches between the features of the two (the core's ends against the box
/// grown by the radius, the core's side against the box's corners and edges). Bullet's sweeps stand on GJK,
/// which loses track of boxes that are flat along one axis (sweeps miss them now and then, and the contacts
/// they report lie on the box's mid-plane), lets contacts wander by millimetres along long ones, and costs
/// several times as much.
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
