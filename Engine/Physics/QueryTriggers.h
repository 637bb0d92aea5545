#pragma once

namespace hh
{

/// Whether a cast or overlap sees trigger colliders.
enum class QueryTriggers
{
    /// Trigger colliders are invisible to the query.
    Ignore,
    /// Trigger colliders are reported like solid ones.
    Collide
};

} // namespace hh
