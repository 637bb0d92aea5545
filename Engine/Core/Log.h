#pragma once

#include <functional>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace hh
{

enum class LogLevel
{
    Debug,
    Info,
    Warning,
    Error
};

/// "Debug", "Info", "Warning" or "Error".
std::string_view ToString(LogLevel level);

/// The engine log. Messages below the minimum level (Info by default) are dropped; the others go to the
/// sink, which writes "[Level] message" lines to stderr unless a test or a tool installs its own.
/// Messages are built from any values that can be streamed: `Log::Info("Loaded ", count, " objects")`.
class Log
{
public:
    using Sink = std::function<void(LogLevel level, std::string_view message)>;

    static void Write(LogLevel level, std::string_view message);

    template <class... Parts> static void Debug(const Parts&... parts)
    {
        Write(LogLevel::Debug, Concat(parts...));
    }
    template <class... Parts> static void Info(const Parts&... parts)
    {
        Write(LogLevel::Info, Concat(parts...));
    }
    template <class... Parts> static void Warning(const Parts&... parts)
    {
        Write(LogLevel::Warning, Concat(parts...));
    }
    template <class... Parts> static void Error(const Parts&... parts)
    {
        Write(LogLevel::Error, Concat(parts...));
    }

    /// Writes the message the first time `key` is reported and drops it every later time; returns true the
    /// first time. For faults that would otherwise repeat every frame or every load (a damaged file).
    static bool ReportOnce(std::string_view key, LogLevel level, std::string_view message);
    /// Makes every key reportable again (for tests that check a report).
    static void ForgetReports();

    /// Installs a sink and returns the one it replaces; an empty function restores the stderr sink.
    static Sink SetSink(Sink sink);
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();

    /// The values written one after another as text, in the classic ("C") locale.
    template <class... Parts> static std::string Concat(const Parts&... parts)
    {
        std::ostringstream stream;
        stream.imbue(std::locale::classic());
        (stream << ... << parts);
        return std::move(stream).str();
    }
};

/// Collects every log message, in place of the current sink, while it exists; restores that sink when
/// destroyed. For tests that check what was logged.
class LogCapture
{
public:
    struct Entry
    {
        LogLevel level;
        std::string message;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& Entries() const { return _entries; }
    /// How many captured messages are exactly `message`.
    int Count(std::string_view message) const;

private:
    std::vector<Entry> _entries;
    Log::Sink _previous;
};

} // namespace hh
