#include "Assets/Scripts/Components/Health.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace
{

using Journal = std::vector<std::string>;

/// Stands for the components a level binds to the death and resurrection events: notes each call by name.
class OperationJournal : public hh::Component
{
public:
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
    hh::Scene scene;
    hh::GameObject& character = scene.CreateObject("Character");
    Health& health = character.AddComponent<Health>();
    Journal journal;

    HealthFixture()
    {
        character.AddComponent<OperationJournal>(journal);
        health.OnRagdoll.Add(this, 1, [this](bool on) { journal.push_back(on ? "ragdoll on" : "ragdoll off"); });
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
    int amount;
    int expectedHP;
    Journal expectedEvents;
};

TEST(HealthTests, PointsAndEventsOfEachOperation)
{
    const std::vector<PointsCase> cases = {
        {"damage 30 at 100", 100, PointsCase::Damage, 30, 70, {"changed"}},
        {"damage 150 at 100", 100, PointsCase::Damage, 150, 0, {"ragdoll on", "death", "changed"}},
        {"damage 100 at 100", 100, PointsCase::Damage, 100, 0, {"ragdoll on", "death", "changed"}},
        {"damage 99 at 100", 100, PointsCase::Damage, 99, 1, {"changed"}},
        {"damage 10 at 0 dies again", 0, PointsCase::Damage, 10, 0, {"ragdoll on", "death", "changed"}},
        {"damage 0 at 0 dies again", 0, PointsCase::Damage, 0, 0, {"ragdoll on", "death", "changed"}},
        {"negative damage heals past full", 100, PointsCase::Damage, -20, 120, {"changed"}},
        {"restore 50 at 80", 80, PointsCase::RestoreHealth, 50, 100, {"changed"}},
        {"restore 50 at 0 resurrects nobody", 0, PointsCase::RestoreHealth, 50, 50, {"changed"}},
        {"restore full at 0", 0, PointsCase::RestoreFullHealth, 0, 100, {"changed", "resurrection", "ragdoll off"}},
        {"restore full at 40", 40, PointsCase::RestoreFullHealth, 0, 100, {"changed", "resurrection", "ragdoll off"}},
    };
    for (const PointsCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        HealthFixture fixture;
        fixture.StartUp();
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

        EXPECT_EQ(std::count(fixture.journal.begin(), fixture.journal.end(), "death"), c.expectedDeaths);
    }
}

} // namespace
