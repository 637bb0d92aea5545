/*
 * Keeps named whole numbers in a map and mirrors them to a text file of name=value lines. The
 * constructor loads the map once, reads are answered from it, and each accepted change saves the
 * whole map again. A save writes a temporary file and renames it over the real one, so a failed
 * write leaves the earlier file intact. If loading met an unreadable or damaged file, the first
 * successful save moves that file aside. Without a folder, a map shared within the process
 * replaces the file.
 */
#include "Engine/Scene/Prefs.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/TextFile.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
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
    EM_ASM({
        if (typeof IDBFS != 'undefined' && FS.syncfs)
        {
            // Passing false copies from memory to the browser's storage. The call is asynchronous,
            // so a failure only reaches the console, after Save has already answered true.
            FS.syncfs(
                false, function(error) {
                    if (error)
                        console.warn('handhold: preferences not kept by the browser: ' + error);
                });
        }
    });
#endif
}
constexpr std::string_view Header = "# handhold preferences v1";

/// The values the stores without a folder share.
std::map<std::string, int, std::less<>>& MemoryValues()
{
    static std::map<std::string, int, std::less<>> values;
    return values;
}

// Keeps out keys that would not read back as written: "a=b" with value 3 would be saved as "a=b=3"
// and split at the first '=', and a leading '#' would turn the entry into a comment.
bool IsStorableKey(std::string_view key)
{
    return !key.empty() && key.front() != '#' && key.find_first_of("=\r\n") == std::string_view::npos &&
           key.find('\0') == std::string_view::npos;
}

// The whole text must be one number that fits an int: "-7" is accepted, while "", " 5", "12x" and
// an overflowing value give nothing.
std::optional<int> ParseInt(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
    {
        return std::nullopt;
    }
    return value;
}

} // namespace

// An empty folder must leave the path empty, because Load and Save take that as the sign to use
// shared memory; joining it with the file name would give a file in the working directory.
Prefs::Prefs(std::filesystem::path folder, std::shared_ptr<PrefsFiles> files)
    : _file(folder.empty() ? std::filesystem::path() : std::move(folder) / FileName),
      _files(files != nullptr ? std::move(files) : std::make_shared<PrefsFiles>())
{
    Load();
}

// Stores that already exist keep their own copy of the values, and their next save puts it back
// into the shared map.
void Prefs::ForgetMemory()
{
    MemoryValues().clear();
}

// A variable that is set but empty counts as unset. With neither variable, the folder is relative
// to the working directory.
std::filesystem::path Prefs::DefaultFolder()
{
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
    // The map changes before the save, so even when this answers false for a failed write, GetInt
    // returns the new value.
    _values[std::string(key)] = value;
    return Save();
}

bool Prefs::HasKey(std::string_view key) const
{
    return _values.find(key) != _values.end();
}

// False means either that the key was not there or that the save failed; in the second case the
// key is already gone from memory.
bool Prefs::DeleteKey(std::string_view key)
{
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
    if (_file.empty())
    {
        _values = MemoryValues();
        return;
    }
    std::error_code ignored;
    // A link whose target is missing does not "exist", so links are asked about separately;
    // otherwise it would pass for a first run with no file.
    if (!std::filesystem::exists(_file, ignored) && !std::filesystem::is_symlink(_file, ignored))
    {
        return;
    }
    std::string problem;
    const std::optional<std::string> text =
        TextFile::Read(_file.string(), problem, TextFile::Limit::Settings);
    if (!text)
    {
        // The map stays empty here, so the next save would replace the file's contents; the flag
        // makes Save move the file aside first.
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

// Adds the intact entries to the map and answers the numbers of the damaged lines. For "volume=7",
// "bad", "#x", "speed=1.5" it stores volume as 7 and answers "2, 4".
std::string Prefs::ReadEntries(const std::string& text)
{
    std::string damagedLines;
    size_t start = 0;
    for (int lineNumber = 1; start < text.size(); ++lineNumber)
    {
        // A last line without a line break ends at the text's size; start then lands past the end
        // and stops the loop.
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
        const std::string_view key = equals == std::string_view::npos ? line : line.substr(0, equals);
        if (!value || !IsStorableKey(key))
        {
            damagedLines += (damagedLines.empty() ? "" : ", ") + std::to_string(lineNumber);
            continue;
        }
        // When a key occurs twice, the later line wins.
        _values[std::string(key)] = *value;
    }
    return damagedLines;
}

// Tries prefs.txt.kept, then prefs.txt.kept-2 up to -100, and answers the name used. An empty path
// means failure and makes Save give up.
std::filesystem::path Prefs::SetOriginalAside()
{
    std::error_code error;
    for (int attempt = 1; attempt <= 100; ++attempt)
    {
        const std::filesystem::path aside =
            _file.string() + ".kept" + (attempt > 1 ? "-" + std::to_string(attempt) : "");
        // Taken names are skipped because a rename could replace an earlier kept file.
        if (std::filesystem::exists(aside, error) || std::filesystem::is_symlink(aside, error))
        {
            continue;
        }
        if (!_files->Rename(_file, aside, error))
        {
            break;
        }
        return aside;
    }
    Log::Error("Preferences: cannot set the earlier file ", _file.string(),
               " aside, so it is not overwritten and nothing is saved", error ? ": " + error.message() : "");
    return {};
}

bool Prefs::WriteTemporary(const std::filesystem::path& temporary)
{
    std::string text = std::string(Header) + '\n';
    for (const auto& [key, value] : _values)
    {
        text += key + '=' + std::to_string(value) + '\n';
    }
    // A temporary left by a crash, or a link put in its place, is taken away rather than written through.
    _files->Remove(temporary);
    const int descriptor = _files->CreateExclusive(temporary);
    if (descriptor < 0)
    {
        return false;
    }
    const bool written = _files->WriteAll(descriptor, text);
    // Closing comes first in the condition so that the descriptor is released even when the write
    // failed.
    return _files->SyncAndClose(descriptor) && written;
}

bool Prefs::Save()
{
    if (_file.empty())
    {
        // Replaces the whole shared map, so deleted keys disappear from it too.
        MemoryValues() = _values;
        return true;
    }
    std::error_code error;
    // The error is not checked here: if the folder is missing, creating the temporary fails and is
    // reported below.
    std::filesystem::create_directories(_file.parent_path(), error);
    // Sits in the same folder as the real file, so the rename does not have to cross file systems.
    const std::filesystem::path temporary = _file.string() + ".tmp";
    if (!WriteTemporary(temporary))
    {
        Log::Error("Preferences: cannot write ", temporary.string(), "; ", _file.string(),
                   " is left as it was");
        _files->Remove(temporary);
        return false;
    }
    // Done only once the temporary is complete, so a failed write never moves the original.
    const std::filesystem::path aside = _keepOriginal ? SetOriginalAside() : std::filesystem::path();
    if (_keepOriginal && aside.empty())
    {
        _files->Remove(temporary);
        return false;
    }
    if (!_files->Rename(temporary, _file, error))
    {
        Log::Error("Preferences: cannot write ", _file.string(), ": ", error.message());
        _files->Remove(temporary);
        // The earlier file goes back where it was: nothing replaced it.
        std::error_code restoreError;
        if (!aside.empty() && !_files->Rename(aside, _file, restoreError))
        {
            Log::Error("Preferences: the earlier file stays as ", aside.string());
        }
        return false;
    }
    if (!aside.empty())
    {
        Log::Warning("Preferences: kept the earlier file ", _file.string(), " as ", aside.string());
        // Cleared only when the new file is in place; after a failure the next save tries to keep
        // the original again.
        _keepOriginal = false;
    }
    KeepInBrowserStorage();
    return true;
}

} // namespace hh
