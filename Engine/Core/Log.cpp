/*
 * Filters messages by level and passes the rest to one replaceable sink, with a set of keys for
 * reports made once. The static functions share one state and lock it first, and the lock stays
 * held while the sink runs. Captures swap sinks in and out, so nested ones must end in reverse
 * order.
 */
#include "Engine/Core/Log.h"

#include <algorithm>
#include <iostream>
#include <mutex>
#include <set>

namespace hh
{
namespace
{

void WriteToStderr(LogLevel level, std::string_view message)
{
    std::cerr << '[' << ToString(level) << "] " << message << '\n';
}

/// The log's state, built on first use so that logging from static initialisers is safe. A server's
/// verifier thread logs while its network thread does, so every use holds the lock; it is recursive because
/// a sink may log.
struct LogState
{
    Log::Sink sink = WriteToStderr;
    LogLevel minimumLevel = LogLevel::Info;
    std::set<std::string, std::less<>> reportedKeys;
    std::recursive_mutex mutex;
};

LogState& State()
{
    static LogState state;
    return state;
}

} // namespace

std::string_view ToString(LogLevel level)
{
    switch (level)
    {
    case LogLevel::Debug:
        return "Debug";
    case LogLevel::Info:
        return "Info";
    case LogLevel::Warning:
        return "Warning";
    case LogLevel::Error:
        return "Error";
    }
    return "Unknown";
}

void Log::Write(LogLevel level, std::string_view message)
{
    LogState& state = State();
    const std::lock_guard lock(state.mutex);
    // Relies on the enumerators' order: with a minimum of Warning, Info is dropped and Error
    // passes.
    if (level < state.minimumLevel)
    {
        return;
    }
    state.sink(level, message);
}

bool Log::ReportOnce(std::string_view key, LogLevel level, std::string_view message)
{
    const std::lock_guard lock(State().mutex);
    // The key is recorded before the level is checked, so a message dropped for its level still
    // uses up its one report.
    if (!State().reportedKeys.emplace(key).second)
    {
        return false;
    }
    Write(level, message);
    return true;
}

void Log::ForgetReports()
{
    const std::lock_guard lock(State().mutex);
    State().reportedKeys.clear();
}

Log::Sink Log::SetSink(Sink sink)
{
    const std::lock_guard lock(State().mutex);
    Sink previous = std::move(State().sink);
    // Calling an empty function would throw, so the stderr writer takes its place.
    State().sink = sink ? std::move(sink) : Sink(WriteToStderr);
    return previous;
}

void Log::SetMinimumLevel(LogLevel level)
{
    const std::lock_guard lock(State().mutex);
    State().minimumLevel = level;
}

LogLevel Log::MinimumLevel()
{
    const std::lock_guard lock(State().mutex);
    return State().minimumLevel;
}

LogCapture::LogCapture()
    : _previous(Log::SetSink(
          [this](LogLevel level, std::string_view message) {
              // The text is copied because the view may point into a temporary string that ends
              // with the logging call.
              _entries.push_back({level, std::string(message)});
          }))
{
}

LogCapture::~LogCapture()
{
    Log::SetSink(std::move(_previous));
}

int LogCapture::Count(std::string_view message) const
{
    return static_cast<int>(std::count_if(_entries.begin(), _entries.end(),
                                          [message](const Entry& entry)
                                          { return entry.message == message; }));
}

} // namespace hh
