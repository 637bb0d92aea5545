#pragma once

#include "Engine/Core/Rgba.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Scene/Component.h"

#include <cstddef>
#include <deque>
#include <string>

namespace hh
{

/// Leaves a visible trace of the invisible shapes the detection code works with: callers ask for a wire
/// sphere, a wire capsule or a text label with a colour and a lifetime in seconds, and each debug-draw
/// pass hands every live record to the scene's debug view once. A record is drawn at least once, even
/// with a lifetime of 0, and on every pass until the frame times taken off it add up to its lifetime.
///
/// The pass runs after the frame's updates while the component is active and enabled, whether or not a
/// window shows the debug view, so records expire headless too. While the component is not running no
/// pass comes, so requests are dropped then; and each queue keeps at most `Capacity` records (the oldest
/// go first), so that callers asking for long lifetimes every frame cannot make it grow without bound.
class CastDebug : public hh::Component
{
public:
    struct Sphere
    {
        hh::Vec3 center;
        /// Metres.
        float radius = 0.0f;
        hh::Rgba color;
        /// Seconds left; the record is drawn once more while this is above 0.
        float remainingTime = 0.0f;
    };

    struct Capsule
    {
        /// Centres of the two end spheres, in world space.
        hh::Vec3 bot;
        hh::Vec3 top;
        float radius = 0.0f;
        hh::Rgba color;
        float remainingTime = 0.0f;
    };

    struct Label
    {
        std::string label;
        hh::Vec3 center;
        hh::Rgba color;
        float remainingTime = 0.0f;
    };

    /// Records kept per queue at most.
    static constexpr size_t Capacity = 4096;

    std::deque<Sphere> sphereGizmosQueue;
    std::deque<Capsule> capsuleGizmosQueue;
    std::deque<Label> labelGizmos;

    /// Queues a wire sphere for duration seconds (0: one pass).
    void DrawSphere(const hh::Vec3& center, float radius, const hh::Rgba& color, float duration);
    /// Queues an upright wire capsule between the end-sphere centres p1 (bottom) and p2 (top).
    void DrawCapsule(const hh::Vec3& p1, const hh::Vec3& p2, float radius, const hh::Rgba& color,
                     float duration);
    /// Queues a text label at a world position.
    void DrawLabel(std::string text, const hh::Vec3& position, const hh::Rgba& color, float duration);

    /// One debug-draw pass: every record present in a queue when the pass reaches it is drawn into the
    /// scene's debug view, then kept with frameTime seconds less if it had time left, or dropped.
    void DrawPass(float frameTime);

protected:
    void LateUpdate() override;

private:
    void DrawRecord(const Sphere& sphere);
    void DrawRecord(const Capsule& capsule);
    void DrawRecord(const Label& label);
    template <class Record> void Enqueue(std::deque<Record>& queue, Record record);
    template <class Record> void DrawQueue(std::deque<Record>& queue, float frameTime);
};

} // namespace hh
