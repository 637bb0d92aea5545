/*
 * Refills the bucket from the time passed since the previous call, then spends one token if it
 * can.
 */
#include "Apps/handhold-server/RateLimiter.h"

#include <algorithm>

namespace hh
{

bool RateLimiter::Take(double nowSeconds)
{
    if (_last >= 0.0)
    {
        _tokens = std::min(_burst, _tokens + (nowSeconds - _last) * _perSecond);
    }
    _last = nowSeconds;
    if (_tokens < 1.0)
    {
        return false;
    }
    _tokens -= 1.0;
    return true;
}

} // namespace hh
