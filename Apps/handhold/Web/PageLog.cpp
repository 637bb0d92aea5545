/*
 * Gives the engine log a sink that prefixes each message with its level's name and passes it to
 * emscripten_log.
 */
#include "Apps/handhold/Web/PageLog.h"

#include "Engine/Core/Log.h"

#include <emscripten.h>
#include <string>

namespace hh
{

namespace
{

int ConsoleLevel(LogLevel level)
{
    switch (level)
    {
    case LogLevel::Debug:
        return EM_LOG_DEBUG;
    case LogLevel::Info:
        return EM_LOG_INFO;
    case LogLevel::Warning:
        return EM_LOG_WARN;
    case LogLevel::Error:
        return EM_LOG_ERROR;
    }
    return EM_LOG_ERROR;
}

} // namespace

void InstallPageLog()
{
    Log::SetSink(
        [](LogLevel level, std::string_view message)
        {
            const std::string line = "[" + std::string(ToString(level)) + "] " + std::string(message);
            // The text is an argument to %s, so a percent sign in a message is printed, not read
            // as a format.
            emscripten_log(EM_LOG_CONSOLE | ConsoleLevel(level), "%s", line.c_str());
        });
}

} // namespace hh
