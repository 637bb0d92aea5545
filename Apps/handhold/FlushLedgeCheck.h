#pragma once

#include "Engine/Core/Vec3.h"

#include <string>
#include <vector>

namespace hh
{

class Scene;

/// Finds ledges that a level builds from two colliders: climbable boxes (layers "Climbable" and "Ledge")
/// with level tops of the same height and a side face in one plane, facing the same way, that touch end to
/// end or overlap, whatever way each box is turned. The hanging character measures how far its edge goes on
/// the collider it holds only, so shimmying stops 0.1 m before such a seam; `check-level` warns about each
/// one, so that the author makes the ledge one collider. Boxes that stand apart or differ in height are no
/// seam.
class FlushLedgeCheck
{
public:
    /// One seam: the two colliders' object paths and the point of the shared edge at the seam.
    struct Seam
    {
        std::string first;
        std::string second;
        Vec3 point;
    };

    /// Metres: how close two faces or heights must be to count as flush.
    static constexpr float Tolerance = 0.01f;

    /// The seams among the scene's climbable box colliders, in the order of the objects.
    static std::vector<Seam> Find(const Scene& scene);
    /// "warning: ledge made of flush colliders 'A' and 'B' at (x, y, z): ..." for one seam.
    static std::string Describe(const Seam& seam);
};

} // namespace hh
