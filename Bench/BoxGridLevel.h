#pragma once

// A level of many static boxes, for the benchmarks of big levels: the same boxes as level text and as the
// places a plain Bullet world puts them.

#include <LinearMath/btVector3.h>
#include <string>

namespace hh
{

namespace boxgrid
{

/// The box at `index` of a square grid 1.5 m apart with `side` boxes a row, boxes of 1 m, heights varied
/// so the broadphase has real work.
inline btVector3 GridPosition(int index, int side)
{
    return {1.5f * static_cast<float>(index % side), 0.25f * static_cast<float>(index % 7),
            1.5f * static_cast<float>(index / side)};
}

/// Boxes a row of the smallest square grid that holds `boxes`.
inline int GridSide(int boxes)
{
    int side = 1;
    while (side * side < boxes)
    {
        ++side;
    }
    return side;
}

/// The level file's text: one object with a 1 m box collider per box.
inline std::string BoxLevel(int boxes)
{
    const int side = GridSide(boxes);
    std::string text = "{\"objects\": [\n";
    for (int index = 0; index < boxes; ++index)
    {
        const btVector3 at = GridPosition(index, side);
        text += (index > 0 ? ",\n" : "") + std::string("{\"name\": \"Box") + std::to_string(index) +
                "\", \"position\": [" + std::to_string(at.x()) + ", " + std::to_string(at.y()) + ", " +
                std::to_string(at.z()) +
                "], \"components\": [{\"type\": \"BoxCollider\", \"size\": [1, 1, 1]}]}";
    }
    return text + "\n]}";
}

} // namespace boxgrid

} // namespace hh
