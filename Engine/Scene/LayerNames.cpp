/*
 * Maps layer indices to names and back over a fixed array in which an empty string marks a layer
 * without a name.
 */
#include "Engine/Scene/LayerNames.h"

namespace hh
{

LayerNames::LayerNames()
{
    _names[0] = "Default";
    _names[1] = "TransparentFX";
    _names[2] = "Ignore Raycast";
    _names[3] = "Player";
    _names[4] = "Water";
    _names[5] = "UI";
    _names[6] = "Ground";
    _names[7] = "Climbable";
    _names[8] = "Ledge";
    _names[9] = "Ladder";
    _names[10] = "Obstacle";
    _names[11] = "Trigger";
    _names[12] = "Ragdoll";
    _names[13] = "Movable";
    _names[14] = "Wall";
}

std::optional<int> LayerNames::IndexOf(std::string_view name) const
{
    // Without this check "" would match the first unnamed layer, which is 15 after construction.
    if (name.empty())
    {
        return std::nullopt;
    }
    for (int layer = 0; layer < Count; ++layer)
    {
        if (_names[layer] == name)
        {
            return layer;
        }
    }
    return std::nullopt;
}

const std::string& LayerNames::NameOf(int layer) const
{
    // Static, so that the returned reference outlives the call.
    static const std::string none;
    return layer >= 0 && layer < Count ? _names[layer] : none;
}

bool LayerNames::SetName(int layer, std::string name)
{
    if (layer < 0 || layer >= Count)
    {
        return false;
    }
    const std::optional<int> existing = IndexOf(name);
    // A layer may be given the name it already has, but SetName(3, "Water") fails while layer 4
    // holds that name. An empty name finds no match, so it can clear several layers.
    if (existing && *existing != layer)
    {
        return false;
    }
    _names[layer] = std::move(name);
    return true;
}

} // namespace hh
