/*
 * Supplies the component types, their registration and the shared fixture that level-loading tests
 * build on. RegisterTestTypes describes the types to a ComponentRegistry under string names, and
 * LevelFixture runs it on its own registry in the constructor, so a test starts with a filled
 * registry and an empty scene. Load passes JSON text to a LevelLoader over that scene and
 * registry, while WriteFile puts text on disk for tests whose files refer to each other. Gadget
 * and Listener also record what happened to them, so a test can check the order of loading as well
 * as the values.
 */
#pragma once

#include "Engine/Core/Curve.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Rgba.h"
#include "Engine/Level/LevelLoader.h"
#include "Engine/Physics/PhysicsLayerMask.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Registry/TemplateRef.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/LevelEvent.h"
#include "Engine/Scene/Ref.h"
#include "Engine/Scene/Scene.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace hh::leveltest
{

enum class Mode
{
    Walk,
    Run
};

/// A plain settings object held by value, with a polymorphic family held by pointer (a state and its kinds).
struct StateSettings
{
    // Needed because Tuning destroys a HopSettings through a pointer to this base.
    virtual ~StateSettings() = default;
    float duration = 1.0f;
};

struct HopSettings : StateSettings
{
    float height = 0.5f;
};

struct Tuning
{
    float speed = 1.0f;
    std::string label = "default";
    // Starts as a HopSettings, so level text such as {"state": {"height": 1}} names a field of the
    // kind already held here.
    std::unique_ptr<StateSettings> state = std::make_unique<HopSettings>();
};

/// Something a reference field may hold without being a component type itself.
class IProbe
{
public:
    virtual ~IProbe() = default;
    virtual int Answer() const = 0;
};

/// Records the operations called on it by name, and whether its references were set before it woke.
class Listener : public Component, public IProbe
{
public:
    struct Call
    {
        std::string operation;
        Message message;
        std::string text;
    };

    int Answer() const override { return 42; }

    bool ReceiveMessage(std::string_view operation, const Message& message) override
    {
        // These names have to match the operations registered for Listener in RegisterTestTypes.
        // Another name answers false and leaves no entry in calls.
        if (operation != "Hear" && operation != "Ping")
        {
            return false;
        }
        // The text is copied into a string of its own, so reading it later does not depend on how
        // long message.stringValue stays valid.
        calls.push_back(Call{std::string(operation), message, std::string(message.stringValue)});
        return true;
    }

    std::vector<Call> calls;
};

/// A component with a field of every kind level data can fill.
class Gadget : public Component
{
public:
    bool flag = false;
    int count = 0;
    float jumpHeight = 1.2f;
    std::string title;
    Vec2 stick;
    Vec3 offset;
    Quat turn;
    Rgba color;
    Mode mode = Mode::Walk;
    std::vector<float> weights;
    PhysicsLayerMask mask;
    Curve curve;
    LevelEvent onLanded;
    Tuning tuning;
    TemplateRef spawn;
    Ref<GameObject> target;
    SceneNode* node = nullptr;
    Ref<Listener> listener;
    Ref<IProbe> probe;
    // Entries refer to the base type, so one list can name components of different types, such as
    // "Rig:Plate".
    std::vector<Ref<Component>> behaviours;

    float Radius() const { return _radius; }
    // The "radius" field is registered through this setter and not as a member, so setterCalls
    // tells whether a value arrived through it or _radius merely kept its default.
    void SetRadius(float radius)
    {
        _radius = radius;
        ++setterCalls;
    }
    int setterCalls = 0;

    /// What the references held when Awake ran.
    bool awokeWithTarget = false;
    bool awokeWithListener = false;
    // Compared with the final object count, this tells whether the whole level existed before the
    // component woke.
    size_t objectsWhenAwake = 0;

protected:
    void Awake() override
    {
        awokeWithTarget = target.Get() != nullptr;
        awokeWithListener = listener.Get() != nullptr;
        objectsWhenAwake = GetScene().ObjectCount();
    }

private:
    float _radius = 0.5f;
};

/// A base class whose fields are registered once for its family.
class Shape : public Component
{
public:
    float thickness = 0.1f;
};

class Plate : public Shape
{
public:
    float width = 1.0f;
};

// The strings are the names that level text uses, so changing one here breaks the JSON in the
// tests. Types that appear as a component's "type" go through Register; plain settings and the
// shared base Shape go through RegisterFields, and a derived type pulls in the inherited fields
// with Base.
inline void RegisterTestTypes(ComponentRegistry& registry)
{
    registry.RegisterEnum<Mode>("Mode", {{"Walk", Mode::Walk}, {"Run", Mode::Run}});
    registry.RegisterInterface<IProbe>("IProbe");
    registry.RegisterFields<StateSettings>("StateSettings").Field("duration", &StateSettings::duration);
    registry.RegisterFields<HopSettings>("HopSettings")
        .Base<StateSettings>()
        .Field("height", &HopSettings::height);
    registry.RegisterFields<Tuning>("Tuning")
        .Field("speed", &Tuning::speed)
        .Field("label", &Tuning::label)
        .Field("state", &Tuning::state);
    registry.Register<Listener>("Listener").Operation("Hear").Operation("Ping");
    registry.Register<Gadget>("Gadget")
        .Field("flag", &Gadget::flag)
        .Field("count", &Gadget::count)
        .Field("jumpHeight", &Gadget::jumpHeight, FieldRange::Between(0.0, 10.0))
        .Field("title", &Gadget::title)
        .Field("stick", &Gadget::stick)
        .Field("offset", &Gadget::offset, FieldRange::Between(-100.0, 100.0))
        .Field("turn", &Gadget::turn)
        .Field("color", &Gadget::color)
        .Field("mode", &Gadget::mode)
        .Field("weights", &Gadget::weights, FieldRange::Between(0.0, 10.0))
        .Field("mask", &Gadget::mask)
        .Field("curve", &Gadget::curve)
        .Field("onLanded", &Gadget::onLanded)
        .Field("tuning", &Gadget::tuning)
        .Field("spawn", &Gadget::spawn)
        .Field("target", &Gadget::target)
        .Field("node", &Gadget::node)
        .Field("listener", &Gadget::listener)
        .Field("probe", &Gadget::probe)
        .Field("behaviours", &Gadget::behaviours)
        .Field("radius", &Gadget::SetRadius, FieldRange::Positive(10.0));
    registry.RegisterFields<Shape>("Shape").Field("thickness", &Shape::thickness, FieldRange::Positive(1.0));
    registry.Register<Plate>("Plate").Base<Shape>().Field("width", &Plate::width);
}

/// A scene and a registry with the test types, and helpers to load text and write files.
class LevelFixture : public testing::Test
{
protected:
    LevelFixture() { RegisterTestTypes(registry); }

    ~LevelFixture() override
    {
        // The path stays empty until WriteFile runs, so a test that wrote no file removes nothing.
        if (!directory.empty())
        {
            std::filesystem::remove_all(directory);
        }
    }

    // Each call makes a new loader but works on the fixture's scene and registry, so two loads in
    // one test go into the same scene. The file name is a label handed over with the text; nothing
    // is written to disk here.
    LoadResult Load(const std::string& text)
    {
        return LevelLoader(scene, registry).LoadLevelText(text, "test.json");
    }

    /// Writes a file into a fresh directory of this test and answers its path.
    std::string WriteFile(const std::string& name, const std::string& text)
    {
        // Chosen on the first call and kept for later ones, so the files of one test can refer to
        // each other by relative path.
        if (directory.empty())
        {
            const auto* info = testing::UnitTest::GetInstance()->current_test_info();
            // Suite, test and process id keep tests that run at the same time apart: test Loads of
            // suite LevelFixture in process 123 gets hh_level_LevelFixture_Loads_123.
            directory = std::filesystem::temp_directory_path() /
                        ("hh_level_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                         std::to_string(getpid()));
            // Process ids are reused, so files left by an earlier run could otherwise mix with the
            // new ones.
            std::filesystem::remove_all(directory);
        }
        const std::filesystem::path path = directory / name;
        // Makes the test directory and also the folders inside the name, such as Templates in
        // "Templates/Player.json"; the stream below does not create folders itself.
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream ends with this statement, which flushes and closes the file before
        // its path is handed out.
        std::ofstream(path) << text;
        return path.string();
    }

    ComponentRegistry registry;
    Scene scene;
    std::filesystem::path directory;
};

} // namespace hh::leveltest
