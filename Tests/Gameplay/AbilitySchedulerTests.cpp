/*
 * Drives an AbilityScheduler frame by frame and checks which ability and combat it runs, and in
 * what order it calls them. Scripted abilities and combats, whose readiness the tests set, write
 * their calls into one shared journal, and the scheduler's notices land there too. A test attaches
 * them through SchedulerFixture, sets readiness, advances the scene with Step and compares the
 * returned entries or the scheduler's current objects. The length of a step matters: an ability's
 * stop is accepted only once 0.1 s have passed since its start, so many tests take a 0.2 s step
 * before a switch.
 */
#include "Assets/Scripts/Abilities/AbstractAbility.h"
#include "Assets/Scripts/Combat/AbstractCombat.h"
#include "Assets/Scripts/Inputs/MobileInputs.h"
#include "Assets/Scripts/Schedulers/AbilityScheduler.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace hh;

namespace
{

using Journal = std::vector<std::string>;

/// An ability whose readiness the test sets, which notes every call it receives and, when told to, stops
/// itself a set time after its start.
class ScriptedAbility : public AbstractAbility
{
public:
    // The journal is held by reference, so it must live as long as the ability is called.
    ScriptedAbility(std::string name, int priority, Journal& journal)
        : _name(std::move(name)), _journal(journal)
    {
        abilityPriority = priority;
    }

    bool ready = false;
    /// Seconds after the start at which each update asks to stop; negative: never.
    float stopAfter = -1.0f;
    // Counts the calls of ReadyToRun since the test last reset it, whatever the answer was.
    int readyQuestions = 0;

    const std::string& Name() const { return _name; }
    bool ReadyToRun() override
    {
        ++readyQuestions;
        return ready;
    }
    void OnStartAbility() override { _journal.push_back(_name + " start"); }
    void UpdateAbility() override
    {
        _journal.push_back(_name + " update");
        // The small tolerance absorbs rounding in the summed clock, so a stop due exactly at
        // stopAfter is asked for in that frame. The condition stays true afterwards, so an ability
        // whose stop was refused asks again at each later update.
        if (stopAfter >= 0.0f && GameTime() - StartTime >= stopAfter - 1e-4f)
        {
            StopAbility();
        }
    }
    void OnStopAbility() override { _journal.push_back(_name + " stop"); }

private:
    std::string _name;
    Journal& _journal;
};

/// A combat whose readiness the test sets; it notes its calls and can be told to stop at its next update.
class ScriptedCombat : public AbstractCombat
{
public:
    ScriptedCombat(std::string name, Journal& journal) : _name(std::move(name)), _journal(journal) {}

    bool ready = false;
    bool stopAtNextUpdate = false;

    bool CombatReadyToRun() override { return ready; }
    void UpdateCombat() override
    {
        _journal.push_back(_name + " update");
        if (stopAtNextUpdate)
        {
            StopCombat();
        }
    }
    void OnStartCombat() override { _journal.push_back(_name + " start"); }
    void OnStopCombat() override { _journal.push_back(_name + " stop"); }
    // Answers the ability the base class holds as the one this combat runs under; null once the
    // combat has stopped.
    const AbstractAbility* RunningUnder() const { return _abilityRunning.Get(); }

private:
    std::string _name;
    Journal& _journal;
};

// At 1/60 s, one default step after a start is still well inside the 0.1 s in which a stop is
// dropped.
constexpr float Frame = 1.0f / 60.0f;

/// A character with the given abilities (named A, B, C... by priority list), optional combats, a scheduler
/// and the input state that initialises it, built as a template is built. The scheduler's notices go into
/// the same journal as the abilities' calls.
struct SchedulerFixture
{
    hh::Scene scene;
    // Created from the scene, which therefore has to be declared before it.
    hh::GameObject& character = scene.CreateObject("Character");
    Journal journal;
    std::vector<ScriptedAbility*> abilities;
    std::vector<ScriptedCombat*> combats;
    AbilityScheduler* scheduler = nullptr;
    MobileInputs* inputs = nullptr;

    explicit SchedulerFixture(const std::vector<int>& priorities, int combatCount = 0)
    {
        // The scope stays open until the constructor returns, so all the components are attached
        // and the journal's listeners added inside it.
        hh::Scene::ConstructionScope scope(scene);
        for (size_t index = 0; index < priorities.size(); ++index)
        {
            // Index 0 gives "A", index 1 "B" and so on, so the names follow attachment order, not
            // priority.
            const std::string name(1, static_cast<char>('A' + index));
            abilities.push_back(&character.AddComponent<ScriptedAbility>(name, priorities[index], journal));
        }
        for (int index = 0; index < combatCount; ++index)
        {
            combats.push_back(
                &character.AddComponent<ScriptedCombat>("combat" + std::to_string(index), journal));
        }
        scheduler = &character.AddComponent<AbilityScheduler>();
        inputs = &character.AddComponent<MobileInputs>();
        // The listeners capture this fixture's address, so a fixture must not be copied or moved
        // once it is built.
        scheduler->OnAbilityStopped.Add(this, 1, [this](AbstractAbility& a) { Note("stopped", a); });
        scheduler->OnAbilityStarted.Add(this, 2, [this](AbstractAbility& a) { Note("started", a); });
        scheduler->OnCombatUpdate.Add(this, 3, [this] { journal.push_back("combat update"); });
    }

    void Note(const char* what, AbstractAbility& ability)
    {
        // The cast holds because the fixture attaches no abilities other than ScriptedAbility.
        journal.push_back(std::string(what) + " " + static_cast<ScriptedAbility&>(ability).Name());
    }

    /// Runs one frame of dt seconds and answers what the journal gained in it.
    Journal Step(float dt = Frame)
    {
        // Clearing first also drops whatever was noted between two steps, such as by a direct call
        // to Stop; a test that wants those entries reads the journal before stepping.
        journal.clear();
        scene.Tick(dt);
        return journal;
    }

    // Answers "-" when there is no current ability, so that expectations can be written as plain
    // text.
    std::string Current() const
    {
        const AbstractAbility* current = scheduler->CurrentAbility.Get();
        return current == nullptr ? "-" : static_cast<const ScriptedAbility*>(current)->Name();
    }

    // Sets readiness in attachment order. There must be no more flags than abilities; with fewer,
    // the remaining abilities keep their readiness.
    void Ready(std::initializer_list<bool> flags)
    {
        size_t index = 0;
        for (const bool flag : flags)
        {
            abilities[index++]->ready = flag;
        }
    }
};

// One tick is enough for the scheduler to fill its lists. They are compared by address, so the
// entries must be the attached components themselves.
TEST(AbilitySchedulerTests, InitHandsTheInputStateToEveryAbilityAndCombatInAttachmentOrder)
{
    SchedulerFixture fixture({1, 2}, 1);
    fixture.scene.Tick(Frame);

    ASSERT_EQ(fixture.scheduler->CharAbilities.size(), 2u);
    EXPECT_EQ(fixture.scheduler->CharAbilities[0].Get(), fixture.abilities[0]);
    EXPECT_EQ(fixture.scheduler->CharAbilities[1].Get(), fixture.abilities[1]);
    ASSERT_EQ(fixture.scheduler->CharCombats.size(), 1u);
    EXPECT_EQ(fixture.scheduler->CharCombats[0].Get(), fixture.combats[0]);
}

struct ChoiceCase
{
    // Also becomes part of the generated test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    /// ctest and failure messages name the case, not its bytes.
    friend void PrintTo(const ChoiceCase& row, std::ostream* out) { *out << row.name; }
    std::vector<int> priorities;
    /// Ability made current in a first frame (where only it is ready), or -1 for none.
    int initiallyCurrent;
    // Readiness in the measured frame, one flag per entry of priorities.
    std::vector<bool> ready;
    const char* expectedCurrent;
};

class ChoosingTheCurrentAbility : public testing::TestWithParam<ChoiceCase>
{
};

TEST_P(ChoosingTheCurrentAbility, FollowsPriorityThenAttachmentOrder)
{
    const ChoiceCase& test = GetParam();
    SchedulerFixture fixture(test.priorities);
    if (test.initiallyCurrent >= 0)
    {
        // Readiness is false by default, so this ability has no rival in the set-up frame and
        // becomes current whatever its priority.
        fixture.abilities[test.initiallyCurrent]->ready = true;
        fixture.Step();
        ASSERT_EQ(fixture.scheduler->CurrentAbility.Get(), fixture.abilities[test.initiallyCurrent]);
    }
    for (size_t index = 0; index < test.ready.size(); ++index)
    {
        // The counters are zeroed here because the set-up frame has already asked the abilities,
        // and the counts below must cover the measured frame alone.
        fixture.abilities[index]->ready = test.ready[index];
        fixture.abilities[index]->readyQuestions = 0;
    }

    // Late enough for the current ability's stop to be accepted.
    fixture.Step(0.2f);

    EXPECT_EQ(fixture.Current(), test.expectedCurrent);
    for (ScriptedAbility* ability : fixture.abilities)
    {
        // The current ability of the frame's start is never asked; every other one is, whatever its priority.
        const bool wasCurrent =
            test.initiallyCurrent >= 0 && ability == fixture.abilities[test.initiallyCurrent];
        EXPECT_EQ(ability->readyQuestions, wasCurrent ? 0 : 1) << ability->Name();
    }
}

// With priorities 2 and 3 and A current, a ready B wins because 3 is above 2; with 2 and 2, A
// stays. In the last case B only equals A's 2 and cannot displace it, yet the search must go on to
// C with 3 rather than settle on the first ready ability.
INSTANTIATE_TEST_SUITE_P(
    AbilitySchedulerTests, ChoosingTheCurrentAbility,
    testing::Values(ChoiceCase{"EqualPrioritiesTheFirstAttachedWins", {2, 2}, -1, {true, true}, "A"},
                    ChoiceCase{"TheHighestPriorityWinsWhereverItIs", {1, 5, 3}, -1, {true, true, true}, "B"},
                    ChoiceCase{"NothingReadyLeavesNoAbility", {1, 2}, -1, {false, false}, "-"},
                    ChoiceCase{"AnEqualPriorityNeverDisplacesTheCurrent", {2, 2}, 0, {true, true}, "A"},
                    ChoiceCase{"ALowerPriorityNeverDisplacesTheCurrent", {3, 1}, 0, {false, true}, "A"},
                    ChoiceCase{"AStrictlyHigherPriorityDisplacesTheCurrent", {2, 3}, 0, {false, true}, "B"},
                    ChoiceCase{"TheCurrentKeepsRunningThoughNoLongerReady", {2, 1}, 0, {false, false}, "A"},
                    ChoiceCase{
                        "AHigherReadyAbilityBeatsAnEqualOneBeforeIt", {2, 2, 3}, 0, {true, true, true}, "C"}),
    [](const testing::TestParamInfo<ChoiceCase>& param) { return std::string(param.param.name); });

TEST(AbilitySchedulerTests, ASwitchStopsTheOldStartsTheNewAndUpdatesItAllInOneFrame)
{
    SchedulerFixture fixture({2, 3});
    fixture.Ready({true, false});
    // Choice, start and first update fall in the same frame, and the scheduler's notice follows
    // the ability's own start call.
    EXPECT_EQ(fixture.Step(), (Journal{"A start", "started A", "A update"}));
    // Takes A beyond the first 0.1 s; otherwise the switch below would leave it running without a
    // stop.
    fixture.Step(0.2f);

    fixture.Ready({true, true});
    EXPECT_EQ(fixture.Step(), (Journal{"A stop", "stopped A", "B start", "started B", "B update"}));
    EXPECT_EQ(fixture.scheduler->LastAbility.Get(), fixture.abilities[0]);
    EXPECT_FALSE(fixture.abilities[0]->IsAbilityRunning);
    EXPECT_TRUE(fixture.abilities[1]->IsAbilityRunning);
}

struct StopGuardCase
{
    const char* name;
    /// ctest and failure messages name the case, not its bytes.
    friend void PrintTo(const StopGuardCase& row, std::ostream* out) { *out << row.name; }
    // Serves both as the ability's delay and as the length of the measured frame, so the first
    // request to stop falls in exactly that frame.
    float stopAfter;
    bool stillRunningAfterItsAsk;
};

class TheStopGuard : public testing::TestWithParam<StopGuardCase>
{
};

TEST_P(TheStopGuard, DropsAStopInsideTheFirstTenthOfASecond)
{
    const StopGuardCase& test = GetParam();
    SchedulerFixture fixture({1});
    // The cases step the clock by whole stretches of time in one frame, beyond its usual clamp.
    fixture.scene.Clock().SetMaximumDeltaTime(1.0f);
    fixture.abilities[0]->ready = true;
    // Starting at 0.5 s keeps the clock's sums exact enough for the 0.1 s case to land on its boundary.
    fixture.Step(0.5f);
    fixture.abilities[0]->ready = false;
    fixture.abilities[0]->stopAfter = test.stopAfter;

    // The first frame in which the ability asks to stop.
    fixture.Step(test.stopAfter);

    EXPECT_EQ(fixture.abilities[0]->IsAbilityRunning, test.stillRunningAfterItsAsk);
    EXPECT_EQ(fixture.Current(), test.stillRunningAfterItsAsk ? "A" : "-");
    if (!test.stillRunningAfterItsAsk)
    {
        EXPECT_EQ(fixture.scheduler->LastAbility.Get(), fixture.abilities[0]);
        EXPECT_FLOAT_EQ(fixture.abilities[0]->StopTime, fixture.scene.Clock().Time());
    }
    else
    {
        // A dropped request leaves no trace: the stop time keeps its initial zero.
        EXPECT_EQ(fixture.abilities[0]->StopTime, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(AbilitySchedulerTests, TheStopGuard,
                         testing::Values(StopGuardCase{"AtOneTwentiethOfASecondTheAbilityRunsOn", 0.05f,
                                                       true},
                                         StopGuardCase{"AtATenthOfASecondItStops", 0.1f, false},
                                         StopGuardCase{"LaterItStops", 0.5f, false}),
                         [](const testing::TestParamInfo<StopGuardCase>& param)
                         { return std::string(param.param.name); });

// The stop comes during the update, after the frame's choice has been made, so A is not chosen
// again until the next frame although it is still ready.
TEST(AbilitySchedulerTests, AnAbilityThatStopsItselfLeavesNoCurrentAbilityUntilTheNextFrameChooses)
{
    SchedulerFixture fixture({1, 2});
    fixture.Ready({true, false});
    fixture.Step();
    fixture.abilities[0]->stopAfter = 0.0f;

    EXPECT_EQ(fixture.Step(0.2f), (Journal{"A update", "A stop", "stopped A"}));
    EXPECT_EQ(fixture.Current(), "-");
    EXPECT_EQ(fixture.scheduler->LastAbility.Get(), fixture.abilities[0]);

    fixture.abilities[0]->stopAfter = -1.0f;
    EXPECT_EQ(fixture.Step(), (Journal{"A start", "started A", "A update"}));
}

// B takes over 1/60 s after A's start, so A's stop is dropped: the journal shows neither "A stop"
// nor "stopped A". A still counts as running but receives no update, since only B is current.
TEST(AbilitySchedulerTests, DisplacingAnAbilityInItsFirstTenthOfASecondLeavesItRunningButNotCurrent)
{
    SchedulerFixture fixture({1, 2});
    fixture.Ready({true, false});
    fixture.Step();
    fixture.Ready({true, true});

    EXPECT_EQ(fixture.Step(), (Journal{"B start", "started B", "B update"}));
    EXPECT_EQ(fixture.Current(), "B");
    EXPECT_TRUE(fixture.abilities[0]->IsAbilityRunning);
    EXPECT_EQ(fixture.abilities[0]->StopTime, 0.0f);
}

/// Two abilities (A priority 1, B priority 2) and one combat that allows only A.
struct CombatFixture : SchedulerFixture
{
    ScriptedCombat& combat;

    // The base is built first, so combats[0] exists when the reference is bound. B is left out of
    // the allowed list on purpose for the tests below.
    CombatFixture() : SchedulerFixture({1, 2}, 1), combat(*combats[0])
    {
        combat.AllowedAbilities.emplace_back(abilities[0]);
    }
};

TEST(AbilitySchedulerTests, ACombatStartsUnderAnAllowedAbilityAndIsFirstUpdatedInTheNextFrame)
{
    CombatFixture fixture;
    fixture.Ready({true, false});
    fixture.combat.ready = true;

    // The combat starts after the ability's update and gets no update of its own in this frame.
    // The closing "combat update" is the scheduler's notice of the change, which is why it is
    // absent from the next frame's journal.
    EXPECT_EQ(fixture.Step(),
              (Journal{"A start", "started A", "A update", "combat0 start", "combat update"}));
    EXPECT_EQ(fixture.scheduler->CurrentCombat.Get(), &fixture.combat);
    EXPECT_TRUE(fixture.combat.IsCombatRunning);
    EXPECT_EQ(fixture.combat.RunningUnder(), fixture.abilities[0]);
    EXPECT_EQ(fixture.Step(), (Journal{"A update", "combat0 update"}));
}

TEST(AbilitySchedulerTests, ACombatDoesNotStartUnderAnAbilityItDoesNotAllow)
{
    CombatFixture fixture;
    fixture.Ready({false, true});
    fixture.combat.ready = true;

    fixture.Step();
    // The second frame shows that the combat is not merely starting one frame late.
    fixture.Step();

    EXPECT_EQ(fixture.Current(), "B");
    EXPECT_EQ(fixture.scheduler->CurrentCombat.Get(), nullptr);
    EXPECT_FALSE(fixture.combat.IsCombatRunning);
}

// B is ready, outranks A by 2 to 1, and A is old enough to be stopped, so the running combat is
// what keeps B out.
TEST(AbilitySchedulerTests, WhileACombatRunsAnAbilityItDoesNotAllowNeverBecomesCurrent)
{
    CombatFixture fixture;
    fixture.Ready({true, false});
    fixture.combat.ready = true;
    fixture.Step();

    fixture.Ready({true, true});
    fixture.Step(0.2f);
    fixture.Step(0.2f);

    EXPECT_EQ(fixture.Current(), "A");
    EXPECT_TRUE(fixture.abilities[0]->IsAbilityRunning);
    // One question for each of the three steps: B is asked even while the combat bars it.
    EXPECT_EQ(fixture.abilities[1]->readyQuestions, 3);
}

TEST(AbilitySchedulerTests, ACombatThatStopsItselfIsForgottenAndAnnounced)
{
    CombatFixture fixture;
    fixture.Ready({true, false});
    fixture.combat.ready = true;
    fixture.Step();
    // Without readiness the combat cannot start again, so the journal ends with its stop and the
    // notice.
    fixture.combat.ready = false;
    fixture.combat.stopAtNextUpdate = true;

    EXPECT_EQ(fixture.Step(), (Journal{"A update", "combat0 update", "combat0 stop", "combat update"}));
    EXPECT_EQ(fixture.scheduler->CurrentCombat.Get(), nullptr);
    EXPECT_EQ(fixture.combat.RunningUnder(), nullptr);
    // No listener may remain on the combat once it has ended.
    EXPECT_TRUE(fixture.combat.OnCombatStop.IsEmpty());
}

TEST(AbilitySchedulerTests, StopEndsTheCombatAndFreezesTheAbilitiesUntilLoad)
{
    CombatFixture fixture;
    fixture.Ready({true, false});
    fixture.combat.ready = true;
    fixture.Step();
    fixture.combat.ready = false;

    // Stop is called outside a step, so the journal is emptied by hand to leave only its entries.
    fixture.journal.clear();
    fixture.scheduler->Stop();
    EXPECT_EQ(fixture.journal, (Journal{"combat0 stop", "combat update"}));
    EXPECT_EQ(fixture.scheduler->CurrentCombat.Get(), nullptr);

    fixture.Ready({true, true});
    // B is ready and outranks A, yet nothing is called and A remains current. The 0.2 s that pass
    // here also make A old enough to be stopped after Load.
    EXPECT_EQ(fixture.Step(0.2f), Journal{});
    EXPECT_EQ(fixture.Current(), "A");

    fixture.scheduler->Load();
    EXPECT_EQ(fixture.Step(), (Journal{"A stop", "stopped A", "B start", "started B", "B update"}));
}

// Stop and Load are reached through their names as text, so renaming either method breaks this
// path without a compile error. After Load, A carries on with an update and no second start.
TEST(AbilitySchedulerTests, TheLevelStopsAndLoadsTheSchedulerByName)
{
    SchedulerFixture fixture({1});
    fixture.Ready({true});
    fixture.Step();

    EXPECT_TRUE(fixture.character.SendMessage("Stop"));
    EXPECT_EQ(fixture.Step(), Journal{});
    EXPECT_TRUE(fixture.character.SendMessage("Load"));
    EXPECT_EQ(fixture.Step(), Journal{"A update"});
}

TEST(AbilitySchedulerTests, AnAbilityThatOutlivesItsSchedulerStopsWithoutCallingIt)
{
    SchedulerFixture fixture({1});
    fixture.Ready({true});
    fixture.Step();
    fixture.scene.Destroy(*fixture.scheduler);
    // Moves the clock past the first 0.1 s, without which the direct stop below would be dropped.
    fixture.Step(0.2f);

    fixture.abilities[0]->StopAbility();

    EXPECT_FALSE(fixture.abilities[0]->IsAbilityRunning);
    EXPECT_TRUE(fixture.abilities[0]->abilityStopped.IsEmpty());
}

} // namespace
