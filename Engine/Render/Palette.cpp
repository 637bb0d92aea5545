/*
 * Decides which surface an object counts as and holds the starting colour of each surface.
 * Markers, the trigger flag, tags and the layer name each propose surfaces, and `Classify` keeps
 * the proposal with the lowest rank. The sources can thus be checked in any order without changing
 * the answer.
 */
#include "Engine/Render/Palette.h"

#include "Engine/Scene/Scene.h"

#include <algorithm>
#include <utility>

namespace hh
{

namespace
{

constexpr float LevelGrid = 0.14f;

/// Earlier entries win when several rules apply to one object.
constexpr std::array<Surface, 10> Precedence = {
    Surface::Damage,    Surface::WallRun, Surface::Trigger,  Surface::Ladder, Surface::Ledge,
    Surface::Climbable, Surface::Movable, Surface::Platform, Surface::Wall,   Surface::Walkable};

constexpr std::array<std::pair<std::string_view, Surface>, 3> TagRules = {
    {{"LedgeLimit", Surface::Ledge}, {"Point", Surface::Ledge}, {"Platform", Surface::Platform}}};

constexpr std::array<std::pair<std::string_view, Surface>, 7> LayerRules = {
    {{"Climbable", Surface::Climbable},
     {"Ledge", Surface::Ledge},
     {"Ladder", Surface::Ladder},
     {"Movable", Surface::Movable},
     {"Wall", Surface::Wall},
     {"Obstacle", Surface::Wall},
     {"Trigger", Surface::Trigger}}};

// A surface absent from `Precedence`, such as `Character` or `Ragdoll`, ranks 10, behind
// `Walkable` at 9, so it can never win in `Classify`.
size_t Rank(Surface surface)
{
    return static_cast<size_t>(std::find(Precedence.begin(), Precedence.end(), surface) - Precedence.begin());
}

} // namespace

// Entries must stay in the order of the `Surface` enum, because `EntryOf` and `SetColor` index the
// table by the enum's value.
Palette::Palette()
    : _entries{{
          {"walkable", {0.80f, 0.77f, 0.72f, 1.0f}, LevelGrid},
          {"wall", {0.57f, 0.61f, 0.67f, 1.0f}, LevelGrid},
          {"climbable", {0.93f, 0.55f, 0.22f, 1.0f}, LevelGrid},
          {"ledge", {0.98f, 0.84f, 0.16f, 1.0f}, LevelGrid},
          {"ladder", {0.58f, 0.38f, 0.82f, 1.0f}, LevelGrid},
          {"wall run", {1.00f, 0.42f, 0.70f, 0.30f}, 0.0f},
          {"movable", {0.20f, 0.66f, 0.60f, 1.0f}, LevelGrid},
          {"platform", {0.32f, 0.52f, 0.92f, 1.0f}, LevelGrid},
          {"trigger", {0.35f, 0.90f, 1.00f, 0.16f}, 0.0f},
          {"damage", {0.95f, 0.16f, 0.10f, 0.38f}, 0.0f},
          {"character", {0.24f, 0.78f, 0.36f, 1.0f}, 0.0f},
          {"ragdoll", {0.18f, 0.55f, 0.28f, 1.0f}, 0.0f},
      }}
{
}

// A trigger collider tagged "LedgeLimit" on the layer "Wall" proposes ranks 2, 4 and 8, so it is a
// `Trigger`. The strict comparison ignores a surface proposed twice.
Surface Palette::Classify(const GameObject& object, bool isTrigger) const
{
    Surface best = Surface::Walkable;
    const auto consider = [&best](Surface surface)
    {
        if (Rank(surface) < Rank(best))
        {
            best = surface;
        }
    };
    for (const Marker& marker : _markers)
    {
        if (marker.matches(object))
        {
            consider(marker.surface);
        }
    }
    if (isTrigger)
    {
        consider(Surface::Trigger);
    }
    for (const auto& [tag, surface] : TagRules)
    {
        if (object.CompareTag(tag))
        {
            consider(surface);
        }
    }
    // Rules go by the layer's name, looked up in the object's own scene, and the match is exact,
    // including case.
    const std::string& layerName = object.GetScene().Layers().NameOf(object.Layer());
    for (const auto& [layer, surface] : LayerRules)
    {
        if (layerName == layer)
        {
            consider(surface);
        }
    }
    return best;
}

} // namespace hh
