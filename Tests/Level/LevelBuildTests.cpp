/*
 * Loads well-formed levels from JSON text and checks the scene they produce. A load creates the
 * objects, fills their components' fields, resolves references by path, and wakes the components
 * after that. The tests look objects up by path in the scene and read the fields of the fixture's
 * sample components. They first assert that the load succeeded, because the lines after it follow
 * pointers to the loaded objects. The last test builds a LevelEvent in code, without any level
 * text.
 */
#include "Engine/Scene/LayerNames.h"
#include "LevelFixture.h"

namespace hh::leveltest
{
namespace
{

// Allows for float rounding in positions that have gone through a rotation.
constexpr float Tolerance = 1e-5f;

TEST_F(LevelFixture, BuildsObjectsWithTheirHeadersAndHierarchy)
{
    const LoadResult result = Load(R"({"objects": [
        {"name": "Park", "position": [10, 0, 0], "rotation": [0, 90, 0]},
        {"name": "Tower", "parent": "Park", "tag": "Platform", "layer": "Climbable", "position": [0, 2, 1]},
        {"name": "Hidden", "parent": "Park/Tower", "active": false}
    ]})");

    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    // Only Park has no parent, so it is the one root; the other two are reached through it.
    ASSERT_EQ(result.roots.size(), 1u);
    GameObject* tower = scene.Find("Park/Tower");
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->Tag(), "Platform");
    EXPECT_EQ(tower->Layer(), *scene.Layers().IndexOf("Climbable"));
    // Local (0, 2, 1) under a parent turned 90 degrees about +Y lies along +X from it.
    const Vec3 world = tower->Node().Position();
    // The parent's x of 10 plus the child's local z of 1, turned onto X. The height of 2 is not
    // affected by a turn about Y.
    EXPECT_NEAR(world.x, 11.0f, Tolerance);
    EXPECT_NEAR(world.y, 2.0f, Tolerance);
    EXPECT_NEAR(world.z, 0.0f, Tolerance);
    GameObject* hidden = scene.Find("Park/Tower/Hidden");
    ASSERT_NE(hidden, nullptr);
    // The switch is the object's own: turning off the child leaves Park active.
    EXPECT_FALSE(hidden->IsActiveSelf());
    EXPECT_TRUE(scene.Find("Park")->IsActiveSelf());
}

TEST_F(LevelFixture, FillsFieldsOfEveryKind)
{
    const LoadResult result = Load(R"({"objects": [{"name": "A", "components": [{"type": "Gadget",
        "flag": true, "count": -3, "jumpHeight": 2, "title": "hello", "stick": [0.5, -1], "offset": [1, 2, 3],
        "turn": [0, 90, 0], "color": [0.25, 0.5, 1], "mode": "Run", "weights": [1, 2.5],
        "mask": ["Ground", "Ledge"], "radius": 0.75,
        "tuning": {"speed": 3, "state": {"duration": 2, "height": 0.9}}}]}]})");

    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    const auto* gadget = scene.Find("A")->GetComponent<Gadget>();
    ASSERT_NE(gadget, nullptr);
    EXPECT_TRUE(gadget->flag);
    EXPECT_EQ(gadget->count, -3);
    EXPECT_FLOAT_EQ(gadget->jumpHeight, 2.0f);
    EXPECT_EQ(gadget->title, "hello");
    EXPECT_EQ(gadget->stick, Vec2(0.5f, -1.0f));
    EXPECT_EQ(gadget->offset, Vec3(1.0f, 2.0f, 3.0f));
    // The angles are converted to a rotation and back, so they are compared with a margin, not
    // exactly.
    EXPECT_NEAR(gadget->turn.EulerAngles().y, 90.0f, 1e-3f);
    // The text gives three numbers, and alpha comes out as 1.
    EXPECT_EQ(gadget->color, (Rgba{0.25f, 0.5f, 1.0f, 1.0f}));
    EXPECT_EQ(gadget->mode, Mode::Run);
    EXPECT_EQ(gadget->weights, (std::vector<float>{1.0f, 2.5f}));
    const LayerNames& layers = scene.Layers();
    // Layer names turn into their indices in this scene, and the mask holds both of them.
    EXPECT_EQ(gadget->mask, PhysicsLayerMask::Of({*layers.IndexOf("Ground"), *layers.IndexOf("Ledge")}));
    EXPECT_FLOAT_EQ(gadget->Radius(), 0.75f);
    // Radius is filled through its setter, and just once, so any work the setter does happens on
    // loading too.
    EXPECT_EQ(gadget->setterCalls, 1);
    // A nested object overrides only what it names; the rest keeps the constructor's defaults.
    EXPECT_FLOAT_EQ(gadget->tuning.speed, 3.0f);
    EXPECT_EQ(gadget->tuning.label, "default");
    // The state is held through a pointer to a base type. The cast shows that loading kept the
    // HopSettings the constructor had put there, without which height would have no field to go
    // to.
    const auto* hop = dynamic_cast<const HopSettings*>(gadget->tuning.state.get());
    ASSERT_NE(hop, nullptr);
    EXPECT_FLOAT_EQ(hop->duration, 2.0f);
    EXPECT_FLOAT_EQ(hop->height, 0.9f);
}

TEST_F(LevelFixture, FieldsOfARegisteredBaseAndTheComponentSwitch)
{
    const LoadResult result = Load(R"({"objects": [{"name": "A", "components": [
        {"type": "Plate", "thickness": 0.3, "width": 2, "enabled": false}]}]})");

    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    const auto* plate = scene.Find("A")->GetComponent<Plate>();
    EXPECT_FLOAT_EQ(plate->thickness, 0.3f);
    EXPECT_FLOAT_EQ(plate->width, 2.0f);
    // "enabled" sits among the fields in the text but sets the component's own switch.
    EXPECT_FALSE(plate->IsEnabled());
}

TEST_F(LevelFixture, ResolvesReferencesToObjectsNodesComponentsAndInterfaces)
{
    // References may point at objects listed later in the file.
    const LoadResult result = Load(R"({"objects": [
        {"name": "User", "components": [{"type": "Gadget",
            "target": "Rig/Hand", "node": "Rig/Hand", "listener": "Rig", "probe": "Rig",
            "behaviours": ["Rig:Plate", "Rig:Listener"]}]},
        {"name": "Rig", "components": [{"type": "Plate"}, {"type": "Listener"}]},
        {"name": "Hand", "parent": "Rig"}
    ]})");

    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    GameObject* rig = scene.Find("Rig");
    GameObject* hand = scene.Find("Rig/Hand");
    const auto* gadget = scene.Find("User")->GetComponent<Gadget>();
    // A plain path is enough for an object, a node or a single component: the type of the field
    // decides what is taken from the object found. "Rig" thus gives its Listener to one field and
    // an interface to another.
    EXPECT_EQ(gadget->target.Get(), hand);
    EXPECT_EQ(gadget->node, &hand->Node());
    EXPECT_EQ(gadget->listener.Get(), rig->GetComponent<Listener>());
    ASSERT_NE(gadget->probe.Get(), nullptr);
    EXPECT_EQ(gadget->probe->Answer(), 42);
    ASSERT_EQ(gadget->behaviours.size(), 2u);
    // A list of general behaviours cannot choose by type, as Rig has two candidates, so the text
    // names the component after a colon.
    EXPECT_EQ(gadget->behaviours[0].Get(), rig->GetComponent<Plate>());
    EXPECT_EQ(gadget->behaviours[1].Get(), rig->GetComponent<Listener>());
}

TEST_F(LevelFixture, ComponentsWakeOnlyOnceTheWholeLevelExists)
{
    const LoadResult result = Load(R"({"objects": [
        {"name": "User", "components": [{"type": "Gadget", "target": "Later", "listener": "Later"}]},
        {"name": "Later", "components": [{"type": "Listener"}]},
        {"name": "Last"}
    ]})");

    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    const auto* gadget = scene.Find("User")->GetComponent<Gadget>();
    // User stands first in the text. If it woke as soon as it was built, Later would not exist yet
    // and both flags would be false.
    EXPECT_TRUE(gadget->awokeWithTarget);
    EXPECT_TRUE(gadget->awokeWithListener);
    // Counts Last as well, which nothing refers to: waking waits for all the objects, not just for
    // those a component needs.
    EXPECT_EQ(gadget->objectsWhenAwake, 3u);
}

TEST_F(LevelFixture, CurvesFromKeyObjectsAndKeyLists)
{
    const LoadResult result = Load(R"({"objects": [{"name": "A", "components": [{"type": "Gadget",
        "curve": [{"time": 1, "value": 1}, [0, 0], [2, 4, 0, 0]]}]}]})");

    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    const Curve& curve = scene.Find("A")->GetComponent<Gadget>()->curve;
    ASSERT_EQ(curve.Keys().size(), 3u);
    // The key at time 1 is written first, yet the key at 0 leads: keys are sorted by time. A list
    // starts with time and value and may carry two more numbers.
    EXPECT_FLOAT_EQ(curve.Keys()[0].time, 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(2.0f), 4.0f);
    // Past the last key, at time 2, the curve keeps that key's value of 4.
    EXPECT_FLOAT_EQ(curve.Evaluate(5.0f), 4.0f);
}

TEST_F(LevelFixture, LevelEventsCallTheirListenersByNameWithTheirArguments)
{
    const LoadResult result = Load(R"({"objects": [
        {"name": "Audio", "components": [{"type": "Listener"}]},
        {"name": "Hud", "components": [{"type": "Listener"}]},
        {"name": "Player", "components": [{"type": "Gadget", "onLanded": [
            {"object": "Audio", "operation": "Hear"},
            {"object": "Hud", "operation": "Ping", "argument": "landed"},
            {"object": "Audio", "operation": "Ping", "argument": 2}]}]}
    ]})");
    ASSERT_TRUE(result.Ok()) << result.ErrorText();

    // A listener without an argument receives the 0.5 passed here; one with an argument receives
    // its own instead. Audio is listed first and third, so it gets 0.5 and then 2, in that order.
    scene.Find("Player")->GetComponent<Gadget>()->onLanded.Invoke(0.5f);

    const auto& audio = scene.Find("Audio")->GetComponent<Listener>()->calls;
    const auto& hud = scene.Find("Hud")->GetComponent<Listener>()->calls;
    ASSERT_EQ(audio.size(), 2u);
    EXPECT_EQ(audio[0].operation, "Hear");
    EXPECT_FLOAT_EQ(audio[0].message.floatValue, 0.5f);
    EXPECT_EQ(audio[1].operation, "Ping");
    EXPECT_EQ(audio[1].message.intValue, 2);
    ASSERT_EQ(hud.size(), 1u);
    EXPECT_EQ(hud[0].text, "landed");
}

TEST_F(LevelFixture, LevelEventSkipsDestroyedListenersAndRemovesTheLastMatch)
{
    GameObject& first = scene.CreateObject("First");
    Listener& heard = first.AddComponent<Listener>();
    GameObject& second = scene.CreateObject("Second");
    second.AddComponent<Listener>();
    LevelEvent event;
    event.AddListener(first, "Hear");
    event.AddListener(second, "Hear");
    event.AddListener(first, "Hear");

    // Removes one entry per call, not both of First's, which leaves one for First and one for
    // Second.
    EXPECT_TRUE(event.RemoveListener(first, "Hear"));
    scene.Destroy(second);
    event.Invoke();

    EXPECT_EQ(heard.calls.size(), 1u);
    // Second's entry is still counted after its object was destroyed: Invoke passes over it
    // without taking it out of the list.
    EXPECT_EQ(event.Listeners().size(), 2u);
    // Object and operation must both match; First is listed, but only for "Hear".
    EXPECT_FALSE(event.RemoveListener(first, "Ping"));
}

} // namespace
} // namespace hh::leveltest
