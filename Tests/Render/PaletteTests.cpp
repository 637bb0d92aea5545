/*
 * Checks which surface the palette gives an object from its layer, tag, trigger flag and marker
 * components, and that the surfaces can be told apart by colour. The first test registers two
 * marker types, then creates one object for each table row and compares its classification. The
 * second walks the surfaces by index.
 */
#include "Engine/Render/Palette.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>
#include <set>

namespace hh
{
namespace
{

/// Stand for game marker components (the game registers its Ledge, Ladder, WallRunTrigger, DamageTrigger
/// types).
class HurtsMarker : public Component
{
};
class RunsMarker : public Component
{
};

TEST(Palette, EachKindOfObjectGetsItsSurfaceAndTheStrongestRuleWins)
{
    struct Case
    {
        const char* name;
        const char* layer;
        const char* tag;
        bool isTrigger;
        bool hurts;
        Surface expected;
        // Has a default so that only the row that needs it has to spell it out.
        bool runs = false;
    };
    // Rows that combine signals pin down which one wins: the LedgeLimit tag beats the Climbable
    // layer, the trigger flag beats the Ladder layer, and a marker component beats both the
    // trigger flag and the Trigger layer.
    const Case cases[] = {
        {"plain ground", "Default", "Untagged", false, false, Surface::Walkable},
        {"ground layer", "Ground", "Untagged", false, false, Surface::Walkable},
        {"wall layer", "Wall", "Untagged", false, false, Surface::Wall},
        {"obstacle layer", "Obstacle", "Untagged", false, false, Surface::Wall},
        {"climbable layer", "Climbable", "Untagged", false, false, Surface::Climbable},
        {"ledge layer", "Ledge", "Untagged", false, false, Surface::Ledge},
        {"ledge limit tag on a climbable wall", "Climbable", "LedgeLimit", false, false, Surface::Ledge},
        {"grab point tag", "Default", "Point", false, false, Surface::Ledge},
        {"ladder layer", "Ladder", "Untagged", false, false, Surface::Ladder},
        {"movable layer", "Movable", "Untagged", false, false, Surface::Movable},
        {"platform tag", "Default", "Platform", false, false, Surface::Platform},
        {"a trigger on the ladder layer", "Ladder", "Untagged", true, false, Surface::Trigger},
        {"trigger layer", "Trigger", "Untagged", false, false, Surface::Trigger},
        {"a damage volume is a trigger that hurts", "Default", "Untagged", true, true, Surface::Damage},
        {"a wall-run volume is a trigger that marks a runnable wall", "Trigger", "Untagged", true, false,
         Surface::WallRun, true},
    };
    Scene scene;
    Palette palette;
    // Markers are tied to surfaces before the loop, since the classification of the last two rows
    // depends on them.
    palette.MarkComponent<HurtsMarker>(Surface::Damage);
    palette.MarkComponent<RunsMarker>(Surface::WallRun);
    for (const Case& c : cases)
    {
        GameObject& object = scene.CreateObject(c.name);
        object.SetLayer(scene.Layers().IndexOf(c.layer).value());
        object.SetTag(c.tag);
        if (c.hurts)
        {
            object.AddComponent<HurtsMarker>();
        }
        if (c.runs)
        {
            object.AddComponent<RunsMarker>();
        }
        EXPECT_EQ(palette.Classify(object, c.isTrigger), c.expected) << c.name;
    }
}

TEST(Palette, SurfacesHaveDistinctColoursAndOnlyVolumesAreSeeThrough)
{
    const Palette palette;
    std::set<std::tuple<float, float, float>> colors;
    // Relies on the surface values running without gaps from 0 to SurfaceCount - 1.
    for (int index = 0; index < SurfaceCount; ++index)
    {
        const auto surface = static_cast<Surface>(index);
        const Rgba& color = palette.ColorOf(surface);
        // Alpha is left out, so two surfaces that differ only in transparency count as the same
        // colour.
        colors.insert({color.r, color.g, color.b});
        const bool isVolume =
            surface == Surface::Trigger || surface == Surface::Damage || surface == Surface::WallRun;
        // Comparing the two conditions checks both directions: volumes must be see-through and
        // everything else must be opaque.
        EXPECT_EQ(color.a < 1.0f, isVolume) << palette.EntryOf(surface).name;
    }
    // The set drops duplicates, so a smaller size means that two surfaces share a colour.
    EXPECT_EQ(colors.size(), static_cast<size_t>(SurfaceCount));
}

} // namespace
} // namespace hh
