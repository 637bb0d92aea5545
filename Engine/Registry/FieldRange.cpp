/*
 * Puts a `FieldRange` into words for messages, printing its bounds through a string stream so that
 * 20.0 reads "20", not "20.000000".
 */
#include "Engine/Registry/FieldRange.h"

#include <sstream>

namespace hh
{
namespace
{

std::string Number(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

} // namespace

std::string FieldRange::Describe() const
{
    if (excludesMinimum)
    {
        return "above " + Number(minimum) + " and at most " + Number(maximum);
    }
    return "from " + Number(minimum) + " to " + Number(maximum);
}

} // namespace hh
