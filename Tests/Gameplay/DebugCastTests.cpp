/*
 * Checks how long shapes requested from CastDebug stay visible, in what order and as which
 * primitives they are drawn, and that its queues stay bounded. The tests queue requests, tick a
 * scene, then read the component's queues or what a recording scene system copied while rendering.
 * A ticked frame adds one recorded pass, so the pass index counts frames since the recording was
 * last cleared.
 */
#include "Assets/Scripts/Components/CastDebug.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace hh;

namespace
{

/// Stands in for the window's debug view: copies what the sink holds at each frame's rendering step.
class DebugViewRecorder : public hh::SceneSystem
{
public:
    std::vector<std::vector<hh::DebugRecord>> passes;

    void OnRender(hh::Scene& scene) override
    {
        // The pass is added before looking for records, so a frame that draws nothing still leaves
        // an empty entry and later indices don't shift.
        std::vector<hh::DebugRecord>& pass = passes.emplace_back();
        scene.Debug().ForEach([&pass](const hh::DebugRecord& record) { pass.push_back(record); });
    }
};

// The scene must stay the first member: the references below are initialised in declaration order
// and point to objects it creates.
struct CastDebugFixture
{
    hh::Scene scene;
    DebugViewRecorder& view = scene.AddSystem<DebugViewRecorder>();
    hh::GameObject& character = scene.CreateObject("Character");
    CastDebug& debug = character.AddComponent<CastDebug>();

    // The lifetime cases tick frames of a quarter second on purpose, beyond the clock's usual clamp.
    CastDebugFixture() { scene.Clock().SetMaximumDeltaTime(1.0f); }

    void Run(int frames, float dt)
    {
        for (int i = 0; i < frames; ++i)
        {
            scene.Tick(dt);
        }
    }

    /// Radii of the wire spheres the view saw in one pass, in drawing order.
    std::vector<float> SphereRadii(size_t pass) const
    {
        std::vector<float> radii;
        // The bounds-checked access makes a pass that never ran throw instead of reading as an
        // empty one.
        for (const hh::DebugRecord& record : view.passes.at(pass))
        {
            if (record.kind == hh::DebugRecord::Kind::WireSphere)
            {
                radii.push_back(record.radius);
            }
        }
        return radii;
    }
};

struct LifetimeCase
{
    float duration;
    float dt;
    size_t expectedPasses;
};

TEST(DebugCastTests, ARecordIsDrawnOncePerPassUntilItsLifetimeHasRunOut)
{
    // A record lives one pass longer than its duration: duration 0 is drawn exactly once.
    const std::vector<LifetimeCase> cases = {
        {0.0f, 1.0f / 60.0f, 1}, {-1.0f, 1.0f / 60.0f, 1}, {0.5f, 0.25f, 3},
        {0.6f, 0.25f, 4},        {0.01f, 0.25f, 2},        {1.0f, 0.1f, 11},
    };
    for (const LifetimeCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "duration " << c.duration << " dt " << c.dt);
        CastDebugFixture fixture;
        // One frame runs before the request and its pass is discarded, so pass 0 is the first that
        // can show the sphere.
        fixture.scene.Tick(c.dt);
        fixture.view.passes.clear();

        fixture.debug.DrawSphere({1.0f, 2.0f, 3.0f}, 0.3f, hh::Rgba::Red(), c.duration);
        // Five passes beyond the expected last one show that an expired record does not come back.
        fixture.Run(static_cast<int>(c.expectedPasses) + 5, c.dt);

        size_t drawnPasses = 0;
        for (size_t pass = 0; pass < fixture.view.passes.size(); ++pass)
        {
            const std::vector<float> radii = fixture.SphereRadii(pass);
            ASSERT_LE(radii.size(), 1u) << "pass " << pass;
            // Tying emptiness to the index proves the passes are consecutive from the first; the
            // total alone would accept a gap.
            EXPECT_EQ(radii.empty(), pass >= c.expectedPasses) << "pass " << pass;
            drawnPasses += radii.size();
        }
        EXPECT_EQ(drawnPasses, c.expectedPasses);
        EXPECT_TRUE(fixture.debug.sphereGizmosQueue.empty());
    }
}

TEST(DebugCastTests, EachPassDrawsEveryLiveRecordOnceAndKeepsTheirOrder)
{
    CastDebugFixture fixture;
    const float dt = 0.25f;
    // The radii serve as identities. At 0.25 s a frame the four durations last 3, 1, 2 and 3
    // passes, so short-lived records expire from between longer ones and the survivors must close
    // up in request order.
    fixture.debug.DrawSphere({}, 1.0f, hh::Rgba::Red(), 0.5f);
    fixture.debug.DrawSphere({}, 2.0f, hh::Rgba::Red(), 0.0f);
    fixture.debug.DrawSphere({}, 3.0f, hh::Rgba::Red(), 0.25f);
    fixture.debug.DrawSphere({}, 4.0f, hh::Rgba::Red(), 0.5f);

    fixture.Run(4, dt);

    EXPECT_EQ(fixture.SphereRadii(0), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(fixture.SphereRadii(1), (std::vector<float>{1, 3, 4}));
    EXPECT_EQ(fixture.SphereRadii(2), (std::vector<float>{1, 4}));
    EXPECT_TRUE(fixture.SphereRadii(3).empty());
}

TEST(DebugCastTests, CapsulesAndLabelsAreDrawnAsTheirOutlineAndText)
{
    CastDebugFixture fixture;
    const hh::Rgba color{0.0f, 1.0f, 1.0f, 1.0f};
    fixture.debug.DrawCapsule({1.0f, 0.0f, 2.0f}, {1.0f, 1.5f, 2.0f}, 0.25f, color, 0.0f);
    fixture.debug.DrawLabel("ledge", {0.0f, 3.0f, 0.0f}, hh::Rgba::Yellow(), 0.0f);

    fixture.Run(1, 1.0f / 60.0f);

    using Kind = hh::DebugRecord::Kind;
    const std::vector<hh::DebugRecord>& drawn = fixture.view.passes.at(0);
    // Two end spheres and four side lines for the capsule, plus one text for the label, make
    // seven.
    ASSERT_EQ(drawn.size(), 7u);
    EXPECT_EQ(drawn[0].kind, Kind::WireSphere);
    EXPECT_EQ(drawn[0].from, hh::Vec3(1.0f, 0.0f, 2.0f));
    EXPECT_EQ(drawn[1].kind, Kind::WireSphere);
    EXPECT_EQ(drawn[1].from, hh::Vec3(1.0f, 1.5f, 2.0f));
    EXPECT_EQ(drawn[1].radius, 0.25f);
    // The side lines run parallel to the capsule's axis, one radius out along +X, +Z, -X and -Z,
    // and are expected in that order.
    const std::vector<hh::Vec3> offsets = {{0.25f, 0, 0}, {0, 0, 0.25f}, {-0.25f, 0, 0}, {0, 0, -0.25f}};
    for (size_t i = 0; i < offsets.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[2 + i].kind, Kind::Line);
        EXPECT_EQ(drawn[2 + i].from, hh::Vec3(1.0f, 0.0f, 2.0f) + offsets[i]);
        EXPECT_EQ(drawn[2 + i].to, hh::Vec3(1.0f, 1.5f, 2.0f) + offsets[i]);
        EXPECT_EQ(drawn[2 + i].color, color);
    }
    EXPECT_EQ(drawn[6].kind, Kind::Text);
    EXPECT_EQ(drawn[6].text, "ledge");
    EXPECT_EQ(drawn[6].color, hh::Rgba::Yellow());
}

TEST(DebugCastTests, QueuesStayBoundedWhenNoPassRuns)
{
    CastDebugFixture fixture;

    // Switched off, no pass comes: the requests are dropped instead of piling up.
    fixture.debug.SetEnabled(false);
    for (int i = 0; i < 100; ++i)
    {
        fixture.debug.DrawSphere({}, 1.0f, hh::Rgba::Red(), 0.0f);
        fixture.debug.DrawLabel("x", {}, hh::Rgba::Red(), 0.0f);
    }
    fixture.Run(3, 1.0f / 60.0f);
    EXPECT_TRUE(fixture.debug.sphereGizmosQueue.empty());
    EXPECT_TRUE(fixture.debug.labelGizmos.empty());

    // Running, long lifetimes requested faster than they expire: the oldest records give way.
    fixture.debug.SetEnabled(true);
    const size_t extra = 10;
    // No frame runs inside this loop, so nothing can expire and the capacity alone limits the
    // queue. The height of each capsule's top is its request number: after ten requests too many,
    // numbers 0 to 9 are gone and 10 is at the front.
    for (size_t i = 0; i < CastDebug::Capacity + extra; ++i)
    {
        fixture.debug.DrawCapsule({}, {0.0f, static_cast<float>(i), 0.0f}, 0.1f, hh::Rgba::Red(), 1000.0f);
    }
    EXPECT_EQ(fixture.debug.capsuleGizmosQueue.size(), CastDebug::Capacity);
    EXPECT_EQ(fixture.debug.capsuleGizmosQueue.front().top.y, static_cast<float>(extra));
    EXPECT_EQ(fixture.debug.capsuleGizmosQueue.back().top.y,
              static_cast<float>(CastDebug::Capacity + extra - 1));
}

TEST(DebugCastTests, HeadlessRecordsStillExpire)
{
    // A bare scene without the recorder: expiry must not depend on anything reading the records.
    // Five seconds of one request per frame would leave 300 spheres if none expired.
    hh::Scene scene;
    CastDebug& debug = scene.CreateObject("Character").AddComponent<CastDebug>();
    for (int frame = 0; frame < 300; ++frame)
    {
        debug.DrawSphere({}, 0.5f, hh::Rgba::Red(), 0.1f);
        scene.Tick(1.0f / 60.0f);
    }

    // 0.1 s at 60 frames per second: each record is drawn on 7 passes, so 7 are alive at the end of a frame.
    EXPECT_LE(debug.sphereGizmosQueue.size(), 7u);
    // The scene's own sink is empty again once a tick has ended, so drawn records don't accumulate
    // there either.
    EXPECT_EQ(scene.Debug().Size(), 0u);
}

} // namespace
