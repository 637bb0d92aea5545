#pragma once

#include "Engine/Core/Log.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace hh
{

/// Keeps lines that an outsider can make us write over and over (a refusal, a dropped connection) from
/// filling the log. Each key, such as an address and a kind of refusal, may write `burst` lines at once
/// and `perSecond` on average after that; what it may not write is counted, and the count goes out with
/// the key's next line or, once the key has been quiet long enough, from `Flush`.
class LogThrottle
{
public:
    LogThrottle(double perSecond, double burst) : _perSecond(perSecond), _burst(burst) {}

    /// Writes the message unless the key is over its budget at `nowSeconds`; then only counts it.
    void Write(LogLevel level, const std::string& key, const std::string& message, double nowSeconds);
    /// Writes the suppressed count of every key whose budget has filled up again, and forgets those keys,
    /// so that a key which went quiet is reported and does not stay in memory.
    void Flush(double nowSeconds);
    /// Lines not written so far, over every key.
    uint64_t Suppressed() const { return _suppressedTotal; }
    size_t KeyCount() const { return _keys.size(); }

private:
    struct Budget
    {
        double tokens = 0.0;
        double last = 0.0;
        uint64_t suppressed = 0;
        LogLevel level = LogLevel::Info;
    };

    void Refill(Budget& budget, double nowSeconds) const;

    double _perSecond;
    double _burst;
    std::unordered_map<std::string, Budget> _keys;
    uint64_t _suppressedTotal = 0;
};

} // namespace hh
