#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hh
{

/// Names of the 32 physics layers. Level files and masks refer to layers by these names.
class LayerNames
{
public:
    static constexpr int Count = 32;

    /// Starts with the game's standard names; the unnamed layers read as "".
    LayerNames();

    /// The layer's index, or nothing for an unknown name.
    std::optional<int> IndexOf(std::string_view name) const;
    const std::string& NameOf(int layer) const;
    /// Names a layer (0-31); answers false for an index out of range or a name already used by another layer.
    bool SetName(int layer, std::string name);
    /// The mask holding only the given layer.
    static constexpr uint32_t MaskOf(int layer) { return layer >= 0 && layer < Count ? 1u << layer : 0u; }

private:
    std::array<std::string, Count> _names;
};

} // namespace hh
