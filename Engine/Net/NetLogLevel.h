#pragma once

namespace hh
{

/// How much the room client writes to the engine log: errors only, also connection and room steps, or
/// everything down to single messages.
enum class NetLogLevel
{
    ErrorsOnly,
    Informational,
    Full,
};

} // namespace hh
