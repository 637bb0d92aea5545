/*
 * Finds or creates the scene's overlay system and fills its list of text lines; AddValue formats a
 * number and hands it to AddLine.
 */
#include "Engine/UI/DebugOverlay.h"

#include "Engine/Scene/Scene.h"

#include <algorithm>
#include <cstdio>

namespace hh
{

DebugOverlay& DebugOverlay::Of(Scene& scene)
{
    if (DebugOverlay* overlay = scene.FindSystem<DebugOverlay>())
    {
        return *overlay;
    }
    return scene.AddSystem<DebugOverlay>();
}

void DebugOverlay::AddLine(std::string line)
{
    if (_lines.size() >= MaxLines)
    {
        return;
    }
    _lines.push_back(std::move(line));
}

void DebugOverlay::AddValue(const std::string& name, float value, int decimals)
{
    char text[64];
    // The largest float has 39 digits before the point, so with sign and six decimals it still
    // fits the buffer.
    std::snprintf(text, sizeof(text), "%.*f", std::clamp(decimals, 0, 6), static_cast<double>(value));
    AddLine(name + " " + text);
}

} // namespace hh
