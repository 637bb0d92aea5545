/*
 * Checks the numeric limits behind the climb jump's decisions by calling its predicates directly,
 * with no scene, physics or clock. The cases sit on and just beside each limit, so they also fix
 * whether the limit itself counts as inside. Reach is asked of a default-built state, while the
 * other decisions are static functions. Together they cover which searches run, which candidates
 * are kept and which hop is played.
 */
#include "Assets/Scripts/ClimbState/ClimbJumpState.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace hh;

namespace
{

using HopKind = ClimbJumpState::HopKind;

// Unit axes of a character facing +Z, so a dot product with one of them is simply that component
// of the other vector.
const hh::Vec3 Forward{0.0f, 0.0f, 1.0f};
const hh::Vec3 Right{1.0f, 0.0f, 0.0f};

struct ReachCase
{
    const char* name;
    /// ctest and failure messages name the case, not its bytes.
    friend void PrintTo(const ReachCase& row, std::ostream* out) { *out << row.name; }
    // Tells a braced hang (low) from a free one (high); for reach, 0.6 still counts as braced and
    // 0.7 as free.
    float hangWeight;
    float distance;
    // Signed, with positive meaning the candidate is higher. It limits reach in a free hang only,
    // to half a metre either way.
    float heightDifference;
    bool reachable;
};

class ClimbJumpReachTest : public testing::TestWithParam<ReachCase>
{
};

TEST_P(ClimbJumpReachTest, CandidateDistanceLimitsAreInclusiveAtTheirEnds)
{
    const ReachCase& row = GetParam();
    const ClimbJumpState state;
    // The longest hop is computed from the same hang weight as the reach check, since both change
    // with it: 2.25 m braced and 1.125 m in a free hang. The minimum moves the other way, from 0.2
    // m to 0.5 m, so a candidate 0.3 m away is reachable braced but not hanging free.
    EXPECT_EQ(state.IsWithinReach(row.distance, row.heightDifference, row.hangWeight,
                                  state.MaxHopDistance(row.hangWeight)),
              row.reachable);
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, ClimbJumpReachTest,
    testing::Values(ReachCase{"BracedJustTooNear", 0.3f, 0.19f, 0.0f, false},
                    ReachCase{"BracedAtTheMinimum", 0.3f, 0.2f, 0.0f, true},
                    ReachCase{"BracedAtTheLongestHop", 0.3f, 2.25f, 0.0f, true},
                    ReachCase{"BracedJustTooFar", 0.3f, 2.26f, 0.0f, false},
                    ReachCase{"BracedIgnoresTheHeightDifference", 0.3f, 1.5f, 1.4f, true},
                    ReachCase{"HangWeightSixTenthsIsStillBraced", 0.6f, 0.2f, 1.0f, true},
                    ReachCase{"FreeHangBelowHalfTheMinimum", 0.7f, 0.49f, 0.0f, false},
                    ReachCase{"FreeHangAtHalfTheMinimum", 0.7f, 0.5f, 0.0f, true},
                    ReachCase{"FreeHangAtHalfTheLongestHop", 0.7f, 1.125f, 0.0f, true},
                    ReachCase{"FreeHangBeyondHalfTheLongestHop", 0.7f, 1.13f, 0.0f, false},
                    ReachCase{"FreeHangHalfAMetreHigher", 0.7f, 0.8f, 0.5f, true},
                    ReachCase{"FreeHangTooHigh", 0.7f, 0.8f, 0.51f, false},
                    ReachCase{"FreeHangTooLow", 0.7f, 0.8f, -0.51f, false}),
    [](const testing::TestParamInfo<ReachCase>& row) { return std::string(row.param.name); });

TEST(ClimbJumpThresholdTests, TheJumpDirectionMustMatchTheRequestByAtLeastThreeTenths)
{
    // The value is how well the two directions agree, 1 being the same direction. For unit vectors
    // 0.3 is an angle of about 72.5 degrees, so quite oblique ledges still qualify.
    EXPECT_TRUE(ClimbJumpState::MatchesDirection(0.3f));
    EXPECT_FALSE(ClimbJumpState::MatchesDirection(0.29f));
    EXPECT_TRUE(ClimbJumpState::MatchesDirection(1.0f));
}

struct SearchCase
{
    const char* name;
    /// ctest and failure messages name the case, not its bytes.
    friend void PrintTo(const SearchCase& row, std::ostream* out) { *out << row.name; }
    float inputY;
    float hangWeight;
    bool jumpBack;
};

class ClimbJumpSearchChoiceTest : public testing::TestWithParam<SearchCase>
{
};

// Both limits are strict: the stick must be below -0.85 and the hang weight below 0.6. At exactly
// 0.6 the jump back is therefore refused, although the reach check above still treats that weight
// as braced.
TEST_P(ClimbJumpSearchChoiceTest, OnlyAStickPulledFarAwayWhileBracedSearchesBehind)
{
    const SearchCase& row = GetParam();
    EXPECT_EQ(ClimbJumpState::ChoosesJumpBack(Forward, {0.0f, row.inputY}, row.hangWeight), row.jumpBack);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, ClimbJumpSearchChoiceTest,
                         testing::Values(SearchCase{"PulledEightTenths", -0.8f, 0.3f, false},
                                         SearchCase{"PulledExactlyEightyFiveHundredths", -0.85f, 0.3f, false},
                                         SearchCase{"PulledNineTenthsBraced", -0.9f, 0.59f, true},
                                         SearchCase{"PulledNineTenthsAtHangWeightSixTenths", -0.9f, 0.6f,
                                                    false},
                                         SearchCase{"PulledFullyInAFreeHang", -1.0f, 1.0f, false},
                                         SearchCase{"PushedIntoTheWall", 1.0f, 0.0f, false}),
                         [](const testing::TestParamInfo<SearchCase>& row)
                         { return std::string(row.param.name); });

TEST(ClimbJumpThresholdTests, TheSidewaysSweepNeedsOneTenthOfSideInput)
{
    // The limit applies to the size of the input, whichever its sign, and 0.1 itself is enough.
    EXPECT_FALSE(ClimbJumpState::SearchesSideways(0.09f));
    EXPECT_TRUE(ClimbJumpState::SearchesSideways(0.1f));
    EXPECT_TRUE(ClimbJumpState::SearchesSideways(-0.1f));
    EXPECT_FALSE(ClimbJumpState::SearchesSideways(0.0f));
}

TEST(ClimbJumpThresholdTests, BackwardCandidatesOnFacesTurnedLikeTheHeldWallAreDropped)
{
    // Faces seen from the hanging character: the held wall looks back at it (normal . forward = -1).
    const auto normalWithDot = [](float dot) { return hh::Vec3{std::sqrt(1.0f - dot * dot), 0.0f, dot}; };
    // Forward is +Z, so the normal's z is the dot product and x only fills it up to unit length:
    // -0.11 gives about (0.994, 0, -0.11). True means the candidate is dropped. A ledge behind
    // whose face looks at the character's back has a normal along Forward, gives false and is
    // kept.
    EXPECT_FALSE(ClimbJumpState::FacesAwayFromBack(normalWithDot(-0.1f), Forward));
    EXPECT_TRUE(ClimbJumpState::FacesAwayFromBack(normalWithDot(-0.11f), Forward));
    EXPECT_TRUE(ClimbJumpState::FacesAwayFromBack(-Forward, Forward));
    EXPECT_FALSE(ClimbJumpState::FacesAwayFromBack(Forward, Forward));
}

TEST(ClimbJumpThresholdTests, AFreeSideHopNeedsMoreThanFourTenthsOfSideInput)
{
    // Unlike the sideways sweep's limit, this one is strict. Side input between 0.1 and 0.4 thus
    // searches for a ledge beside the character but cannot launch a free hop.
    EXPECT_FALSE(ClimbJumpState::PushesForFreeSideHop(0.4f));
    EXPECT_TRUE(ClimbJumpState::PushesForFreeSideHop(0.41f));
    EXPECT_TRUE(ClimbJumpState::PushesForFreeSideHop(-0.41f));
}

struct HopCase
{
    const char* name;
    /// ctest and failure messages name the case, not its bytes.
    friend void PrintTo(const HopCase& row, std::ostream* out) { *out << row.name; }
    hh::Vec3 direction;
    HopKind kind;
};

class ClimbJumpHopChoiceTest : public testing::TestWithParam<HopCase>
{
};

// The sideways part is tested first and must exceed 0.3; only then does height decide, with
// anything not rising counted as down. For (0.3, 0.1, 0.949) the side part is not enough and y is
// positive, so the hop goes up.
TEST_P(ClimbJumpHopChoiceTest, TheTargetsDirectionPicksTheHop)
{
    EXPECT_EQ(ClimbJumpState::ChooseHop(GetParam().direction, Right), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, ClimbJumpHopChoiceTest,
    testing::Values(HopCase{"ClearlyRight", {0.31f, 0.0f, 0.95f}, HopKind::Right},
                    HopCase{"ClearlyLeft", {-0.31f, 0.0f, 0.95f}, HopKind::Left},
                    // Three tenths to the side is not yet sideways, and level is not up: a hop down.
                    HopCase{"ThreeTenthsRightAndLevel", {0.3f, 0.0f, 0.9539392f}, HopKind::Down},
                    HopCase{"ThreeTenthsRightAndRising", {0.3f, 0.1f, 0.9486833f}, HopKind::Up},
                    HopCase{"StraightUp", {0.0f, 1.0f, 0.0f}, HopKind::Up},
                    HopCase{"StraightDown", {0.0f, -1.0f, 0.0f}, HopKind::Down}),
    [](const testing::TestParamInfo<HopCase>& row) { return std::string(row.param.name); });

} // namespace
