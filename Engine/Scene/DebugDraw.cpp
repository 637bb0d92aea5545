/*
 * Queues debug lines, spheres and labels, each stamped with an expiry time from the clock last
 * set, and drops them at the end of a pass once that time is reached.
 */
#include "Engine/Scene/DebugDraw.h"

#include <algorithm>

namespace hh
{

void DebugDraw::Line(const Vec3& from, const Vec3& to, const Rgba& color, float durationSeconds)
{
    DebugRecord record;
    record.kind = DebugRecord::Kind::Line;
    record.from = from;
    record.to = to;
    record.color = color;
    Add(std::move(record), durationSeconds);
}

void DebugDraw::WireSphere(const Vec3& center, float radius, const Rgba& color, float durationSeconds)
{
    DebugRecord record;
    record.kind = DebugRecord::Kind::WireSphere;
    record.from = center;
    record.radius = radius;
    record.color = color;
    Add(std::move(record), durationSeconds);
}

void DebugDraw::Text(const Vec3& position, std::string text, const Rgba& color, float durationSeconds)
{
    DebugRecord record;
    record.kind = DebugRecord::Kind::Text;
    record.from = position;
    record.text = std::move(text);
    record.color = color;
    Add(std::move(record), durationSeconds);
}

void DebugDraw::EndPass(double now)
{
    // The comparison includes equality, so a zero-duration record goes in the pass whose time
    // matches its stamp.
    std::erase_if(_records, [now](const DebugRecord& record) { return record.expiresAt <= now; });
}

void DebugDraw::Add(DebugRecord record, float durationSeconds)
{
    // At clock 2.0, a duration of 0.5 expires at 2.5; a negative one counts as zero.
    record.expiresAt = _now + std::max(0.0f, durationSeconds);
    if (_records.size() >= Capacity)
    {
        _records.pop_front();
    }
    _records.push_back(std::move(record));
}

} // namespace hh
