#pragma once

namespace hh
{

/// A token bucket: a peer may send `burst` messages at once and `perSecond` on average after that.
class RateLimiter
{
public:
    RateLimiter(double perSecond, double burst) : _perSecond(perSecond), _burst(burst), _tokens(burst) {}

    /// Takes one message's token at the given time in seconds; false when the bucket is empty.
    bool Take(double nowSeconds);

private:
    double _perSecond;
    double _burst;
    double _tokens;
    double _last = -1.0;
};

} // namespace hh
