/*
 * Holds integer preferences in a map that mirrors a text file of name=value lines. The constructor
 * loads the file once; reads are then answered from the map, and each accepted change rewrites the
 * whole file. Loading also decides whether the file on disk holds more than the map does. If so,
 * the next save must first rename that file, and it writes nothing when this fails.
 */
#include "Engine/Scene/Prefs.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/TextFile.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <system_error>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace hh
{
namespace
{

constexpr std::string_view FileName = "prefs.txt";

/// In the browser the data folder is IndexedDB mounted as a file system (web/shell.html), which keeps a
/// write only once it is synchronised; on the desktop the rename has already put the file on disk.
void KeepInBrowserStorage()
{
#if defined(__EMSCRIPTEN__)
    // The synchronisation finishes later, so a save answers true without waiting for it, and a
    // failure shows only as a console warning.
    EM_ASM({
        if (typeof IDBFS != 'undefined' && FS.syncfs)
        {
            // With false the copy goes from memory to the browser's storage; true would load in
            // the other direction.
            FS.syncfs(
                false, function(error) {
                    if (error)
                        console.warn('handhold: preferences not kept by the browser: ' + error);
                });
        }
    });
#endif
}
// Starts with '#', so the reader skips it as a comment.
constexpr std::string_view Header = "# handhold preferences v1";

// Accepts just the keys that read back unchanged. The key "a=b" with value 3 would be written as
// "a=b=3" and split at the first '=', and a leading '#' would turn the entry into a comment. The
// reader applies the same test.
bool IsStorableKey(std::string_view key)
{
    return !key.empty() && key.front() != '#' && key.find_first_of("=\r\n") == std::string_view::npos &&
           key.find('\0') == std::string_view::npos;
}

std::optional<int> ParseInt(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "12x", "" and " 5" are refused, as is a value too large
    // for int.
    if (error != std::errc{} || end != text.data() + text.size())
    {
        return std::nullopt;
    }
    return value;
}

} // namespace

Prefs::Prefs(std::filesystem::path folder) : _file(std::move(folder) / FileName)
{
    Load();
}

std::filesystem::path Prefs::DefaultFolder()
{
    // A variable that is set but empty counts as unset.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome != nullptr && dataHome[0] != '\0')
    {
        return std::filesystem::path(dataHome) / "handhold";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
    {
        return std::filesystem::path(home) / ".local" / "share" / "handhold";
    }
    return "handhold-data";
}

int Prefs::GetInt(std::string_view key, int fallback) const
{
    const auto found = _values.find(key);
    return found == _values.end() ? fallback : found->second;
}

bool Prefs::SetInt(std::string_view key, int value)
{
    if (!IsStorableKey(key))
    {
        Log::Error("Preferences: the key \"", key,
                   "\" cannot be stored (empty, or holds '=', a line break or a leading '#')");
        return false;
    }
    // The map changes before the file does, so after a failed write the new value still holds for
    // this run and goes out with the next save that succeeds.
    _values[std::string(key)] = value;
    return Save();
}

bool Prefs::HasKey(std::string_view key) const
{
    return _values.find(key) != _values.end();
}

bool Prefs::DeleteKey(std::string_view key)
{
    // False can mean that the key was absent or that the write failed; in the second case the
    // entry is already gone from the map.
    const auto found = _values.find(key);
    if (found == _values.end())
    {
        return false;
    }
    _values.erase(found);
    return Save();
}

void Prefs::Load()
{
    std::error_code ignored;
    // A link whose target is missing does not count as existing, so it is tested separately and
    // goes on to the read instead of passing for a first run.
    if (!std::filesystem::exists(_file, ignored) && !std::filesystem::is_symlink(_file, ignored))
    {
        return;
    }
    std::string problem;
    const std::optional<std::string> text = TextFile::Read(_file.string(), problem);
    if (!text)
    {
        _keepOriginal = true;
        Log::ReportOnce(
            "prefs-unreadable:" + _file.string(), LogLevel::Warning,
            Log::Concat("Preferences file ", _file.string(), " cannot be read (", problem,
                        "); starting with no preferences, and it will be kept beside the new file"));
        return;
    }
    const std::string damagedLines = ReadEntries(*text);
    if (!damagedLines.empty())
    {
        _keepOriginal = true;
        Log::ReportOnce("prefs-damaged:" + _file.string(), LogLevel::Warning,
                        Log::Concat("Preferences file ", _file.string(), " is damaged at line ", damagedLines,
                                    " (expected name=whole number); kept its ", _values.size(),
                                    " intact entries, and the file will be kept beside the new one"));
    }
}

std::string Prefs::ReadEntries(const std::string& text)
{
    std::string damagedLines;
    size_t start = 0;
    for (int lineNumber = 1; start < text.size(); ++lineNumber)
    {
        // A last line without a line break ends at the text's size; start then lies beyond it and
        // the loop stops.
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = std::string_view(text).substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r'))
        {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#')
        {
            continue;
        }
        const size_t equals = line.find('=');
        const std::optional<int> value =
            equals == std::string_view::npos ? std::nullopt : ParseInt(line.substr(equals + 1));
        // A line without '=' has no value and so counts as damaged, whatever its text.
        const std::string_view key = equals == std::string_view::npos ? line : line.substr(0, equals);
        if (!value || !IsStorableKey(key))
        {
            damagedLines += (damagedLines.empty() ? "" : ", ") + std::to_string(lineNumber);
            continue;
        }
        // When a name occurs twice, the later line wins.
        _values[std::string(key)] = *value;
    }
    return damagedLines;
}

bool Prefs::SetOriginalAside()
{
    std::error_code error;
    // Tries "prefs.txt.kept", then "prefs.txt.kept-2" and so on up to "-100".
    for (int attempt = 1; attempt <= 100; ++attempt)
    {
        const std::filesystem::path aside =
            _file.string() + ".kept" + (attempt > 1 ? "-" + std::to_string(attempt) : "");
        if (std::filesystem::exists(aside, error) || std::filesystem::is_symlink(aside, error))
        {
            // A taken name is passed over because the rename could replace the file kept there
            // earlier.
            continue;
        }
        std::filesystem::rename(_file, aside, error);
        if (error)
        {
            break;
        }
        Log::Warning("Preferences: kept the earlier file ", _file.string(), " as ", aside.string());
        // Cleared only once the rename has worked, so after a failure the next save tries again.
        _keepOriginal = false;
        return true;
    }
    Log::Error("Preferences: cannot set the earlier file ", _file.string(),
               " aside, so it is not overwritten and nothing is saved", error ? ": " + error.message() : "");
    return false;
}

bool Prefs::Save()
{
    std::error_code error;
    // A failure here is not handled at once: the temporary file then cannot be opened, and the
    // error is still at hand for the log below.
    std::filesystem::create_directories(_file.parent_path(), error);
    // Must come before the final rename, which would replace the original.
    if (_keepOriginal && !SetOriginalAside())
    {
        return false;
    }
    // In the same folder as the target, so that the rename stays within one file system and
    // replaces the file in a single step.
    const std::filesystem::path temporary = _file.string() + ".tmp";
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::trunc | std::ios::binary);
        out << Header << '\n';
        for (const auto& [key, value] : _values)
        {
            out << key << '=' << value << '\n';
        }
        out.flush();
        // Read after the flush, so that an error in writing out buffered data counts too. The
        // block's end closes the stream before the rename.
        written = static_cast<bool>(out);
    }
    if (written)
    {
        std::filesystem::rename(temporary, _file, error);
    }
    if (!written || error)
    {
        Log::Error("Preferences: cannot write ", _file.string(), error ? ": " + error.message() : "");
        // Reuses the error variable, so the message has to be logged first.
        std::filesystem::remove(temporary, error);
        return false;
    }
    KeepInBrowserStorage();
    return true;
}

} // namespace hh
