/*
 * Limits log lines with one token bucket per key. A write refills the bucket for the time passed,
 * then spends a token and logs, or only counts the line. The count goes out with a later line or a
 * flush.
 */
#include "Engine/Core/LogThrottle.h"

#include <algorithm>

namespace hh
{

void LogThrottle::Refill(Budget& budget, double nowSeconds) const
{
    // At 0.5 tokens per second, 1 token becomes 3 after 4 seconds, capped at the burst; a clock
    // that steps back adds nothing.
    budget.tokens = std::min(_burst, budget.tokens + std::max(0.0, nowSeconds - budget.last) * _perSecond);
    budget.last = nowSeconds;
}

void LogThrottle::Write(LogLevel level, const std::string& key, const std::string& message, double nowSeconds)
{
    auto [found, isNew] = _keys.try_emplace(key, Budget{_burst, nowSeconds, 0, level});
    Budget& budget = found->second;
    Refill(budget, nowSeconds);
    if (budget.tokens < 1.0)
    {
        ++budget.suppressed;
        ++_suppressedTotal;
        return;
    }
    budget.tokens -= 1.0;
    budget.level = level;
    if (budget.suppressed == 0)
    {
        Log::Write(level, message);
        return;
    }
    Log::Write(level, Log::Concat(message, " (", budget.suppressed, " more like it suppressed)"));
    budget.suppressed = 0;
}

void LogThrottle::Flush(double nowSeconds)
{
    for (auto entry = _keys.begin(); entry != _keys.end();)
    {
        Budget& budget = entry->second;
        Refill(budget, nowSeconds);
        // A full bucket equals a new key's, so forgetting it changes no later decision.
        if (budget.tokens < _burst)
        {
            ++entry;
            continue;
        }
        if (budget.suppressed > 0)
        {
            Log::Write(budget.level,
                       Log::Concat(entry->first, ": ", budget.suppressed, " more like it suppressed"));
        }
        entry = _keys.erase(entry);
    }
}

} // namespace hh
