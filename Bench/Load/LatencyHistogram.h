#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hh::load
{

/// Delivery latencies in buckets of 0.1 ms up to 2 s (later ones count in the last bucket); one per
/// worker thread, merged at the end.
class LatencyHistogram
{
public:
    static constexpr double BucketMs = 0.1;
    static constexpr size_t BucketCount = 20000;

    LatencyHistogram() : _buckets(BucketCount, 0) {}

    void Add(double milliseconds);
    void Merge(const LatencyHistogram& other);
    uint64_t Count() const { return _count; }
    /// The latency below which the fraction `quantile` (0 to 1) of the samples lie, in milliseconds.
    double Percentile(double quantile) const;

private:
    std::vector<uint64_t> _buckets;
    uint64_t _count = 0;
};

} // namespace hh::load
