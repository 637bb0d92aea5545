#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace hh
{

/// What playing a submitted record again found: accepted with the course, the game version and the time
/// the run really took, or refused with the reason.
struct RunVerdict
{
    bool accepted = false;
    std::string course;
    std::string gameVersion;
    uint32_t timeMs = 0;
    std::string reason;
};

/// Plays a submitted course record again and judges it. Called on the verifier's own thread, one record at
/// a time, never on the network thread.
class IRunVerifier
{
public:
    virtual ~IRunVerifier() = default;
    virtual RunVerdict Verify(std::span<const uint8_t> record) = 0;
};

} // namespace hh
