/*
 * Checks how hit points change, which events follow and in what order, and what can hurt a
 * character. HealthFixture records each event as a string in one journal, so a test compares both
 * the set of events and their sequence; StartUp has to run first where the start-up resurrection
 * should not show up in it. DamageVolumeFixture instead walks a character through a trigger volume
 * over many frames and reads the hit points afterwards. The table tests build a new fixture for
 * each case, so no state carries over.
 */
#include "Assets/Scripts/Components/DamageTrigger.h"
#include "Assets/Scripts/Components/Health.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

using namespace hh;

namespace
{

using Journal = std::vector<std::string>;

/// Stands for the components a level binds to the death and resurrection events: notes each call by name.
class OperationJournal : public hh::Component
{
public:
    // Keeps a reference, not a copy, so the journal has to exist for as long as messages can
    // arrive.
    explicit OperationJournal(Journal& journal) : _journal(journal) {}

    bool ReceiveMessage(std::string_view operation, const hh::Message&) override
    {
        _journal.emplace_back(operation);
        return true;
    }

private:
    Journal& _journal;
};

/// A character object with a Health whose events are written into a journal as they fire; the level
/// events are bound the way a level binds them, by object and operation name.
struct HealthFixture
{
    // Declaration order matters: character is created from scene, and health from character, while
    // the fixture is being constructed.
    hh::Scene scene;
    hh::GameObject& character = scene.CreateObject("Character");
    Health& health = character.AddComponent<Health>();
    Journal journal;

    HealthFixture()
    {
        character.AddComponent<OperationJournal>(journal);
        // The listeners capture this, so the fixture has to stay where it was built while they can
        // still fire.
        health.OnRagdoll.Add(this, 1,
                             [this](bool on) { journal.push_back(on ? "ragdoll on" : "ragdoll off"); });
        health.OnCharacterDeath.AddListener(character, "death");
        health.OnCharacterResurrection.AddListener(character, "resurrection");
        health.OnHealthChanged.Add(this, 4, [this] { journal.push_back("changed"); });
    }

    /// Runs the first frame (the start-up resurrection) and forgets what it fired.
    void StartUp()
    {
        scene.Tick(1.0f / 60.0f);
        journal.clear();
    }
};

TEST(HealthTests, EveryCharacterStartsWithAResurrectionToFullHealthBeforeItsFirstFrame)
{
    HealthFixture fixture;
    // Set after the component is added but before the first Tick, so the start-up resurrection
    // fills up to 150. The second Tick shows that it happens once: the journal still holds a
    // single set of events.
    fixture.health.MaxHealthPoints = 150;

    fixture.scene.Tick(1.0f / 60.0f);
    fixture.scene.Tick(1.0f / 60.0f);

    EXPECT_EQ(fixture.health.CurrentHP(), 150);
    EXPECT_EQ(fixture.journal, (Journal{"changed", "resurrection", "ragdoll off"}));
}

struct PointsCase
{
    const char* name;
    int startHP;
    enum
    {
        Damage,
        RestoreHealth,
        RestoreFullHealth
    } operation;
    // Not used by RestoreFullHealth, whose cases pass 0.
    int amount;
    int expectedHP;
    // Compared as a whole vector, so order counts: a death gives ragdoll, death, changed, while a
    // resurrection gives changed first and ragdoll last.
    Journal expectedEvents;
};

TEST(HealthTests, PointsAndEventsOfEachOperation)
{
    // Damage stops at 0 but has no cap at full health: -20 at 100 gives 120. RestoreHealth does
    // stop at the maximum: 80 + 50 gives 100. Taking the most negative int from 100 would exceed
    // the int range, so the result is held at the largest int.
    const std::vector<PointsCase> cases = {
        {"damage 30 at 100", 100, PointsCase::Damage, 30, 70, {"changed"}},
        {"damage 150 at 100", 100, PointsCase::Damage, 150, 0, {"ragdoll on", "death", "changed"}},
        {"damage 100 at 100", 100, PointsCase::Damage, 100, 0, {"ragdoll on", "death", "changed"}},
        {"damage 99 at 100", 100, PointsCase::Damage, 99, 1, {"changed"}},
        {"damage 10 at 0 dies again", 0, PointsCase::Damage, 10, 0, {"ragdoll on", "death", "changed"}},
        {"damage 0 at 0 dies again", 0, PointsCase::Damage, 0, 0, {"ragdoll on", "death", "changed"}},
        {"negative damage heals past full", 100, PointsCase::Damage, -20, 120, {"changed"}},
        // Hit points never overflow, whatever the amount.
        {"the most negative damage heals to the most points",
         100,
         PointsCase::Damage,
         std::numeric_limits<int>::min(),
         std::numeric_limits<int>::max(),
         {"changed"}},
        {"the largest damage kills",
         100,
         PointsCase::Damage,
         std::numeric_limits<int>::max(),
         0,
         {"ragdoll on", "death", "changed"}},
        {"the largest restore fills up",
         80,
         PointsCase::RestoreHealth,
         std::numeric_limits<int>::max(),
         100,
         {"changed"}},
        {"restore 50 at 80", 80, PointsCase::RestoreHealth, 50, 100, {"changed"}},
        {"restore 50 at 0 resurrects nobody", 0, PointsCase::RestoreHealth, 50, 50, {"changed"}},
        {"restore full at 0",
         0,
         PointsCase::RestoreFullHealth,
         0,
         100,
         {"changed", "resurrection", "ragdoll off"}},
        {"restore full at 40",
         40,
         PointsCase::RestoreFullHealth,
         0,
         100,
         {"changed", "resurrection", "ragdoll off"}},
    };
    for (const PointsCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        HealthFixture fixture;
        fixture.StartUp();
        // Brings the character from 100 to the case's starting points, for example Damage(20) for
        // 80. This fires events of its own, a death included when startHP is 0, so the journal is
        // cleared again before the operation under test.
        fixture.health.Damage(100 - c.startHP);
        fixture.journal.clear();

        switch (c.operation)
        {
        case PointsCase::Damage:
            fixture.health.Damage(c.amount);
            break;
        case PointsCase::RestoreHealth:
            fixture.health.RestoreHealth(c.amount);
            break;
        case PointsCase::RestoreFullHealth:
            fixture.health.RestoreFullHealth();
            break;
        }

        EXPECT_EQ(fixture.health.CurrentHP(), c.expectedHP);
        EXPECT_EQ(fixture.journal, c.expectedEvents);
    }
}

TEST(HealthTests, DamageReachesTheCharacterThroughIDamage)
{
    HealthFixture fixture;
    fixture.StartUp();

    // Asks for the interface rather than for Health, and must get the same component back.
    IDamage* damage = fixture.character.GetComponent<IDamage>();
    ASSERT_EQ(damage, &fixture.health);
    damage->Damage(30);

    EXPECT_EQ(fixture.health.CurrentHP(), 70);
}

struct FallCase
{
    const char* name;
    float height;
    int hpBefore;
    int expectedHP;
    int expectedDeaths;
};

TEST(HealthTests, FallingBelowHeightMinusOneKillsInThatFrame)
{
    // The limit is strict: -1.001 kills and exactly -1 does not. The last case expects no death
    // although Damage at 0 points reports one again, so the fall check has to pass over a
    // character that is already dead.
    const std::vector<FallCase> cases = {
        {"just below -1 with 1 point", -1.001f, 1, 0, 1},
        {"far below with full points", -30.0f, 100, 0, 1},
        {"exactly at -1", -1.0f, 100, 100, 0},
        {"above the line", -0.5f, 100, 100, 0},
        {"already dead below the line", -5.0f, 0, 0, 0},
    };
    for (const FallCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        HealthFixture fixture;
        fixture.StartUp();
        fixture.health.Damage(100 - c.hpBefore);
        fixture.journal.clear();
        fixture.character.Node().SetPosition({3.0f, c.height, 2.0f});

        fixture.scene.Tick(1.0f / 60.0f);
        EXPECT_EQ(fixture.health.CurrentHP(), c.expectedHP);
        // Lying dead below the line does not keep killing the character.
        fixture.scene.Tick(1.0f / 60.0f);
        fixture.scene.Tick(1.0f / 60.0f);

        // Counts over all three frames, so a death repeated in a later frame would give 2 or 3
        // instead of 1.
        EXPECT_EQ(std::count(fixture.journal.begin(), fixture.journal.end(), "death"), c.expectedDeaths);
    }
}

/// Walks its character controller along x at a set speed, in the physics step as a motor does.
class Walk : public hh::Component
{
public:
    float speed = 0.0f;

protected:
    void FixedUpdate() override
    {
        if (auto* controller = GetComponent<hh::CharacterController>())
        {
            // Scaling by the clock's step makes speed metres per second, whatever the step length.
            controller->Move({speed * GetScene().Clock().DeltaTime(), 0.0f, 0.0f});
        }
    }
};

/// A floor, a 1 m wide damage volume across it at x = 3, and a walking character with a Health.
struct DamageVolumeFixture
{
    hh::Scene scene;
    hh::GameObject& character = scene.CreateObject("Character");
    DamageTrigger* trigger = nullptr;
    // Stays null when the fixture is built with characterCanBeHurt false, so such a test must not
    // read it.
    Health* health = nullptr;
    Walk* walk = nullptr;

    explicit DamageVolumeFixture(bool characterCanBeHurt = true)
    {
        hh::GameObject& floor = scene.CreateObject("Floor");
        floor.Node().SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<hh::BoxCollider>().SetSize({40.0f, 1.0f, 10.0f});

        hh::GameObject& volume = scene.CreateObject("Spikes");
        // With the size below, the volume spans x from 2.5 to 3.5 and y from 0 to 2, standing on
        // the floor's top at y = 0. The walking distances in the tests depend on these numbers.
        volume.Node().SetPosition({3.0f, 1.0f, 0.0f});
        auto& box = volume.AddComponent<hh::BoxCollider>();
        box.SetSize({1.0f, 2.0f, 4.0f});
        box.SetTrigger(true);
        trigger = &volume.AddComponent<DamageTrigger>();

        character.SetTag("Player");
        character.AddComponent<hh::CharacterController>().SetCenter({0.0f, 1.0f, 0.0f});
        walk = &character.AddComponent<Walk>();
        if (characterCanBeHurt)
        {
            health = &character.AddComponent<Health>();
        }
    }

    void RunSeconds(float seconds)
    {
        // The frame count is cut to a whole number: 1.5 seconds gives 90 frames, and a remaining
        // part of a frame is dropped.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame)
        {
            scene.Tick(1.0f / 60.0f);
        }
    }
};

struct VolumeCase
{
    const char* name;
    const char* ignoreTag;
    bool triggerEnabled;
    int expectedHP;
};

TEST(HealthTests, ADamageVolumeHurtsWhatEntersItUnlessItsTagIsSpared)
{
    // The 50 left over comes from the trigger's default DamagePoints, which this test does not
    // set.
    const std::vector<VolumeCase> cases = {
        {"no tag spared", "", true, 50},
        {"another tag spared", "Enemy", true, 50},
        {"the character's tag spared", "Player", true, 100},
        {"volume switched off", "", false, 100},
    };
    for (const VolumeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        DamageVolumeFixture fixture;
        fixture.trigger->ignoreTag = c.ignoreTag;
        fixture.trigger->SetEnabled(c.triggerEnabled);

        // Into the volume and across it, two seconds inside it in all.
        fixture.walk->speed = 1.0f;
        fixture.RunSeconds(4.0f);

        // Proves that the character went past the volume's far face; without it, the cases
        // expecting 100 would also pass if the character never got there.
        EXPECT_GT(fixture.character.Node().Position().x, 3.5f);
        EXPECT_EQ(fixture.health->CurrentHP(), c.expectedHP);
    }
}

TEST(HealthTests, ADamageVolumeHurtsOncePerEntry)
{
    DamageVolumeFixture fixture;
    fixture.trigger->DamagePoints = 30;

    // In and standing inside: one hit.
    fixture.walk->speed = 1.0f;
    // Ends at about x = 2.9, inside the volume, where the character then stands for two seconds.
    fixture.RunSeconds(2.9f);
    fixture.walk->speed = 0.0f;
    fixture.RunSeconds(2.0f);
    EXPECT_EQ(fixture.health->CurrentHP(), 70);

    // Out the far side and back in: a second hit.
    fixture.walk->speed = 2.0f;
    fixture.RunSeconds(1.5f);
    fixture.walk->speed = -2.0f;
    // From 2.9 the character goes out to about 5.9 and comes back to about 3.9. Its centre is then
    // still 0.4 m from the face at 3.5, so it is the width of its body that enters; a shorter way
    // back could miss the second hit.
    fixture.RunSeconds(1.0f);
    EXPECT_EQ(fixture.health->CurrentHP(), 40);
}

TEST(HealthTests, ADamageVolumeLeavesWhatCannotBeHurtAlone)
{
    DamageVolumeFixture fixture(false);
    fixture.walk->speed = 1.0f;

    // The volume meets a character without a Health here, and the walk has to go on through it
    // undisturbed.
    fixture.RunSeconds(4.0f);

    EXPECT_GT(fixture.character.Node().Position().x, 3.5f);
}

} // namespace
