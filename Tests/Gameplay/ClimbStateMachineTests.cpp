#include "Engine/Animation/AnimationAssetLoader.h"
#include "Tests/Gameplay/ClimbScene.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace hh;

namespace
{

using Journal = std::vector<std::string>;

/// A state that writes every call it gets into a journal; it can switch on from its EnterState.
class RecordingState : public ClimbStateBase
{
public:
    RecordingState(std::string name, Journal& journal) : _name(std::move(name)), _journal(journal) {}

    std::function<void(ClimbStateContext&)> onEnter;

    void Idle(ClimbStateContext&) override { Note("Idle"); }
    void ClimbUp(ClimbStateContext&) override { Note("ClimbUp"); }
    void Drop(ClimbStateContext&) override { Note("Drop"); }
    void Jump(ClimbStateContext&) override { Note("Jump"); }
    void CornerOut(ClimbStateContext&) override { Note("CornerOut"); }
    void CornerIn(ClimbStateContext&) override { Note("CornerIn"); }
    void EnterState(ClimbStateContext& context) override
    {
        Note("enter");
        if (onEnter)
        {
            onEnter(context);
        }
    }
    void ExitState(ClimbStateContext&) override { Note("exit"); }

private:
    void Note(const std::string& call) { _journal.push_back(call + " " + _name); }

    std::string _name;
    Journal& _journal;
};

TEST(ClimbStateMachineTests, SetStateExitsTheCurrentStateThenEntersTheNewOneEvenWhenItIsTheSame)
{
    ClimbStateContext context;
    Journal journal;
    RecordingState a("a", journal);
    RecordingState b("b", journal);

    context.SetState(a);
    context.SetState(b);
    context.SetState(b);
    EXPECT_EQ(journal, (Journal{"enter a", "exit a", "enter b", "exit b", "enter b"}));
    EXPECT_EQ(context.CurrentClimbState, &b);

    // Writing the current state runs neither exit nor enter.
    journal.clear();
    context.CurrentClimbState = &a;
    EXPECT_TRUE(journal.empty());
}

TEST(ClimbStateMachineTests, ASwitchFromInsideEnterStateCompletesWithinTheOuterSwitch)
{
    ClimbStateContext context;
    Journal journal;
    RecordingState start("start", journal);
    RecordingState refusing("refusing", journal);
    RecordingState fallback("fallback", journal);
    refusing.onEnter = [&](ClimbStateContext& ctx) { ctx.SetState(fallback); };

    context.SetState(start);
    journal.clear();
    context.SetState(refusing);
    EXPECT_EQ(journal, (Journal{"exit start", "enter refusing", "exit refusing", "enter fallback"}));
    EXPECT_EQ(context.CurrentClimbState, &fallback);
}

TEST(ClimbStateMachineTests, TheBaseStateIgnoresEveryRequest)
{
    struct Bare : ClimbStateBase
    {
        void EnterState(ClimbStateContext&) override {}
        void ExitState(ClimbStateContext&) override {}
    };
    ClimbStateContext context;
    Bare bare;
    context.SetState(bare);
    bare.Idle(context);
    bare.ClimbUp(context);
    bare.Drop(context);
    bare.Jump(context);
    bare.CornerOut(context);
    bare.CornerIn(context);
    EXPECT_EQ(context.CurrentClimbState, &bare);
}

/// A character object with the character's animation asset playing "Grounded", and a context that
/// knows it, for the idle state on its own.
struct IdleStateScene
{
    hh::Scene scene;
    hh::GameObject& character = scene.CreateObject("Player");
    hh::AnimationController& animator = character.AddComponent<hh::AnimationController>();
    ClimbStateContext context;

    IdleStateScene()
    {
        animator.SetAsset(hh::AnimationAssetLoader::LoadShared(std::string(HANDHOLD_SOURCE_DIR) +
                                                               "/Assets/Animation/Character.json")
                              .asset);
        context.animator = &animator;
        context.transform = &character.Node();
        // The cases step the clock by whole stretches of time in one frame, beyond its usual clamp.
        scene.Clock().SetMaximumDeltaTime(1.0f);
        scene.Tick(1.0f);
    }
};

TEST(ClimbStateMachineTests, TheIdleStateRestartsItsAnimationOnlyWhenItWasLeftMoreThanATenthOfASecondAgo)
{
    struct Case
    {
        float awaySeconds;
        bool crossFades;
    };
    for (const Case& c : {Case{0.05f, false}, Case{0.2f, true}})
    {
        SCOPED_TRACE(c.awaySeconds);
        IdleStateScene world;
        world.context.Idle.ExitState(world.context);
        world.scene.Tick(c.awaySeconds);
        world.context.Idle.EnterState(world.context);
        ASSERT_EQ(world.animator.IsInTransition(0), c.crossFades);
        if (!c.crossFades)
        {
            continue;
        }
        EXPECT_TRUE(world.animator.GetNextStateInfo(0).IsName("Climb.Brace Idle"));
        world.scene.Tick(0.14f);
        EXPECT_TRUE(world.animator.IsInTransition(0));
        world.scene.Tick(0.02f);
        EXPECT_FALSE(world.animator.IsInTransition(0));
        EXPECT_TRUE(world.animator.GetCurrentStateInfo(0).IsName("Climb.Brace Idle"));
    }
}

/// A character hanging braced from a wall 3 m high and 2 m deep, with room to climb up.
struct HangingScene : ClimbScene
{
    static constexpr float Top = 3.0f;
    static constexpr float Face = 1.0f;

    Journal journal;
    RecordingState recorder{"recorder", journal};

    HangingScene()
    {
        AddGround();
        AddWall("Wall", 0.0f, Face, Top, 6.0f);
        AddClimber({{0.0f, 0.05f, Face - 0.5f}});
        Run(0.5f);
        Hold({0.0f, 0.0f}, true);
        RunUntil([this] { return IsClimbing(); }, 1.0f);
        Hold({0.0f, 0.0f});
        Run(1.0f);
    }

    /// The requests the recorder got in the last frame, apart from the two sent every hanging frame.
    Journal InputRequests() const
    {
        Journal requests;
        for (const std::string& entry : journal)
        {
            if (entry != "Idle recorder" && entry != "CornerIn recorder")
            {
                requests.push_back(entry);
            }
        }
        return requests;
    }
};

TEST(ClimbStateMachineTests, TheIdleRowSwitchesToTheStateOfEachMoveRequest)
{
    {
        HangingScene world;
        ASSERT_TRUE(world.IsHanging());
        ClimbStateContext& context = world.climb->_context;
        context.Idle.Idle(context);
        EXPECT_EQ(world.State(), &context.Idle);
        context.Idle.ClimbUp(context);
        EXPECT_EQ(world.State(), &context.ClimbUp);
    }
    {
        // Braced with nothing below, a drop lets go of the ledge: the drop state stays current.
        HangingScene world;
        ClimbStateContext& context = world.climb->_context;
        context.Idle.Drop(context);
        EXPECT_EQ(world.State(), &context.ClimbDrop);
    }
    {
        // No inside corner here: the corner state hands straight back to idle.
        HangingScene world;
        ClimbStateContext& context = world.climb->_context;
        context.Idle.CornerIn(context);
        EXPECT_EQ(world.State(), &context.Idle);
    }
}

TEST(ClimbStateMachineTests, TheClimbUpRowOnlyLeavesForIdleWhenTheClimbWasRefused)
{
    HangingScene world;
    ClimbStateContext& context = world.climb->_context;
    context.Idle.ClimbUp(context);
    ASSERT_TRUE(context.ClimbUp.HasClimb());
    for (const auto& request : {&ClimbStateBase::Idle, &ClimbStateBase::ClimbUp, &ClimbStateBase::Drop,
                                &ClimbStateBase::Jump, &ClimbStateBase::CornerOut, &ClimbStateBase::CornerIn})
    {
        (context.ClimbUp.*request)(context);
        EXPECT_EQ(world.State(), &context.ClimbUp);
    }

    // Left without a climb (its exit clears it), the state gives way to idle on the next Idle request.
    context.ClimbUp.ExitState(context);
    context.CurrentClimbState = &context.ClimbUp;
    context.ClimbUp.Jump(context);
    EXPECT_EQ(world.State(), &context.ClimbUp);
    context.ClimbUp.Idle(context);
    EXPECT_EQ(world.State(), &context.Idle);
}

TEST(ClimbStateMachineTests, JumpAndDropTurnIntoRequestsByTheStickOfThePreviousFrame)
{
    struct Case
    {
        const char* name;
        hh::Vec2 stick;
        bool jump;
        bool drop;
        Journal expected;
    };
    // The stick is read as a camera-relative direction, normalised: (0.9, 0.3) is (0.95, 0.32) locally.
    const Case cases[] = {
        {"centred", {0.0f, 0.0f}, true, false, {"ClimbUp recorder"}},
        {"forward and aside", {0.3f, 0.6f}, true, false, {"ClimbUp recorder", "Jump recorder"}},
        {"mostly aside", {0.9f, 0.3f}, true, false, {"Jump recorder"}},
        {"a little forward", {0.0f, 0.2f}, true, false, {"ClimbUp recorder", "Jump recorder"}},
        {"drop", {0.0f, 0.0f}, false, true, {"Drop recorder"}},
        {"both buttons", {0.0f, 0.0f}, true, true, {"ClimbUp recorder", "Drop recorder"}},
        {"no button", {0.3f, 0.6f}, false, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HangingScene world;
        world.climb->_context.CurrentClimbState = &world.recorder;
        world.Hold(c.stick);
        world.Step();
        world.Hold(c.stick, c.jump);
        world.HoldDrop(c.drop);
        world.journal.clear();
        world.Step();
        EXPECT_EQ(world.InputRequests(), c.expected);
    }
}

TEST(ClimbStateMachineTests, EveryHangingFrameAsksForIdleThenForAnInsideCorner)
{
    HangingScene world;
    world.climb->_context.CurrentClimbState = &world.recorder;
    world.Step();
    EXPECT_EQ(world.journal, (Journal{"Idle recorder", "CornerIn recorder"}));
}

TEST(ClimbStateMachineTests, PushingTowardsTheEndOfTheEdgeAsksForAnOutsideCornerOnThatSide)
{
    ClimbScene world;
    world.AddGround();
    // A ledge starting 0.1 m right of the character: the grab, taken where the 36 degree sweep meets the
    // face (0.2 m right of the hands), leaves its end 0.1 m left of the hands.
    world.AddLedgeBlock("Short", 1.9f, 1.0f, 3.0f, 3.0f, 0.3f, 3.0f);
    world.AddClimber({{0.3f, 0.05f, 0.5f}});
    world.Run(0.5f);
    world.Hold({0.0f, 0.0f}, true);
    ASSERT_TRUE(world.RunUntil([&] { return world.IsClimbing(); }, 1.0f));
    world.Hold({0.0f, 0.0f});
    world.Run(1.0f);

    Journal journal;
    RecordingState recorder("recorder", journal);
    world.climb->_context.CurrentClimbState = &recorder;
    world.climb->_context.CornerOut.cornerSide = CornerSide::Right;
    world.Hold({-1.0f, 0.0f});
    world.Step();
    world.Step();
    EXPECT_NE(std::find(journal.begin(), journal.end(), "CornerOut recorder"), journal.end());
    EXPECT_EQ(world.climb->_context.CornerOut.cornerSide, CornerSide::Left);

    // Pushing the other way asks for nothing (once the stick's new value has been read).
    world.Hold({1.0f, 0.0f});
    world.Step();
    journal.clear();
    world.Step();
    EXPECT_EQ(std::find(journal.begin(), journal.end(), "CornerOut recorder"), journal.end());
}

} // namespace
