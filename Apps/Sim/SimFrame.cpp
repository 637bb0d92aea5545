/*
 * Writes one sampled frame as a line of JSON, its keys in a fixed order and its numbers at fixed
 * decimals so that traces can be compared as text. Optional members show their absence in two
 * ways: the hash is left out, while ground contact and hit points read null.
 */
#include "Apps/Sim/SimFrame.h"

#include "Engine/Core/FixedFormat.h"
#include "Engine/Core/StateHasher.h"

namespace hh
{
namespace
{

/// Millimetre-and-better precision for lengths; angles to a thousandth of a degree.
constexpr int LengthDecimals = 4;
constexpr int AngleDecimals = 3;

std::string Triple(const Vec3& v, int decimals)
{
    return "[" + FormatFixed(v.x, decimals) + "," + FormatFixed(v.y, decimals) + "," +
           FormatFixed(v.z, decimals) + "]";
}

} // namespace

std::string SimFrame::ToJsonLine() const
{
    std::string line = "{\"frame\":" + std::to_string(frame) + ",\"time\":" + FormatFixed(time, 6);
    if (stateHash)
    {
        line += ",\"hash\":\"" + StateHasher::ToHex(*stateHash) + "\"";
    }
    // Without a character the line ends here: frame 3 at 0.05 s, unhashed, gives
    // {"frame":3,"time":0.050000,"character":false}.
    if (!hasCharacter)
    {
        return line + ",\"character\":false}";
    }
    line += ",\"position\":" + Triple(position, LengthDecimals);
    line += ",\"rotation\":" + Triple(rotation, AngleDecimals);
    line += ",\"ability\":" + JsonString(ability);
    line += ",\"grounded\":" + std::string(grounded ? (*grounded ? "true" : "false") : "null");
    line += ",\"state\":" + JsonString(animationState);
    line += ",\"hp\":" + (hitPoints ? FormatFixed(*hitPoints, 2) : std::string("null"));
    return line + "}";
}

} // namespace hh
