#pragma once

// Internal to the level loader: how the loader names the kind of a JSON value in its messages.

#include <nlohmann/json.hpp>
#include <string>

namespace hh
{

/// "a string", "a number", "a list", "an object", "a true/false value", "null".
std::string JsonKindName(const nlohmann::json& value);

} // namespace hh
