/*
 * Draws the grid from above, one square block of pixels per column. The constructor lays an opaque
 * background, Paint colours each column by how its highest cell was reached and marks the reached
 * hangs, and the Mark methods put squares on top. Later drawing overwrites earlier, so the marks
 * belong after Paint. Fill covers a grid column and Square surrounds a point of the level; both
 * flip the rows.
 */
#include "Apps/handhold/ReachPicture.h"

#include <algorithm>
#include <array>

namespace hh
{
namespace
{

using Rgb = std::array<uint8_t, 3>;

constexpr Rgb Background{44, 46, 54};
constexpr Rgb Unreachable{150, 36, 36};
constexpr Rgb SpawnColor{255, 255, 255};
constexpr Rgb ReachedTarget{40, 230, 240};
constexpr Rgb MissedTarget{255, 40, 220};
constexpr Rgb HangColor{255, 150, 30};

Rgb ColorOf(ReachMove move)
{
    switch (move)
    {
    case ReachMove::Spawn:
    case ReachMove::Walk:
        return {120, 200, 110};
    case ReachMove::Drop:
    case ReachMove::HangDrop:
        return {220, 210, 90};
    case ReachMove::Jump:
    case ReachMove::JumpBack:
        return {90, 140, 230};
    case ReachMove::ClimbUp:
    case ReachMove::ShortClimb:
    case ReachMove::Grab:
    case ReachMove::Shimmy:
    case ReachMove::Hop:
        return {240, 150, 60};
    case ReachMove::Ladder:
        return {170, 110, 220};
    case ReachMove::WallRun:
        return {80, 220, 220};
    // Leaves the switch so that an unreached node gets the colour below, as would a move without a
    // case of its own.
    case ReachMove::None:
        break;
    }
    return Unreachable;
}

} // namespace

ReachPicture::ReachPicture(const ReachGraph& graph) : _graph(graph)
{
    // An empty grid still gives a picture one column wide and high, left white because the loop
    // below has nothing to fill.
    _image.width = std::max(graph.Grid().Columns(), 1) * PixelsPerColumn;
    _image.height = std::max(graph.Grid().Rows(), 1) * PixelsPerColumn;
    // Sets alpha to 255 once; the drawing code writes only the first three bytes of a pixel.
    _image.pixels.resize(static_cast<size_t>(_image.width) * static_cast<size_t>(_image.height) * 4, 255);
    for (int row = 0; row < graph.Grid().Rows(); ++row)
    {
        for (int column = 0; column < graph.Grid().Columns(); ++column)
        {
            Fill(column, row, 0, Background.data());
        }
    }
}

void ReachPicture::Paint(const std::vector<ReachMove>& reached)
{
    const ReachGrid& grid = _graph.Grid();
    // Starting from 0 and 1 keeps the range at least 1 m, so the shading cannot divide by zero on
    // a flat level.
    float low = 0.0f;
    float high = 1.0f;
    for (const ReachGrid::Cell& cell : grid.Cells())
    {
        low = std::min(low, cell.y);
        high = std::max(high, cell.y);
    }
    for (int row = 0; row < grid.Rows(); ++row)
    {
        for (int column = 0; column < grid.Columns(); ++column)
        {
            const std::span<const int> cells = grid.Column(column, row);
            if (cells.empty())
            {
                continue;
            }
            // Only the highest cell shows, so a reached floor under an unreached roof appears as
            // unreachable.
            const int top = cells.front();
            Rgb color = ColorOf(reached[static_cast<size_t>(top)]);
            // Lower places come out darker: with heights from -2 to 8 m, a cell at 3 m gets 0.65 +
            // 0.35 * 0.5 = 0.825.
            const float shade =
                0.65f + 0.35f * (grid.Cells()[static_cast<size_t>(top)].y - low) / (high - low);
            for (uint8_t& channel : color)
            {
                channel = static_cast<uint8_t>(static_cast<float>(channel) * shade);
            }
            Fill(column, row, 0, color.data());
        }
    }
    const std::vector<ReachLedges::Hang>& hangs = _graph.Ledges().Hangs();
    for (size_t hang = 0; hang < hangs.size(); ++hang)
    {
        if (reached[static_cast<size_t>(_graph.HangNode(static_cast<int>(hang)))] != ReachMove::None)
        {
            const ReachGrid::Cell& cell = grid.Cells()[static_cast<size_t>(hangs[hang].cell)];
            // The inset leaves a rim that still tells how the column's top was reached. The mark
            // sits on the edge's cell, not in the column where the character hangs.
            Fill(cell.column, cell.row, 1, HangColor.data());
        }
    }
}

void ReachPicture::MarkSpawn(const Vec3& point)
{
    Square(point, PixelsPerColumn, SpawnColor.data());
}

void ReachPicture::MarkTarget(const Vec3& point, bool reached)
{
    Square(point, PixelsPerColumn, (reached ? ReachedTarget : MissedTarget).data());
}

// Does not clip, so the column and row must lie inside the grid.
void ReachPicture::Fill(int column, int row, int inset, const uint8_t* rgb)
{
    // North up: the grid's last row is the picture's first.
    const int top = (_graph.Grid().Rows() - 1 - row) * PixelsPerColumn;
    const int left = column * PixelsPerColumn;
    for (int y = top + inset; y < top + PixelsPerColumn - inset; ++y)
    {
        for (int x = left + inset; x < left + PixelsPerColumn - inset; ++x)
        {
            uint8_t* pixel =
                _image.pixels.data() +
                (static_cast<size_t>(y) * static_cast<size_t>(_image.width) + static_cast<size_t>(x)) * 4;
            std::copy(rgb, rgb + 3, pixel);
        }
    }
}

void ReachPicture::Square(const Vec3& point, int halfPixels, const uint8_t* rgb)
{
    int column = 0;
    int row = 0;
    if (!_graph.Grid().ColumnAt(point, column, row))
    {
        return;
    }
    const int cx = column * PixelsPerColumn + PixelsPerColumn / 2;
    const int cy = (_graph.Grid().Rows() - 1 - row) * PixelsPerColumn + PixelsPerColumn / 2;
    // A mark is wider than its column: with 4 pixels per column it covers 9 by 9, so near the
    // border it has to be cut to the picture.
    for (int y = std::max(cy - halfPixels, 0); y <= std::min(cy + halfPixels, _image.height - 1); ++y)
    {
        for (int x = std::max(cx - halfPixels, 0); x <= std::min(cx + halfPixels, _image.width - 1); ++x)
        {
            uint8_t* pixel =
                _image.pixels.data() +
                (static_cast<size_t>(y) * static_cast<size_t>(_image.width) + static_cast<size_t>(x)) * 4;
            std::copy(rgb, rgb + 3, pixel);
        }
    }
}

} // namespace hh
