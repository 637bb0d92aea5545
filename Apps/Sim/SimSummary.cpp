/*
 * Lays a run's summary out as readable lines with fixed decimals, one line for each ability change
 * in the order stored.
 */
#include "Apps/Sim/SimSummary.h"

#include "Engine/Core/FixedFormat.h"

namespace hh
{

std::string SimSummary::ToText() const
{
    std::string text = "frames: " + std::to_string(frames) + " (" + FormatFixed(duration, 3) + " s)\n";
    text += "abilities:";
    if (abilities.empty())
    {
        text += " none";
    }
    text += "\n";
    for (const AbilityChange& change : abilities)
    {
        text += "  " + FormatFixed(change.time, 3) + " s  " + (change.started ? "start " : "stop  ") +
                change.ability + "\n";
    }
    // With no character at the end, finalPosition and hitPoints are left out and a single line
    // takes the place of their two.
    if (!hasCharacter)
    {
        return text + "character: none at the end\n";
    }
    text += "final position: (" + FormatFixed(finalPosition.x, 3) + ", " + FormatFixed(finalPosition.y, 3) +
            ", " + FormatFixed(finalPosition.z, 3) + ")\n";
    text += "health: " + (hitPoints ? FormatFixed(*hitPoints, 1) : std::string("unknown")) + "\n";
    return text;
}

} // namespace hh
