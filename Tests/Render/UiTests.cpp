/*
 * Exercises the UI layer without a window: context lifetime, rectangle layout, safe-area insets,
 * pointer gestures and the debug overlay's lines. The layout tests run tables of named cases
 * through one corner-by-corner comparison, so a failure prints the case name. Rectangles are min
 * and max corners, with y growing downward. The pointer tests build gestures from repeated
 * one-frame calls, because a press, drag or release shows only as a difference between successive
 * frames.
 */
#include "Engine/Scene/Scene.h"
#include "Engine/UI/DebugOverlay.h"
#include "Engine/UI/SafeArea.h"
#include "Engine/UI/UiContext.h"
#include "Engine/UI/UiPointer.h"
#include "Engine/UI/UiRectTransform.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace hh
{
namespace
{

void ExpectRect(const UiRect& actual, const UiRect& expected, const std::string& what)
{
    EXPECT_FLOAT_EQ(actual.min.x, expected.min.x) << what;
    EXPECT_FLOAT_EQ(actual.min.y, expected.min.y) << what;
    EXPECT_FLOAT_EQ(actual.max.x, expected.max.x) << what;
    EXPECT_FLOAT_EQ(actual.max.y, expected.max.y) << what;
}

TEST(UiContext, TwoAliveAtOnceEachRunFramesAndDestroyingEitherLeavesTheOtherWhole)
{
    // Both destruction orders run, since state shared between contexts could break in just one of
    // them.
    for (const bool firstGoesFirst : {true, false})
    {
        auto first = std::make_unique<hh::UiContext>();
        auto second = std::make_unique<hh::UiContext>();
        first->BeginFrame({320.0f, 240.0f}, 1.0f / 60.0f);
        first->EndFrame();
        ASSERT_NE(first->DrawData(), nullptr);

        (firstGoesFirst ? first : second).reset();
        hh::UiContext& left = firstGoesFirst ? *second : *first;
        // If the first context went, the survivor has not run a frame yet; in the other pass it
        // already has. Both a first and a later frame are therefore covered.
        left.SetPointer({10.0f, 10.0f}, true);
        left.BeginFrame({640.0f, 480.0f}, 1.0f / 60.0f);
        left.EndFrame();

        EXPECT_NE(left.DrawData(), nullptr) << (firstGoesFirst ? "first" : "second") << " destroyed first";
    }
}

TEST(UiRectTransform, AnchorsPlaceTheRectangleInsideItsParent)
{
    struct Case
    {
        const char* name;
        UiRectTransform transform;
        UiRect expected;
    };
    // The parent is 800 by 600. For the bottom-right case the anchor is (900, 650), the offset
    // moves it to (890, 640), and pivot (1, 1) makes that the max corner, so a 50 by 40 size puts
    // min at (840, 600).
    const UiRect parent{{100.0f, 50.0f}, {900.0f, 650.0f}};
    // In the stretched case the anchors span the parent's 800 width and no height, so the size is
    // added to that span: 800 - 20 = 780 wide and 0 + 30 high. Centred on x = 500 and moved down
    // 5, it runs from (110, 55) to (890, 85).
    const Case cases[] = {
        {"top-left corner, pivot top-left, offset",
         UiRectTransform::At({0, 0}, {0, 0}, {10, 20}, {200, 100}),
         {{110, 70}, {310, 170}}},
        {"bottom-right corner, pivot bottom-right",
         UiRectTransform::At({1, 1}, {1, 1}, {-10, -10}, {50, 40}),
         {{840, 600}, {890, 640}}},
        {"centred",
         UiRectTransform::At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 60}),
         {{460, 320}, {540, 380}}},
        {"fill with a margin", UiRectTransform::Fill(25.0f), {{125, 75}, {875, 625}}},
        {"stretched along the top edge, 30 high",
         UiRectTransform{{0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {-20, 30}},
         {{110, 55}, {890, 85}}},
    };
    for (const Case& c : cases)
    {
        ExpectRect(c.transform.Resolve(parent), c.expected, c.name);
    }
}

TEST(UiRect, ConvertsScreenPointsIntoTheRectangle)
{
    const UiRect rect{{100.0f, 100.0f}, {300.0f, 200.0f}};
    EXPECT_EQ(rect.ToLocal({150.0f, 125.0f}), Vec2(50.0f, 25.0f));
    // Normalizing divides the local point by the size: 100 / 200 = 0.5 across and 100 / 100 = 1
    // down.
    EXPECT_EQ(rect.ToNormalized({200.0f, 200.0f}), Vec2(0.5f, 1.0f));
    EXPECT_TRUE(rect.Contains({100.0f, 100.0f}));
    EXPECT_FALSE(rect.Contains({300.0f, 150.0f})) << "the right edge belongs to the neighbour";
    // An empty rectangle has no size to divide by, so the result is zero rather than infinity or
    // NaN.
    EXPECT_EQ(UiRect{}.ToNormalized({5.0f, 5.0f}), Vec2::Zero());
}

TEST(SafeArea, InsetsShrinkTheScreenAndNeverTurnItInsideOut)
{
    struct Case
    {
        const char* name;
        SafeArea area;
        UiRect expected;
    };
    const Vec2 screen{800.0f, 400.0f};
    // Insets are listed left, top, right, bottom. In the last case 600 + 600 exceeds the 800
    // width, so both shrink by 800 / 1200 to 400 and the edges meet at x = 400 with zero width.
    const Case cases[] = {
        {"desktop: no insets", {screen}, {{0, 0}, {800, 400}}},
        {"notch on the left, home bar at the bottom",
         {screen, 44.0f, 0.0f, 0.0f, 21.0f},
         {{44, 0}, {800, 379}}},
        {"negative insets count as none", {screen, -5.0f, -5.0f, 0.0f, 0.0f}, {{0, 0}, {800, 400}}},
        {"insets wider than the screen meet in proportion",
         {screen, 600.0f, 0.0f, 600.0f, 0.0f},
         {{400, 0}, {400, 400}}},
    };
    for (const Case& c : cases)
    {
        ExpectRect(c.area.Rect(), c.expected, c.name);
    }
}

/// A headless UI frame loop: the context is driven without a window, as scripted runs drive it.
class UiPointerTest : public ::testing::Test
{
protected:
    // The pointer state goes in before the frame begins, and the button is updated while the frame
    // is open; outside one, Update reports nothing.
    PointerEvents Frame(Vec2 position, bool down)
    {
        ui.SetPointer(position, down);
        ui.BeginFrame({800.0f, 600.0f}, 1.0f / 60.0f);
        const PointerEvents events = pointer.Update(button);
        ui.EndFrame();
        return events;
    }

    UiContext ui;
    UiPointer pointer;
    const UiRect button{{100.0f, 100.0f}, {200.0f, 150.0f}};
};

TEST_F(UiPointerTest, PressDragAndReleaseInsideMakeAClick)
{
    // The idle frame establishes the button as up, so the next frame is seen as a fresh press.
    EXPECT_FALSE(Frame({150.0f, 120.0f}, false).pressed);
    const PointerEvents press = Frame({150.0f, 120.0f}, true);
    EXPECT_TRUE(press.pressed);
    EXPECT_TRUE(press.held);
    const PointerEvents drag = Frame({160.0f, 125.0f}, true);
    EXPECT_FALSE(drag.pressed);
    EXPECT_EQ(drag.dragDelta, Vec2(10.0f, 5.0f));
    const PointerEvents release = Frame({160.0f, 125.0f}, false);
    EXPECT_TRUE(release.released);
    EXPECT_TRUE(release.clicked);
    EXPECT_FALSE(release.held);
}

TEST_F(UiPointerTest, ReleaseOutsideEndsThePressWithoutAClickAndPressesOutsideAreNotOurs)
{
    Frame({150.0f, 120.0f}, false);
    Frame({150.0f, 120.0f}, true);
    // Leaving the button while held does not end the press; the release out here is still reported
    // to it, only without a click.
    Frame({400.0f, 400.0f}, true);
    const PointerEvents release = Frame({400.0f, 400.0f}, false);
    EXPECT_TRUE(release.released);
    EXPECT_FALSE(release.clicked);

    const PointerEvents outside = Frame({400.0f, 400.0f}, true);
    EXPECT_FALSE(outside.pressed);
    EXPECT_FALSE(outside.held);
    EXPECT_FALSE(Frame({150.0f, 120.0f}, true).pressed) << "a press that began outside does not start inside";
}

TEST(UiPointer, NothingHappensWithoutAnOpenFrame)
{
    UiPointer pointer;
    // The rectangle covers any likely pointer position, so the missing frame is what keeps this
    // quiet.
    EXPECT_FALSE(pointer.Update({{0.0f, 0.0f}, {10000.0f, 10000.0f}}).pressed);
}

TEST(DebugOverlay, LinesLastOneFrameAndStayBounded)
{
    Scene scene;
    DebugOverlay& overlay = DebugOverlay::Of(scene);
    EXPECT_EQ(&DebugOverlay::Of(scene), &overlay);
    overlay.AddLine("Ability: Climb");
    overlay.AddValue("HangWeight", 0.756f);
    ASSERT_EQ(overlay.Lines().size(), 2u);
    EXPECT_EQ(overlay.Lines()[1], "HangWeight 0.76");
    // Adds twice the limit, so the size check fails if lines beyond MaxLines are kept.
    for (size_t index = 0; index < DebugOverlay::MaxLines * 2; ++index)
    {
        overlay.AddLine("spam");
    }
    EXPECT_EQ(overlay.Lines().size(), DebugOverlay::MaxLines);
    // A tick clears the lines but keeps the overlay, so the reference taken above stays usable.
    scene.Tick(1.0f / 60.0f);
    EXPECT_TRUE(overlay.Lines().empty());
}

} // namespace
} // namespace hh
