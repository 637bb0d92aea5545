#pragma once

#include "Engine/Core/Rgba.h"
#include "Engine/Scene/GameObject.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hh
{

/// What a drawn shape is to the player, which decides its colour.
enum class Surface
{
    Walkable,
    Wall,
    Climbable,
    Ledge,
    Ladder,
    WallRun,
    Movable,
    Platform,
    Trigger,
    Damage,
    Character,
    Ragdoll,
    Count
};

inline constexpr int SurfaceCount = static_cast<int>(Surface::Count);

/// The renderer's colour table and the rules that pick a surface for a collider's object.
///
/// Every rule that applies names a surface, and the one highest in this order wins: Damage, WallRun,
/// Trigger, Ladder, Ledge, Climbable, Movable, Platform, Wall, Walkable. The rules: marker components the
/// game registers (`MarkComponent`: the engine does not know the game's Ledge, Ladder, WallRunTrigger or
/// DamageTrigger types); a trigger
/// collider; the tags "LedgeLimit" and "Point" (ledge) and "Platform"; the layer names "Climbable",
/// "Ledge", "Ladder", "Movable", "Wall", "Obstacle" and "Trigger". Anything else is walkable.
class Palette
{
public:
    struct Entry
    {
        std::string_view name;
        Rgba color;
        /// Strength of the one-metre grid drawn on the surface (0 to 1).
        float grid = 0.0f;
    };

    Palette();

    const Entry& EntryOf(Surface surface) const { return _entries[static_cast<size_t>(surface)]; }
    const Rgba& ColorOf(Surface surface) const { return EntryOf(surface).color; }
    void SetColor(Surface surface, const Rgba& color)
    {
        _entries[static_cast<size_t>(surface)].color = color;
    }

    /// Objects carrying a component of type T count as the given surface.
    template <class T> void MarkComponent(Surface surface)
    {
        _markers.push_back(
            {surface, [](const GameObject& object) { return object.GetComponent<T>() != nullptr; }});
    }

    /// The surface of a collider on object; isTrigger: the collider only detects.
    Surface Classify(const GameObject& object, bool isTrigger) const;

private:
    struct Marker
    {
        Surface surface;
        std::function<bool(const GameObject&)> matches;
    };

    std::array<Entry, SurfaceCount> _entries;
    std::vector<Marker> _markers;
};

} // namespace hh
