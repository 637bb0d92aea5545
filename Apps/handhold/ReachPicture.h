#pragma once

#include "Apps/handhold/ReachGraph.h"
#include "Engine/Render/Screenshot.h"

namespace hh
{

/// The reach check's picture: the level from above, north up, a few pixels per grid column.
class ReachPicture
{
public:
    static constexpr int PixelsPerColumn = 4;

    explicit ReachPicture(const ReachGraph& graph);

    /// Colours each column by its highest top: how it was first reached, or dark red where it was not;
    /// brighter the higher it lies. Reached hangs tint their edge.
    void Paint(const std::vector<ReachMove>& reached);
    void MarkSpawn(const Vec3& point);
    void MarkTarget(const Vec3& point, bool reached);
    Image Take() { return std::move(_image); }

private:
    void Fill(int column, int row, int inset, const uint8_t* rgb);
    void Square(const Vec3& point, int halfPixels, const uint8_t* rgb);

    const ReachGraph& _graph;
    Image _image;
};

} // namespace hh
