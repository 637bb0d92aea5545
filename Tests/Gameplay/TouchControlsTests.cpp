/*
 * Drives the on-screen stick, look zone and buttons with scripted fingers and checks what their
 * output events report. A test hands Step the touches of one frame; HeldTouches gives them to the
 * input system when it polls, the scene tick lets the controls react, and their events arrive at
 * one OutputLog. TakeLog then hands back the entries in order and empties the log, so the tests
 * check both the values and how many were raised. Touch positions are written in UI pixels with y
 * down and flipped on the way in, which is why reported vectors have y up.
 */
#include "Assets/Scripts/Inputs/VirtualInputs/UIVirtualButton.h"
#include "Assets/Scripts/Inputs/VirtualInputs/UIVirtualJoystick.h"
#include "Assets/Scripts/Inputs/VirtualInputs/UIVirtualTouchZone.h"
#include "Engine/Input/InputSource.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/UiTouchInput.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace hh;

namespace
{

constexpr float Frame = 1.0f / 60.0f;
/// The headless screen is 1280 x 720; touches count from its bottom left, rectangles from its top left.
constexpr float ScreenHeight = 720.0f;

/// Fingers held by the test: every frame the input system reads exactly these touches.
class HeldTouches : public hh::InputSource
{
public:
    // Stays as it is until the next Step replaces it, so a finger left out of a Step is gone from
    // that frame on, without an Ended or Cancelled phase.
    std::vector<hh::Touch> touches;

    void Poll(hh::Scene&, hh::ActionState&, std::vector<hh::Touch>& out) override { out = touches; }
    hh::InputDevice LastUsedDevice() const override { return hh::InputDevice::Touch; }
};

/// Every value a control's output event raised, in order.
class OutputLog : public hh::Component
{
public:
    struct Entry
    {
        std::string operation;
        hh::Vec2 vector;
        int integer = 0;
    };
    std::vector<Entry> entries;

    // Copies the name, since a string_view does not own its characters, and stores both payloads
    // whichever one the event carries. The test picks the field that suits the operation.
    bool ReceiveMessage(std::string_view operation, const hh::Message& message) override
    {
        entries.push_back({std::string(operation), message.vectorValue, message.intValue});
        return true;
    }
};

// Turns a UI position into a touch by flipping y: UI y 300 becomes 720 - 300 = 420. The third
// field stays zero, so any movement a control reports has to come from the change of position
// between frames.
hh::Touch Finger(long long id, hh::Vec2 uiPosition, hh::TouchPhase phase)
{
    return {id, {uiPosition.x, ScreenHeight - uiPosition.y}, hh::Vec2::Zero(), phase};
}

/// A rectangle of the given size centred at a point of the screen (UI pixels, y down).
hh::UiRectTransform CentredAt(hh::Vec2 centre, hh::Vec2 size)
{
    // The anchor is the screen's top left and the pivot is the middle of the rectangle, so the
    // position given is that of its centre.
    return hh::UiRectTransform::At({0.0f, 0.0f}, {0.5f, 0.5f}, centre, size);
}

// Holds the scene with a scripted input source and a log object. Both pointers refer to objects
// handed to or created by the scene and must not be used after it is gone.
struct ControlsScene
{
    hh::Scene scene;
    HeldTouches* fingers = nullptr;
    OutputLog* log = nullptr;

    ControlsScene()
    {
        auto& input = scene.AddSystem<hh::InputSystem>();
        // The cast back to HeldTouches relies on AddSource returning the very object it was given.
        fingers = static_cast<HeldTouches*>(&input.AddSource(std::make_unique<HeldTouches>()));
        log = &scene.CreateObject("Log").AddComponent<OutputLog>();
    }

    // The operation name is the only thing that tells controls apart in the log, so a test with
    // several events gives each its own name.
    void Wire(hh::LevelEvent& event, const char* operation)
    {
        event.AddListener(log->GetGameObject(), operation);
    }

    /// One frame with these fingers down.
    void Step(std::vector<hh::Touch> touches)
    {
        // The list must be in place before the tick, because the sources are read during it.
        fingers->touches = std::move(touches);
        scene.Tick(Frame);
    }

    std::vector<OutputLog::Entry> TakeLog()
    {
        std::vector<OutputLog::Entry> taken;
        // Swapping leaves the log empty, so a later call returns only what was raised after this
        // one.
        taken.swap(log->entries);
        return taken;
    }
};

constexpr hh::Vec2 StickCentre{300.0f, 400.0f};

// The container is 200 px square and the handle is centred in it at (100, 100), in the container's
// own coordinates. Presses up to 100 px to either side of StickCentre land on the stick.
UIVirtualJoystick& AddStick(ControlsScene& world)
{
    auto& stick = world.scene.CreateObject("Stick").AddComponent<UIVirtualJoystick>();
    stick.containerRect = CentredAt(StickCentre, {200.0f, 200.0f});
    stick.handleRect = std::make_unique<hh::UiRectTransform>(CentredAt({100.0f, 100.0f}, {80.0f, 80.0f}));
    world.Wire(stick.joystickOutputEvent, "Move");
    return stick;
}

struct StickCase
{
    /// Where the finger is, from the stick's centre with y up (a stick's local point).
    hh::Vec2 local;
    bool invertX = false;
    float multiplier = 1.0f;
    hh::Vec2 output;
    /// Handle's anchored position on the screen (y down).
    hh::Vec2 handle;
};

TEST(TouchControls, TheStickReportsItsDeflectionClampedToOneAndMovesItsHandle)
{
    // In these rows 80 px is full deflection and the handle travels 50 px at most. A finger 40 px
    // to the right gives 40 / 80 = 0.5 and a handle at 25. One at (100, 100) is beyond the reach,
    // so it is cut to length one, 0.70711 on each axis, and the handle goes to 50 * 0.70711 =
    // 35.355, negative in y because the screen counts down. The last row reports 0.5 * -1 * 2 =
    // -1.
    const StickCase cases[] = {
        {{40.0f, 0.0f}, false, 1.0f, {0.5f, 0.0f}, {25.0f, 0.0f}},
        {{100.0f, 100.0f}, false, 1.0f, {0.70711f, 0.70711f}, {35.355f, -35.355f}},
        {{0.0f, -20.0f}, false, 1.0f, {0.0f, -0.25f}, {0.0f, 12.5f}},
        // Inversion and the multiplier change what is reported, never where the handle goes.
        {{40.0f, 0.0f}, true, 2.0f, {-1.0f, 0.0f}, {25.0f, 0.0f}},
    };
    for (const StickCase& test : cases)
    {
        // A new scene for each row keeps a finger or log entry of one case out of the next.
        ControlsScene world;
        UIVirtualJoystick& stick = AddStick(world);
        stick.invertXOutputValue = test.invertX;
        stick.magnitudeMultiplier = test.multiplier;
        // The local point has y up and the screen y down, hence the minus: a local y of -20 is UI
        // y 400 + 20 = 420.
        const hh::Vec2 point(StickCentre.x + test.local.x, StickCentre.y - test.local.y);

        world.Step({Finger(3, StickCentre, hh::TouchPhase::Began)});
        world.Step({Finger(3, point, hh::TouchPhase::Moved)});

        const auto log = world.TakeLog();
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0].vector, hh::Vec2::Zero()) << "a press at the centre is no deflection";
        EXPECT_NEAR(log[1].vector.x, test.output.x, 1e-4f) << test.local.x << ", " << test.local.y;
        EXPECT_NEAR(log[1].vector.y, test.output.y, 1e-4f) << test.local.x << ", " << test.local.y;
        EXPECT_NEAR(stick.HandlePosition().x, test.handle.x, 1e-3f);
        EXPECT_NEAR(stick.HandlePosition().y, test.handle.y, 1e-3f);
    }
}

TEST(TouchControls, OnAPhoneInPortraitTheLayoutShrinksToTheShortSideAndTheStickReadsTheSame)
{
    ControlsScene world;
    const hh::Vec2 portrait{390.0f, 844.0f};
    hh::UiTouchInput::Of(world.scene).SetHeadlessScreenSize(portrait);
    AddStick(world);
    const float scale = portrait.x / hh::UiTouchInput::LayoutShortSide;
    // Flips y against the portrait height. Finger would use 720 and put each touch 844 - 720 = 124
    // px away from where it is meant to be.
    const auto at = [&](hh::Vec2 uiPosition, long long id, hh::TouchPhase phase) {
        return hh::Touch{id, {uiPosition.x, portrait.y - uiPosition.y}, hh::Vec2::Zero(), phase};
    };

    // Where the stick sits on a 720-pixel-high screen is off the shrunk stick.
    world.Step({at(StickCentre, 1, hh::TouchPhase::Began)});
    // This finger passes over no stick when it comes down, so its movement must not be reported
    // either.
    world.Step({at(StickCentre + hh::Vec2(40.0f, 0.0f), 1, hh::TouchPhase::Moved)});
    EXPECT_TRUE(world.TakeLog().empty());
    // An empty frame takes finger 1 away before the shrunk stick is pressed.
    world.Step({});

    EXPECT_NEAR(hh::UiTouchInput::Of(world.scene).LayoutScale(), scale, 1e-5f);
    // The layout shrinks towards the top left corner, so the centre scales like any other length.
    // The 40 px offset below is scaled too, which is why the deflection is still 0.5.
    const hh::Vec2 centre = StickCentre * scale;
    world.Step({at(centre, 2, hh::TouchPhase::Began)});
    world.Step({at(centre + hh::Vec2(40.0f * scale, 0.0f), 2, hh::TouchPhase::Moved)});
    const auto log = world.TakeLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NEAR(log[1].vector.x, 0.5f, 1e-4f);
    EXPECT_NEAR(log[1].vector.y, 0.0f, 1e-4f);
}

TEST(TouchControls, ReleasingTheStickReportsZeroOnceAndCentresTheHandleWhereverTheFingerWent)
{
    ControlsScene world;
    UIVirtualJoystick& stick = AddStick(world);
    // The finger wanders far outside the stick before it lifts: it still owns the stick.
    world.Step({Finger(0, StickCentre, hh::TouchPhase::Began)});
    world.Step({Finger(0, {StickCentre.x + 500.0f, StickCentre.y}, hh::TouchPhase::Moved)});
    // The lift happens 500 px away from the centre, yet the value reported has to be zero and not
    // the last deflection.
    world.Step({Finger(0, {StickCentre.x + 500.0f, StickCentre.y}, hh::TouchPhase::Ended)});
    // Two idle frames follow so that a zero repeated every frame would show up as extra entries.
    // The three expected are the press, the clamped move and the release.
    world.Step({});
    world.Step({});

    const auto log = world.TakeLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].vector, hh::Vec2(1.0f, 0.0f));
    EXPECT_EQ(log[2].vector, hh::Vec2::Zero());
    EXPECT_EQ(stick.HandlePosition(), hh::Vec2::Zero());
}

TEST(TouchControls, AFingerThatComesDownOutsideTheStickDoesNotMoveIt)
{
    ControlsScene world;
    AddStick(world);
    // 150 px from the centre is outside the container, whose half width is 100. Sliding onto the
    // centre afterwards must not let the finger take the stick, since only the press decides that.
    world.Step({Finger(0, {StickCentre.x + 150.0f, StickCentre.y}, hh::TouchPhase::Began)});
    world.Step({Finger(0, StickCentre, hh::TouchPhase::Moved)});
    EXPECT_TRUE(world.TakeLog().empty());
}

// Adds a look zone reaching from x 640 to 1280 over the full height, with its output logged as
// "Look".
struct ZoneScene : ControlsScene
{
    UIVirtualTouchZone* zone = nullptr;

    ZoneScene()
    {
        zone = &scene.CreateObject("Zone").AddComponent<UIVirtualTouchZone>();
        // The right half of the screen.
        zone->containerRect = {{0.5f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f}};
        Wire(zone->touchZoneOutputEvent, "Look");
    }
};

TEST(TouchControls, TheLookZoneReportsTheMovementOfTheLowestIndexedFingerInsideIt)
{
    ZoneScene world;
    // Finger 7 came down first, so it has the lower index although its id is higher.
    world.Step({Finger(7, {900.0f, 300.0f}, hh::TouchPhase::Began),
                Finger(2, {1000.0f, 300.0f}, hh::TouchPhase::Began)});
    // Finger 7 goes from screen y 420 to 430 and 10 px to the right, which gives (10, 10). The
    // much larger move of finger 2 must not be mixed in.
    world.Step({Finger(7, {910.0f, 290.0f}, hh::TouchPhase::Moved),
                Finger(2, {1100.0f, 400.0f}, hh::TouchPhase::Moved)});
    // Finger 7 still has the lower index while it rests, so the zone reports its zero and does not
    // switch to finger 2, which moves another 50 px.
    world.Step({Finger(7, {910.0f, 290.0f}, hh::TouchPhase::Stationary),
                Finger(2, {1150.0f, 400.0f}, hh::TouchPhase::Moved)});

    const auto log = world.TakeLog();
    ASSERT_EQ(log.size(), 2u) << "the press itself reports nothing";
    EXPECT_EQ(log[0].vector, hh::Vec2(10.0f, 10.0f)) << "screen y grows up: moving up the screen looks up";
    EXPECT_EQ(log[1].vector, hh::Vec2::Zero()) << "a finger that stands still looks nowhere";
}

TEST(TouchControls, ALookDeltaHoldsForItsFrameOnlyWhenTheFingerLeavesIsCancelledOrVanishes)
{
    struct Case
    {
        const char* name;
        std::vector<hh::Touch> after;
    };
    // Three ways to lose the finger: x 500 is left of the zone's edge at 640, the cancelled touch
    // is still inside the zone, and in the last row the touch is missing without any closing
    // phase.
    const Case cases[] = {
        {"slides out", {Finger(0, {500.0f, 320.0f}, hh::TouchPhase::Moved)}},
        {"is cancelled", {Finger(0, {690.0f, 320.0f}, hh::TouchPhase::Cancelled)}},
        {"vanishes", {}},
    };
    for (const Case& testCase : cases)
    {
        ZoneScene world;
        world.zone->invertYOutputValue = true;
        world.Step({Finger(0, {700.0f, 300.0f}, hh::TouchPhase::Began)});
        // The finger moves 20 px left and 20 px down, (-20, -20) with y up; the inverted y makes
        // it (-20, 20).
        world.Step({Finger(0, {680.0f, 320.0f}, hh::TouchPhase::Moved)});
        world.Step(testCase.after);
        // Idle frames after the loss must add nothing, so the log ends with a single zero.
        world.Step({});
        world.Step({});

        const auto log = world.TakeLog();
        ASSERT_EQ(log.size(), 2u) << testCase.name;
        EXPECT_EQ(log[0].vector, hh::Vec2(-20.0f, 20.0f)) << testCase.name;
        EXPECT_EQ(log[1].vector, hh::Vec2::Zero()) << "the finger " << testCase.name << ": one zero, once";
    }
}

TEST(TouchControls, ALookZoneSwitchedOffMidSwipeStopsTheLook)
{
    ZoneScene world;
    world.Step({Finger(0, {700.0f, 300.0f}, hh::TouchPhase::Began)});
    world.Step({Finger(0, {720.0f, 300.0f}, hh::TouchPhase::Moved)});
    // Switching the object off has to bring the look back to zero. The finger moves another 20 px
    // in the next frame, and that movement must not be reported.
    world.zone->GetGameObject().SetActive(false);
    world.Step({Finger(0, {740.0f, 300.0f}, hh::TouchPhase::Moved)});

    const auto log = world.TakeLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].vector, hh::Vec2::Zero());
}

TEST(TouchControls, AFingerOnAButtonOverTheLookZoneIsTheButtonsAlone)
{
    ZoneScene world;
    auto& jump = world.scene.CreateObject("Jump").AddComponent<UIVirtualButton>();
    // The button covers x 1090 to 1210 and y 540 to 660, entirely within the look zone.
    jump.containerRect = CentredAt({1150.0f, 600.0f}, {120.0f, 120.0f});
    world.Wire(jump.buttonStateOutputEvent, "Jump");
    // The jump finger comes down first and would otherwise be the zone's lowest index.
    world.Step({Finger(1, {1150.0f, 600.0f}, hh::TouchPhase::Began)});
    world.Step({Finger(1, {1150.0f, 600.0f}, hh::TouchPhase::Stationary),
                Finger(2, {900.0f, 300.0f}, hh::TouchPhase::Began)});
    // The jump finger moves 10 px but stays on the button, so no look may come from it. Only the
    // 30 px of finger 2 are reported, although its index is the higher one.
    world.Step({Finger(1, {1160.0f, 600.0f}, hh::TouchPhase::Moved),
                Finger(2, {930.0f, 300.0f}, hh::TouchPhase::Moved)});

    const auto log = world.TakeLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].operation, "Jump");
    EXPECT_EQ(log[0].integer, 1);
    EXPECT_EQ(log[1].operation, "Look");
    EXPECT_EQ(log[1].vector, hh::Vec2(30.0f, 0.0f));
}

struct ButtonCase
{
    const char* name;
    /// Where the finger is lifted (UI pixels); the button is 120 px wide, centred at (600, 400).
    hh::Vec2 liftAt;
    hh::TouchPhase lift;
    bool clicks;
};

TEST(TouchControls, AButtonSaysTrueOnPressFalseOnReleaseAndClicksOnlyIfReleasedOnIt)
{
    // The button's right edge is at x 660, so a lift at 610 is on it and one at 800 is off it. The
    // cancelled touch is on the button as well, which shows that the phase counts and not just the
    // place.
    const ButtonCase cases[] = {
        {"lifted on the button", {610.0f, 400.0f}, hh::TouchPhase::Ended, true},
        {"slid off and lifted", {800.0f, 400.0f}, hh::TouchPhase::Ended, false},
        {"taken away by the system", {610.0f, 400.0f}, hh::TouchPhase::Cancelled, false},
    };
    for (const ButtonCase& test : cases)
    {
        ControlsScene world;
        auto& button = world.scene.CreateObject("Button").AddComponent<UIVirtualButton>();
        button.containerRect = CentredAt({600.0f, 400.0f}, {120.0f, 120.0f});
        world.Wire(button.buttonStateOutputEvent, "State");
        world.Wire(button.buttonClickOutputEvent, "Click");

        world.Step({Finger(0, {600.0f, 400.0f}, hh::TouchPhase::Began)});
        // Holding still must not raise the pressed state a second time.
        world.Step({Finger(0, {600.0f, 400.0f}, hh::TouchPhase::Stationary)});
        world.Step({Finger(0, test.liftAt, hh::TouchPhase::Moved)});
        world.Step({Finger(0, test.liftAt, test.lift)});
        world.Step({});

        std::string heard;
        for (const OutputLog::Entry& entry : world.TakeLog())
        {
            // Joining the entries into one string checks their order and number in a single
            // comparison: a click has to come after the false of the release.
            heard += entry.operation == "State" ? (entry.integer != 0 ? "true " : "false ") : "click ";
        }
        EXPECT_EQ(heard, test.clicks ? "true false click " : "true false ") << test.name;
    }
}

TEST(TouchControls, HiddenControlsLeaveTheDesktopMouseAlone)
{
    ControlsScene world;
    AddStick(world);
    // The same press and 40 px drag that move the stick for a finger must do nothing while the
    // mouse is only a mouse, and must not make the controls appear.
    world.Step({Finger(hh::Touch::MouseFingerId, StickCentre, hh::TouchPhase::Began)});
    world.Step(
        {Finger(hh::Touch::MouseFingerId, {StickCentre.x + 40.0f, StickCentre.y}, hh::TouchPhase::Moved)});
    EXPECT_TRUE(world.TakeLog().empty());
    EXPECT_FALSE(hh::UiTouchInput::Of(world.scene).ControlsShown());

    // Asked for (--touch), the mouse is a finger.
    hh::UiTouchInput::Of(world.scene).SetMouseActsAsFinger(true);
    // A new press is needed here, as the stick took no hold of the earlier one. It logs a zero
    // first, and the drag then gives 40 / 80 = 0.5.
    world.Step({Finger(hh::Touch::MouseFingerId, StickCentre, hh::TouchPhase::Began)});
    world.Step(
        {Finger(hh::Touch::MouseFingerId, {StickCentre.x + 40.0f, StickCentre.y}, hh::TouchPhase::Moved)});
    const auto log = world.TakeLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].vector, hh::Vec2(0.5f, 0.0f));
}

} // namespace
