/*
 * Buffers requests for debug shapes and replays them into the scene's debug view. The public draw
 * calls go through Enqueue into one queue per shape, and LateUpdate drains these through DrawPass
 * with the frame's delta time. DrawQueue then picks the DrawRecord overload by record type and
 * puts back what still has time left.
 */
#include "Assets/Scripts/Components/CastDebug.h"

#include "Engine/Scene/Scene.h"

#include <utility>

namespace hh
{

void CastDebug::DrawSphere(const hh::Vec3& center, float radius, const hh::Rgba& color, float duration)
{
    Enqueue(sphereGizmosQueue, Sphere{center, radius, color, duration});
}

void CastDebug::DrawCapsule(const hh::Vec3& p1, const hh::Vec3& p2, float radius, const hh::Rgba& color,
                            float duration)
{
    Enqueue(capsuleGizmosQueue, Capsule{p1, p2, radius, color, duration});
}

void CastDebug::DrawLabel(std::string text, const hh::Vec3& position, const hh::Rgba& color, float duration)
{
    Enqueue(labelGizmos, Label{std::move(text), position, color, duration});
}

void CastDebug::DrawPass(float frameTime)
{
    DrawQueue(sphereGizmosQueue, frameTime);
    DrawQueue(capsuleGizmosQueue, frameTime);
    DrawQueue(labelGizmos, frameTime);
}

void CastDebug::LateUpdate()
{
    DrawPass(GetScene().Clock().DeltaTime());
}

// The template bodies can stay out of the header because both are private and called only from
// this file.
template <class Record> void CastDebug::Enqueue(std::deque<Record>& queue, Record record)
{
    if (!IsActiveAndEnabled())
    {
        return;
    }
    // Making room first keeps the limit exact: at 4096 records one leaves, and the new one brings
    // the count back to 4096.
    if (queue.size() >= Capacity)
    {
        queue.pop_front();
    }
    queue.push_back(std::move(record));
}

template <class Record> void CastDebug::DrawQueue(std::deque<Record>& queue, float frameTime)
{
    // Only the records present now: those re-queued at the back wait for the next pass.
    const size_t count = queue.size();
    for (size_t i = 0; i < count; ++i)
    {
        // The record is moved out first because pop_front destroys the element. Survivors rejoin
        // in their old order, so the front stays the earliest queued.
        Record record = std::move(queue.front());
        queue.pop_front();
        DrawRecord(record);
        // Time is tested before it is reduced, so a lifetime of 0.03 with frames of 0.02 draws at
        // 0.03, 0.01 and -0.01, three passes in all.
        if (record.remainingTime > 0.0f)
        {
            record.remainingTime -= frameTime;
            queue.push_back(std::move(record));
        }
    }
}

void CastDebug::DrawRecord(const Sphere& sphere)
{
    GetScene().Debug().WireSphere(sphere.center, sphere.radius, sphere.color);
}

void CastDebug::DrawRecord(const Capsule& capsule)
{
    hh::DebugDraw& debug = GetScene().Debug();
    debug.WireSphere(capsule.bot, capsule.radius, capsule.color);
    debug.WireSphere(capsule.top, capsule.radius, capsule.color);
    const float r = capsule.radius;
    // World x and z offsets: the outline of an upright capsule.
    for (const hh::Vec3& offset : {hh::Vec3(r, 0.0f, 0.0f), hh::Vec3(0.0f, 0.0f, r), hh::Vec3(-r, 0.0f, 0.0f),
                                   hh::Vec3(0.0f, 0.0f, -r)})
    {
        debug.Line(capsule.bot + offset, capsule.top + offset, capsule.color);
    }
}

void CastDebug::DrawRecord(const Label& label)
{
    GetScene().Debug().Text(label.center, label.label, label.color);
}

} // namespace hh
