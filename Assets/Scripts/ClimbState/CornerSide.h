#pragma once

namespace hh
{

/// The side of an outside-corner turn, as the shimmy measurement requests it and `CornerOutState` plays it.
enum class CornerSide
{
    Right = 0,
    Left = 1
};

} // namespace hh
