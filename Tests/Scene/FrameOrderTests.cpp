#include "Engine/Scene/Component.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace hh;

namespace
{

using Journal = std::vector<std::string>;

/// Writes every hook it receives into a shared journal, prefixed with its name.
class Recorder : public Component
{
public:
    Recorder(Journal& journal, std::string name) : _journal(journal), _name(std::move(name)) {}

    void Note(const std::string& what) { _journal.push_back(_name + "." + what); }

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    Journal& _journal;
    std::string _name;
};

/// A system that notes the engine stages between the components' hooks.
class StageRecorder : public SceneSystem
{
public:
    explicit StageRecorder(Journal& journal) : _journal(journal) {}
    void OnInput(Scene&) override { _journal.push_back("input"); }
    void OnPhysicsStep(Scene&, float) override { _journal.push_back("physics"); }
    void OnAnimate(Scene&, float) override { _journal.push_back("animate"); }
    void OnRender(Scene&) override { _journal.push_back("render"); }

private:
    Journal& _journal;
};

/// Starts a routine in its first update that notes each resumption, then asks for its own object to go.
class RoutineHost : public Recorder
{
public:
    using Recorder::Recorder;

protected:
    void Update() override
    {
        if (!_started)
        {
            _started = true;
            StartRoutine(Run());
        }
    }

private:
    Routine Run()
    {
        Note("routine step 1");
        co_await WaitFrame{};
        Note("routine step 2");
        GetScene().Destroy(GetGameObject());
    }

    bool _started = false;
};

/// Takes its hooks from Recorder without declaring any of its own.
class InheritedRecorder : public Recorder
{
public:
    using Recorder::Recorder;
};

/// In its Start, notes it and switches its target on.
class Enabler : public Component
{
public:
    Enabler(Journal& journal, std::string name) : _journal(journal), _name(std::move(name)) {}

    Component* target = nullptr;

protected:
    void Start() override
    {
        _journal.push_back(_name + ".Start");
        target->SetEnabled(true);
    }

private:
    Journal& _journal;
    std::string _name;
};

} // namespace

TEST(FrameOrder, HooksAndStagesRunInTheFrameOrder)
{
    Journal journal;
    Scene scene;
    scene.AddSystem<StageRecorder>(journal);
    GameObject& object = scene.CreateObject("Host");
    object.AddComponent<RoutineHost>(journal, "host");
    object.AddComponent<Recorder>(journal, "second");

    // 1/50 s frames owe exactly one physics step each.
    scene.Tick(0.02f);
    scene.Tick(0.02f);

    const Journal expected = {
        "host.Awake", "host.OnEnable", "second.Awake", "second.OnEnable",
        // Frame 1: the routine's first step runs as soon as it is started, inside Update.
        "input", "host.Start", "second.Start", "host.FixedUpdate", "second.FixedUpdate", "physics",
        "host.routine step 1", "second.Update", "animate", "host.LateUpdate", "second.LateUpdate", "render",
        // Frame 2: the one-frame wait resumes after the late updates; destruction happens at the end.
        "input", "host.FixedUpdate", "second.FixedUpdate", "physics", "second.Update", "animate",
        "host.LateUpdate", "second.LateUpdate", "host.routine step 2", "render", "host.OnDisable",
        "host.OnDestroy", "second.OnDisable", "second.OnDestroy"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST(FrameOrder, ConstructionScopeDefersAwakeUntilTheWholeHierarchyExists)
{
    Journal journal;
    Scene scene;
    {
        Scene::ConstructionScope scope(scene);
        GameObject& root = scene.CreateObject("Root");
        root.AddComponent<Recorder>(journal, "root");
        GameObject& child = scene.CreateObject("Child", &root);
        child.AddComponent<Recorder>(journal, "child");
        EXPECT_TRUE(journal.empty());
    }
    EXPECT_EQ(journal, (Journal{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
}

TEST(FrameOrder, InactiveObjectsWaitForAwakeAndGetNoCalls)
{
    Journal journal;
    Scene scene;
    GameObject& parent = scene.CreateObject("Parent");
    parent.SetActive(false);
    GameObject& child = scene.CreateObject("Child", &parent);
    child.AddComponent<Recorder>(journal, "child");
    scene.Tick(0.02f);
    EXPECT_TRUE(journal.empty());

    parent.SetActive(true);
    EXPECT_EQ(journal, (Journal{"child.Awake", "child.OnEnable"}));
    journal.clear();
    parent.SetActive(false);
    EXPECT_EQ(journal, (Journal{"child.OnDisable"}));
}

TEST(FrameOrder, DisabledComponentStartsOnlyOnceEnabled)
{
    Journal journal;
    Scene scene;
    GameObject& object = scene.CreateObject("Object");
    Recorder& recorder = object.AddComponent<Recorder>(journal, "r");
    recorder.SetEnabled(false);
    scene.Tick(1.0f / 60.0f);
    journal.clear();
    recorder.SetEnabled(true);
    scene.Tick(1.0f / 60.0f);
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[0], "r.OnEnable");
    EXPECT_EQ(journal[1], "r.Start");
}

TEST(FrameOrder, HooksInheritedFromABaseComponentAreCalled)
{
    Journal journal;
    Scene scene;
    scene.CreateObject("Object").AddComponent<InheritedRecorder>(journal, "r");
    scene.Tick(0.02f);
    EXPECT_EQ(journal,
              (Journal{"r.Awake", "r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

// Starts go in creation order, whatever order the components were switched on in. One switched on during a
// Start starts in the same pass if it was created later, and in the next pass (before the updates) if
// earlier.
TEST(FrameOrder, StartsFollowCreationOrderAndOnesSwitchedOnDuringAStartWaitIfCreatedEarlier)
{
    Journal journal;
    Scene scene;
    GameObject& object = scene.CreateObject("Object");
    Recorder& first = object.AddComponent<Recorder>(journal, "first");
    Recorder& second = object.AddComponent<Recorder>(journal, "second");
    first.SetEnabled(false);
    second.SetEnabled(false);
    second.SetEnabled(true);
    first.SetEnabled(true);
    Recorder& earlier = object.AddComponent<Recorder>(journal, "earlier");
    earlier.SetEnabled(false);
    object.AddComponent<Enabler>(journal, "enablerOfEarlier").target = &earlier;
    Enabler& enablerOfLater = object.AddComponent<Enabler>(journal, "enablerOfLater");
    Recorder& later = object.AddComponent<Recorder>(journal, "later");
    later.SetEnabled(false);
    enablerOfLater.target = &later;
    journal.clear();

    // One physics step: its start pass, its fixed updates, then the start pass before the updates.
    scene.Tick(0.02f);
    Journal starts;
    for (const std::string& entry : journal)
    {
        if (entry.ends_with(".Start") || entry == "first.FixedUpdate")
        {
            starts.push_back(entry);
        }
    }
    EXPECT_EQ(starts, (Journal{"first.Start", "second.Start", "enablerOfEarlier.Start",
                               "enablerOfLater.Start", "later.Start", "first.FixedUpdate", "earlier.Start"}));
}
