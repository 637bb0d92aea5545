#pragma once

#include "Engine/Physics/CastHit.h"

namespace hh
{

/// A candidate ledge position found by a search: the wall hit (point on the face, outward normal), the top
/// hit (its point is the grab point) and the score by which the search orders its candidates. Built and
/// discarded within one search.
class ClimbablePoint
{
public:
    hh::CastHit horizontalHit;
    hh::CastHit verticalHit;
    float factor = 0.0f;
};

} // namespace hh
