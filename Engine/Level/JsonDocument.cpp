/*
 * Turns the type of a JSON value into a phrase with its article, ready to follow words such as
 * "expected a string, got".
 */
#include "Engine/Level/JsonDocument.h"

namespace hh
{

using Json = nlohmann::json;

std::string JsonKindName(const Json& value)
{
    switch (value.type())
    {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a true/false value";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "a list";
    case Json::value_t::object:
        return "an object";
    // Whole, unsigned and fractional numbers are stored differently but named alike.
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "a number";
    // Reached by binary and discarded values.
    default:
        return "a value of another kind";
    }
}

} // namespace hh
