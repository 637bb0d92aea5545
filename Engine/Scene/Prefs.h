#pragma once

#include "Engine/Scene/PrefsFiles.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace hh
{

/// Named integers kept across runs (for example "Tutorial"), in a small text file in the user's data folder.
/// Every change is written at once and atomically: the new file is written in full under a temporary name
/// (created exclusively, never through a link), put on the disk, and only then renamed over the old one, so
/// a crash or a failed step never leaves a half-written file, a lost entry or a temporary behind. Nothing a
/// file held is lost: a damaged file gives every entry that is still intact (the damage is reported once in
/// the log), and a file that is damaged or cannot be read is not overwritten but set aside, renamed beside
/// the new one (prefs.txt.kept, then .kept-2, ... so that no earlier copy is replaced), once the new file is
/// written and just before it takes its place (the log says where). Lines may end with CRLF; a value is a
/// whole number and nothing else.
///
/// A store opened on no folder lives in memory only: it reads and writes no file (scripted runs, which must
/// not depend on or change the user's files). Such stores share one set of values for the process, as stores
/// of one folder share its file, until `ForgetMemory` empties it (a scripted run does so at its start).
class Prefs
{
public:
    /// Opens the store in `folder` (created when first written) and reads what is there now; an empty folder
    /// opens a store in memory. `files` makes the writes (the real file system unless a test gives its own).
    explicit Prefs(std::filesystem::path folder, std::shared_ptr<PrefsFiles> files = nullptr);

    /// Empties the values the stores in memory share, so that the next one starts from the defaults.
    static void ForgetMemory();

    /// $XDG_DATA_HOME/handhold, else ~/.local/share/handhold, else ./handhold-data.
    static std::filesystem::path DefaultFolder();

    int GetInt(std::string_view key, int fallback = 0) const;
    /// Stores the value and writes the file. Answers false (and logs why) for a key that cannot be stored
    /// (empty, or holding '=', a line break or a '#' at its start) or when the file cannot be written.
    bool SetInt(std::string_view key, int value);
    bool HasKey(std::string_view key) const;
    bool DeleteKey(std::string_view key);

    /// The file, or an empty path for a store in memory.
    const std::filesystem::path& FilePath() const { return _file; }

private:
    void Load();
    /// Reads name=value lines, keeping the intact ones; answers the numbers of the damaged lines.
    std::string ReadEntries(const std::string& text);
    bool Save();
    /// Writes `_values` in full to the temporary file and puts it on the disk; false when any step fails.
    bool WriteTemporary(const std::filesystem::path& temporary);
    /// Renames a file that holds more than `_values` (damaged, or unreadable) to a free numbered name beside
    /// it; answers that name, or an empty path when it cannot (so that it is not overwritten).
    std::filesystem::path SetOriginalAside();

    std::filesystem::path _file;
    std::shared_ptr<PrefsFiles> _files;
    std::map<std::string, int, std::less<>> _values;
    /// The file on disk holds something `_values` does not: writing must keep it first.
    bool _keepOriginal = false;
};

} // namespace hh
