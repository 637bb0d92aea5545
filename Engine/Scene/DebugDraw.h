#pragma once

#include "Engine/Core/Rgba.h"
#include "Engine/Core/Vec3.h"

#include <cstddef>
#include <deque>
#include <string>

namespace hh
{

/// One primitive for the development-only debug view.
struct DebugRecord
{
    enum class Kind
    {
        Line,
        WireSphere,
        Text
    };

    Kind kind = Kind::Line;
    Vec3 from;
    /// End of a line; unused otherwise.
    Vec3 to;
    /// Radius of a wire sphere in metres.
    float radius = 0.0f;
    std::string text;
    Rgba color;
    /// Game-clock time after which the record is no longer drawn; a record with no duration is drawn once.
    double expiresAt = 0.0;
};

/// The debug-draw sink: gameplay code adds lines, wire spheres and labels with a duration in seconds; the
/// debug view draws them in the frame's debug-draw pass. A record with duration 0 is drawn in exactly one
/// pass (the pass of the frame that added it). The sink keeps at most `Capacity` records, dropping the
/// oldest, so it stays bounded headless where no pass draws.
class DebugDraw
{
public:
    static constexpr size_t Capacity = 8192;

    void Line(const Vec3& from, const Vec3& to, const Rgba& color, float durationSeconds = 0.0f);
    void WireSphere(const Vec3& center, float radius, const Rgba& color, float durationSeconds = 0.0f);
    void Text(const Vec3& position, std::string text, const Rgba& color, float durationSeconds = 0.0f);

    /// The debug-draw pass visits every record due this frame.
    template <class Visitor> void ForEach(Visitor&& visit) const
    {
        for (const DebugRecord& record : _records)
        {
            visit(record);
        }
    }
    /// Ends the frame's pass, drawn or not (headless): records whose time is over are dropped.
    void EndPass(double now);

    size_t Size() const { return _records.size(); }

    /// Whether a debug view shows the records (it says so each frame it draws). Components that describe
    /// themselves on every frame skip the work while nobody looks; records are taken either way.
    bool IsShown() const { return _shown; }
    void SetShown(bool shown) { _shown = shown; }
    void SetClock(double now) { _now = now; }

private:
    void Add(DebugRecord record, float durationSeconds);

    std::deque<DebugRecord> _records;
    double _now = 0.0;
    bool _shown = false;
};

} // namespace hh
