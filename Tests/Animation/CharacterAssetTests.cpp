/*
 * Plays the loaded character asset through a real AnimationController and checks what the climbing
 * and moving code relies on: states, exits, hand and foot positions, root motion and animation
 * events. Each fixture inherits the asset loading and RunUntil from CharacterAssetTest, and a test
 * builds its own AnimatedCharacter, so parameters and poses do not leak between cases. The usual
 * order is to place the character, set the blend parameters, Play a state, tick the scene, then
 * read the node or the controller. The expected numbers belong together: changing hangOffset or a
 * clip's travel moves several tests at once.
 */
#include "Engine/Animation/AnimationController.h"
#include "Tests/Animation/AnimationFixture.h"
#include "Tests/Core/Near.h"
#include "Tests/Support/CaseNames.h"

#include <gtest/gtest.h>
#include <string>

using namespace hh;
using namespace hh::test;

namespace
{

class CharacterAssetTest : public testing::Test
{
protected:
    // GoogleTest runs this once per suite, and the derived fixtures inherit it, so each suite
    // loads the asset into the shared pointer and drops it again at its end.
    static void SetUpTestSuite() { asset = LoadCharacterAsset(); }
    static void TearDownTestSuite() { asset.reset(); }

    /// Runs frames until the current state of layer 0 has reached the normalised time (at most 10 s).
    static void RunUntil(AnimatedCharacter& character, float normalizedTime)
    {
        for (int frame = 0; frame < 600; ++frame)
        {
            // The test comes before the tick, so a state already at the wanted time costs no
            // frame. The state is looked up afresh each frame: after a hand-over, the time of the
            // new state is what counts.
            if (character.controller.GetCurrentStateInfo(0).normalizedTime >= normalizedTime)
            {
                return;
            }
            character.scene.Tick(1.0f / 60.0f);
        }
        // This failure is not fatal, so the caller goes on and its own checks may fail as well.
        ADD_FAILURE() << "the state never reached " << normalizedTime;
    }

    // Averaging the two hands leaves one point to compare with the grab point, whatever the
    // spacing of the hands along the edge.
    static Vec3 HandsMidpoint(const AnimationController& controller)
    {
        return (controller.GetIKPosition(IKGoal::LeftHand) + controller.GetIKPosition(IKGoal::RightHand)) *
               0.5f;
    }

    inline static std::shared_ptr<const AnimationAsset> asset;
};

TEST_F(CharacterAssetTest, HoldsEveryStateAndParameterTheGameAsksFor)
{
    // Fatal, because the asset is dereferenced further down.
    ASSERT_NE(asset, nullptr);
    AnimatedCharacter character(asset);
    const AnimationController& controller = character.controller;
    for (const char* state : {"Grounded",
                              "Strafe",
                              "Crouch",
                              "Stand to Crawl",
                              "Crawl",
                              "Crawl to Stand",
                              "Roll",
                              "Vault",
                              "Short Climb",
                              "Wall Run",
                              "Push Blend",
                              "Air.Jump",
                              "Air.Falling",
                              "Air.Hard Land",
                              "Ladder",
                              "Pipe",
                              "Climb.Start Climb",
                              "Climb.Brace Idle",
                              "Climb.Climb up",
                              "Climb.Hang Climb up",
                              "Hang Climb Up - End",
                              "Climb.Hop Right",
                              "Climb.Hop Left",
                              "Climb.Hop Up",
                              "Climb.Hop Drop",
                              "Climb.Hop Side",
                              "Climb.Jump From Wall",
                              "Climb.Right Corner Out",
                              "Climb.Left Corner Out",
                              "Climb.Braced Drop",
                              "Climb.Drop to Ledge Bellow"})
    {
        EXPECT_TRUE(controller.HasState(0, AnimationController::StringToHash(state))) << state;
    }
    for (const char* parameter : {"Speed", "Motion Speed", "Horizontal", "Vertical", "HangWeight",
                                  "HandHorOffset", "LeftHand", "RightHand", "FootIK", "Mirror"})
    {
        EXPECT_TRUE(controller.HasParameter(AnimationController::StringToHash(parameter))) << parameter;
    }
    // These parameters must be written by the clips, not by the game. The hanging test below
    // depends on it: it sets HangWeight alone and then reads LeftHand and FootIK.
    for (const char* clipDriven : {"LeftHand", "RightHand", "FootIK", "HandHorOffset"})
    {
        EXPECT_TRUE(asset->parameters[static_cast<size_t>(asset->FindParameter(clipDriven))].curveDriven)
            << clipDriven;
    }
    // No Play has been called here, so this pins the state a new character starts in.
    EXPECT_TRUE(controller.GetCurrentStateInfo(0).IsName("Grounded"));
    EXPECT_EQ(controller.LayerCount(), 1);
}

struct WaitCase
{
    const char* state;
    // Normalised time, as a fraction of the state's length: 0.96 is 96 % of the way through.
    float waitedFor;
    // GoogleTest finds this by argument lookup and prints the state's name for a failing row
    // instead of its raw bytes.
    friend void PrintTo(const WaitCase& row, std::ostream* out) { *out << row.state; }
};

class StatesTheGameWaitsOn : public CharacterAssetTest, public testing::WithParamInterface<WaitCase>
{
};

// The abilities wait for these states to reach a normalised time while no transition runs; a state that
// left earlier by its exit transition would keep them waiting for ever.
TEST_P(StatesTheGameWaitsOn, AreStillCurrentAndOutOfTransitionWhenTheWaitEnds)
{
    AnimatedCharacter character(asset);
    character.controller.Play(GetParam().state);
    // For "Climb.Hop Side" this stops on the first frame at or past 0.41. An exit transition that
    // had begun by then fails the next check, and one that had already finished fails the name
    // check.
    RunUntil(character, GetParam().waitedFor);
    EXPECT_FALSE(character.controller.IsInTransition(0));
    EXPECT_TRUE(character.controller.GetCurrentStateInfo(0).IsName(GetParam().state));
}

// GoogleTest allows only letters, digits and underscores in a case name, while the states contain
// spaces, dots and a dash, hence the pass through Identifier. Two rows of the same state would
// clash.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatesTheGameWaitsOn,
    testing::Values(WaitCase{"Air.Hard Land", 0.96f}, WaitCase{"Roll", 0.96f}, WaitCase{"Vault", 0.91f},
                    WaitCase{"Short Climb", 0.96f}, WaitCase{"Wall Run", 0.96f},
                    WaitCase{"Crawl to Stand", 0.86f}, WaitCase{"Climb.Climb up", 0.96f},
                    WaitCase{"Hang Climb Up - End", 0.91f}, WaitCase{"Climb.Braced Drop", 0.91f},
                    WaitCase{"Climb.Jump From Wall", 0.91f}, WaitCase{"Climb.Hop Side", 0.41f},
                    WaitCase{"Climb.Drop to Ledge Bellow", 0.96f}),
    [](const testing::TestParamInfo<WaitCase>& row) { return Identifier(row.param.state); });

// A state that leaves by itself once played, and the state that must be current after it without
// any further call.
struct ExitCase
{
    const char* state;
    const char* next;
    friend void PrintTo(const ExitCase& row, std::ostream* out) { *out << row.state << " -> " << row.next; }
};

class ExitsOfTheCharacter : public CharacterAssetTest, public testing::WithParamInterface<ExitCase>
{
};

TEST_P(ExitsOfTheCharacter, GoOnToTheirEndState)
{
    AnimatedCharacter character(asset);
    character.controller.Play(GetParam().state);
    RunUntil(character, 1.0f);
    // Reaching the end of the state is not enough, since the transition may still be blending.
    // Half a second lets it finish, so that the next state is the current one.
    character.Run(0.5f);
    EXPECT_TRUE(character.controller.GetCurrentStateInfo(0).IsName(GetParam().next));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitsOfTheCharacter,
    testing::Values(ExitCase{"Stand to Crawl", "Crawl"}, ExitCase{"Crawl to Stand", "Grounded"},
                    ExitCase{"Air.Jump", "Air.Falling"}, ExitCase{"Air.Hard Land", "Grounded"},
                    ExitCase{"Climb.Start Climb", "Climb.Brace Idle"}, ExitCase{"Climb.Climb up", "Grounded"},
                    ExitCase{"Climb.Hang Climb up", "Hang Climb Up - End"},
                    ExitCase{"Climb.Hop Left", "Climb.Brace Idle"}, ExitCase{"Roll", "Grounded"},
                    ExitCase{"Climb.Braced Drop", "Air.Falling"}),
    [](const testing::TestParamInfo<ExitCase>& row)
    { return Identifier(row.param.state) + "Into" + Identifier(row.param.next); });

/// A ledge whose wall faces -Z with its top edge at the grab point, and the character hanging from it as
/// the climbing code places it: at grab + outward normal * hangOffset.x + up * hangOffset.y, facing the wall.
/// Where hanging hands rest from the grab point on a wall facing `outward`: on the top, just out from the
/// face, so that they lie on the edge instead of sinking into its corner.
Vec3 RestingGrip(const Vec3& outward)
{
    // For a wall facing -Z this is (0, 0.05, -0.04), so a grab point of (1, 3, 4) puts the hands'
    // midpoint at (1, 3.05, 3.96).
    return Vec3::Up() * 0.05f + outward * 0.04f;
}

// Shared by the hanging, climbing and shimmy tests, so that they start from the same pose. The
// grab point is away from zero on each axis, so a result that ignored the placement would not
// match by chance.
struct HangingSetup
{
    Vec3 grab{1.0f, 3.0f, 4.0f};
    Vec3 outward{0.0f, 0.0f, -1.0f};

    void Place(AnimatedCharacter& character, const AnimationAsset& asset) const
    {
        // hangOffset.x is measured along the outward normal and hangOffset.y along world up; the
        // offset has no sideways part. With the normal at -Z the body stands at z = 4 -
        // hangOffset.x and looks towards +Z.
        character.object.Node().SetPositionAndRotation(grab + outward * asset.hangOffset.x +
                                                           Vec3::Up() * asset.hangOffset.y,
                                                       Quat::LookRotation(-outward));
    }
};

TEST_F(CharacterAssetTest, HangingHandsMeetTheGrabPointBracedAndFree)
{
    // 0 is the braced hang with the feet on the wall, 1 the free hang. The hands must rest in the
    // same place for both, so the blend may not shift them.
    for (const float hangWeight : {0.0f, 1.0f})
    {
        AnimatedCharacter character(asset);
        const HangingSetup ledge;
        ledge.Place(character, *asset);
        character.controller.SetFloat("HangWeight", hangWeight);
        character.controller.Play("Climb.Brace Idle");
        character.Run(0.5f);
        EXPECT_TRUE(Near(HandsMidpoint(character.controller), ledge.grab + RestingGrip(ledge.outward), 0.02f))
            << "HangWeight " << hangWeight;
        EXPECT_NEAR(character.controller.GetFloat("LeftHand"), 1.0f, 1e-5f);
        // The feet are held to the wall only when braced: FootIK is 1 at HangWeight 0 and 0 at
        // HangWeight 1, while LeftHand stays at 1 for both.
        EXPECT_NEAR(character.controller.GetFloat("FootIK"), 1.0f - hangWeight, 1e-5f);
        EXPECT_TRUE(Near(character.object.Node().Position(),
                         ledge.grab + ledge.outward * asset->hangOffset.x + Vec3::Up() * asset->hangOffset.y))
            << "the idle hang does not move";
    }
}

TEST_F(CharacterAssetTest, ClimbUpLiftsTheCharacterFromTheHangOntoTheLedge)
{
    for (const char* climb : {"Climb.Climb up", "Climb.Hang Climb up"})
    {
        AnimatedCharacter character(asset);
        AnimationController& controller = character.controller;
        const HangingSetup ledge;
        ledge.Place(character, *asset);
        // Taken before the climb begins, so that for the free hang the lift adds up the motion of
        // both of its states.
        const Vec3 start = character.object.Node().Position();
        controller.Play(climb);
        // The free climb is split over two states, and the foot lands in the second. The match has
        // to be asked for there, so the first state is played out and 0.15 s more carries the
        // character over.
        if (std::string(climb) == "Climb.Hang Climb up")
        {
            RunUntil(character, 1.0f);
            character.Run(0.15f);
            ASSERT_TRUE(controller.GetCurrentStateInfo(0).IsName("Hang Climb Up - End"));
        }
        // As the climbing code does: the right foot is matched onto the landing spot 0.75 m beyond the edge.
        const Vec3 landing = ledge.grab - ledge.outward * 0.75f;
        // With the grab at (1, 3, 4) the landing is (1, 3, 4.75). Position is matched fully on
        // each axis and rotation not at all, between 0.4 and 0.9 of the state, which is why the
        // run below stops at 0.9.
        controller.MatchTarget(landing, character.object.Node().Rotation(), AvatarTarget::RightFoot,
                               {Vec3::One(), 0.0f}, 0.4f, 0.9f);
        // Without an accepted match, the foot check below would be judging the bare clip.
        ASSERT_TRUE(controller.IsMatchingTarget());
        RunUntil(character, 0.9f);
        EXPECT_TRUE(Near(controller.GetIKPosition(IKGoal::RightFoot), landing, 0.01f)) << climb;
        // The clips carry the body most of the way themselves; the matching only trims.
        const Vec3 lifted = character.object.Node().Position() - start;
        EXPECT_GT(lifted.y, 1.6f) << climb;
        EXPECT_GT(lifted.z, 0.9f) << climb;
    }
}

TEST_F(CharacterAssetTest, DropToTheLedgeBelowEndsInTheHangUnderTheEdge)
{
    // Standing 0.5 m back from an edge at z = 0 (top at y = 0), facing out over it (+Z).
    AnimatedCharacter character(asset);
    character.object.Node().SetPosition({0.0f, 0.0f, -0.5f});
    character.controller.Play("Climb.Drop to Ledge Bellow");
    RunUntil(character, 1.0f);
    // The point on the wall's face lies 0.1 below the top, and the hang is measured from it. The
    // drop's row in RootMotionOfMoves, (0, -2, 0.9), takes the start at z = -0.5 to about (0, -2,
    // 0.4), which agrees with a hang about 0.4 out and 1.9 down.
    const Vec3 edgeFaceHit{0.0f, -0.1f, 0.0f};
    const Vec3 hanging =
        edgeFaceHit + Vec3::Forward() * asset->hangOffset.x + Vec3::Up() * asset->hangOffset.y;
    EXPECT_TRUE(Near(character.object.Node().Position(), hanging, 0.02f));
    // The character began facing +Z, out over the edge, and must end turned round to face the
    // wall.
    EXPECT_TRUE(SameRotation(character.object.Node().Rotation(), Quat::LookRotation(Vec3::Back()), 0.5f));
    EXPECT_TRUE(Near(HandsMidpoint(character.controller), edgeFaceHit + RestingGrip(Vec3::Forward()), 0.02f));
}

struct ShimmyCase
{
    const char* name;
    friend void PrintTo(const ShimmyCase& row, std::ostream* out) { *out << row.name; }
    // 0 selects the braced blend and 1 the free one; horizontal is the sideways input from -1 to
    // 1.
    float hangWeight;
    float horizontal;
    // Signed speed along world X, in units per second.
    float expectedSpeed;
};

class Shimmy : public CharacterAssetTest, public testing::WithParamInterface<ShimmyCase>
{
};

TEST_P(Shimmy, HangingBlendMovesSidewaysWithHorizontal)
{
    AnimatedCharacter character(asset);
    const HangingSetup ledge;
    ledge.Place(character, *asset);
    const Vec3 start = character.object.Node().Position();
    character.controller.SetFloat("HangWeight", GetParam().hangWeight);
    character.controller.SetFloat("Horizontal", GetParam().horizontal);
    character.controller.Play("Climb.Brace Idle");
    character.Run(2.0f);
    // The character faces +Z, so its right is +X.
    const Vec3 moved = character.object.Node().Position() - start;
    // The mean speed over the run: the braced row expects 1.2 units in 2 s, which is 0.6. A
    // tolerance of 0.01 in speed allows 0.02 units of drift.
    EXPECT_NEAR(moved.x / 2.0f, GetParam().expectedSpeed, 0.01f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-4f);
    EXPECT_NEAR(moved.z, 0.0f, 1e-4f);
}

// Left and right rows mirror each other, and the still row shows that the idle blend does not
// creep.
INSTANTIATE_TEST_SUITE_P(Cases, Shimmy,
                         testing::Values(ShimmyCase{"BracedRight", 0.0f, 1.0f, 0.6f},
                                         ShimmyCase{"BracedLeft", 0.0f, -1.0f, -0.6f},
                                         ShimmyCase{"BracedStill", 0.0f, 0.0f, 0.0f},
                                         ShimmyCase{"HangingRight", 1.0f, 1.0f, 0.5f},
                                         ShimmyCase{"HangingLeft", 1.0f, -1.0f, -0.5f}),
                         CaseName());

// The whole motion of a state, compared directly with the node's position, so it counts from a
// character at the origin facing +Z. The turn is a yaw in degrees.
struct MoveCase
{
    const char* state;
    Vec3 displacement;
    float turn;
    friend void PrintTo(const MoveCase& row, std::ostream* out) { *out << row.state; }
};

class RootMotionOfMoves : public CharacterAssetTest, public testing::WithParamInterface<MoveCase>
{
};

TEST_P(RootMotionOfMoves, CarryTheMotionTheirNamesSay)
{
    AnimatedCharacter character(asset);
    character.controller.Play(GetParam().state);
    RunUntil(character, 1.0f);
    // The extra half second takes in what the exit transition still moves. It also runs the
    // following state, so a row holds only if that state adds no noticeable travel of its own.
    character.Run(0.5f);
    EXPECT_TRUE(Near(character.object.Node().Position(), GetParam().displacement, 0.02f)) << GetParam().state;
    EXPECT_TRUE(
        SameRotation(character.object.Node().Rotation(), Quat::Euler(0.0f, GetParam().turn, 0.0f), 0.5f));
}

INSTANTIATE_TEST_SUITE_P(Cases, RootMotionOfMoves,
                         testing::Values(MoveCase{"Air.Hard Land", {0.0f, 0.0f, 0.6f}, 0.0f},
                                         MoveCase{"Vault", {0.0f, 0.0f, 2.3f}, 0.0f},
                                         MoveCase{"Short Climb", {0.0f, 1.0f, 0.8f}, 0.0f},
                                         MoveCase{"Roll", {0.0f, 0.0f, 5.6f}, 0.0f},
                                         MoveCase{"Climb.Braced Drop", {0.0f, -0.5f, -0.15f}, 0.0f},
                                         MoveCase{"Climb.Hop Right", {0.0f, 0.0f, 0.0f}, 0.0f},
                                         MoveCase{"Climb.Climb up", {0.0f, 1.9f, 1.15f}, 0.0f},
                                         MoveCase{"Climb.Drop to Ledge Bellow", {0.0f, -2.0f, 0.9f}, 180.0f}),
                         [](const testing::TestParamInfo<MoveCase>& row)
                         { return Identifier(row.param.state); });

TEST_F(CharacterAssetTest, WalkingStepsComeFromTheDominantClipOfTheSpeedBlend)
{
    struct StepCase
    {
        float speed;
        // Zero means that no step at all may be heard, not merely that none is required.
        int minimumSteps;
    };
    // 3.65 is the midpoint of 2.0 and 5.3, so the two neighbouring clips weigh about one half
    // each. Neither passes 0.51, and the steps of both must be ignored.
    for (const StepCase c : {StepCase{0.0f, 0}, StepCase{2.0f, 4}, StepCase{5.3f, 5}, StepCase{3.65f, 0}})
    {
        AnimatedCharacter character(asset);
        auto& recorder = character.object.AddComponent<MessageRecorder>();
        character.controller.SetFloat("Speed", c.speed);
        character.Run(2.0f);
        int heard = 0;
        for (const MessageRecorder::Call& call : recorder.calls)
        {
            EXPECT_EQ(call.operation, "OnFootstep");
            // Events from a clip with the smaller share of the blend are recorded too; counting
            // just those above 0.51 keeps two blended clips from doubling the steps.
            heard += call.weight > 0.51f ? 1 : 0;
        }
        EXPECT_GE(heard, c.minimumSteps) << "speed " << c.speed;
        // EXPECT_GE is met by any count when the minimum is 0, so the silent speeds need this
        // exact check.
        if (c.minimumSteps == 0)
        {
            EXPECT_EQ(heard, 0) << "speed " << c.speed;
        }
    }
}

TEST_F(CharacterAssetTest, ClimbingALadderRaisesHandStepsOnlyWhileMoving)
{
    for (const float vertical : {1.0f, -1.0f, 0.0f})
    {
        AnimatedCharacter character(asset);
        auto& recorder = character.object.AddComponent<MessageRecorder>();
        character.controller.SetFloat("Vertical", vertical);
        character.controller.Play("Ladder");
        character.Run(1.0f);
        // One comparison covers both directions: events must occur at 1 and -1, and must be absent
        // at 0.
        EXPECT_EQ(recorder.Count("OnLadder") > 0, vertical != 0.0f) << "Vertical " << vertical;
    }
}

TEST_F(CharacterAssetTest, PosesStayWithinTheLimbsReach)
{
    // Hands and feet that the limbs cannot reach would leave the drawn body and the ragdoll apart from the
    // pose that the IK and the target matching work with.
    std::vector<std::string> outOfReach;
    for (const AnimationStateDef& state : asset->layers[0].states)
    {
        for (const float hangWeight : {0.0f, 1.0f})
        {
            AnimatedCharacter character(asset);
            AnimationController& controller = character.controller;
            // Root motion is off so that replaying a state at many times does not carry the
            // character away.
            controller.SetApplyRootMotion(false);
            controller.SetFloat("HangWeight", hangWeight);
            // Values between the ends of the blends, so that mixed poses are measured as well as
            // those of single clips.
            controller.SetFloat("Horizontal", 0.5f);
            controller.SetFloat("Speed", 3.0f);
            // 21 samples, from 0 to 1 in steps of 0.05. The size limit keeps a broken asset from
            // flooding the report; it is tested once per sample, so a few entries beyond 60 can
            // still be added.
            for (int sample = 0; sample <= 20 && outOfReach.size() < 60; ++sample)
            {
                controller.Play(state.name, 0, static_cast<float>(sample) / 20.0f);
                // Play chooses the time, and this tiny tick has the pose evaluated while hardly
                // moving on from it.
                character.scene.Tick(0.001f);
                for (const auto& [point, bone] : {std::pair{PosePoint::LeftHand, HumanBodyBones::LeftHand},
                                                  std::pair{PosePoint::RightHand, HumanBodyBones::RightHand},
                                                  std::pair{PosePoint::LeftFoot, HumanBodyBones::LeftFoot},
                                                  std::pair{PosePoint::RightFoot, HumanBodyBones::RightFoot}})
                {
                    // The pose holds its points in the character's own space, the bones report
                    // world positions, so the point is transformed before the distance is taken.
                    const Vec3 wanted =
                        character.object.Node().TransformPoint(controller.CurrentPose()[point]);
                    const float miss = Vec3::Distance(controller.GetBoneTransform(bone)->Position(), wanted);
                    if (miss > 0.03f)
                    {
                        outOfReach.push_back(state.name + " at " + std::to_string(sample * 0.05f) + ": " +
                                             std::string(ToString(bone)) + " misses by " +
                                             std::to_string(miss));
                    }
                }
            }
        }
    }
    for (const std::string& miss : outOfReach)
    {
        ADD_FAILURE() << miss;
    }
}

} // namespace
