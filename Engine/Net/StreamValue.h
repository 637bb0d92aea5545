#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec3.h"

#include <cstdint>
#include <variant>

namespace hh
{

/// One typed value of a per-object stream. It travels with its type, so a reader can tell a bool from a
/// float where the record's layout expects one.
using StreamValue = std::variant<float, bool, int32_t, Vec3, Quat>;

} // namespace hh
