/*
 * Counts latencies in fixed buckets and reads percentiles off their running sum.
 */
#include "LatencyHistogram.h"

#include <algorithm>
#include <cmath>

namespace hh::load
{

void LatencyHistogram::Add(double milliseconds)
{
    // Negative latencies count in bucket 0.
    const double bucket = std::max(0.0, milliseconds / BucketMs);
    ++_buckets[std::min(BucketCount - 1, static_cast<size_t>(bucket))];
    ++_count;
}

void LatencyHistogram::Merge(const LatencyHistogram& other)
{
    for (size_t index = 0; index < BucketCount; ++index)
    {
        _buckets[index] += other._buckets[index];
    }
    _count += other._count;
}

double LatencyHistogram::Percentile(double quantile) const
{
    // The rank to reach: 0.99 of 250 samples gives 248.
    const auto wanted = static_cast<uint64_t>(std::ceil(quantile * static_cast<double>(_count)));
    uint64_t seen = 0;
    for (size_t index = 0; index < BucketCount; ++index)
    {
        seen += _buckets[index];
        if (seen >= wanted && seen > 0)
        {
            // Answers the bucket's upper edge, so bucket 12 gives 1.3 ms; an empty histogram falls
            // through to 2000 ms.
            return static_cast<double>(index + 1) * BucketMs;
        }
    }
    return static_cast<double>(BucketCount) * BucketMs;
}

} // namespace hh::load
