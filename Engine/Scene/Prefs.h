#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace hh
{

/// Named integers kept across runs (for example "Tutorial"), in a small text file in the user's data folder.
/// Every change is written at once and atomically (temporary file, flush, rename), so a crash never leaves a
/// half-written file, and a failed write leaves no temporary behind. Nothing a file held is lost: a damaged
/// file gives every entry that is still intact (the damage is reported once in the log), and a file that is
/// damaged or cannot be read is not overwritten but kept beside the new one, renamed, when preferences are
/// next written (the log says where). Lines may end with CRLF.
class Prefs
{
public:
    /// Opens the store in `folder` (created when first written). Reads what is there now.
    explicit Prefs(std::filesystem::path folder);

    /// $XDG_DATA_HOME/handhold, else ~/.local/share/handhold, else ./handhold-data.
    static std::filesystem::path DefaultFolder();

    int GetInt(std::string_view key, int fallback = 0) const;
    /// Stores the value and writes the file. Answers false (and logs why) for a key that cannot be stored
    /// (empty, or holding '=', a line break or a '#' at its start) or when the file cannot be written.
    bool SetInt(std::string_view key, int value);
    bool HasKey(std::string_view key) const;
    bool DeleteKey(std::string_view key);

    const std::filesystem::path& FilePath() const { return _file; }

private:
    void Load();
    /// Reads name=value lines, keeping the intact ones; answers the numbers of the damaged lines.
    std::string ReadEntries(const std::string& text);
    bool Save();
    /// Renames a file that holds more than `_values` (damaged, or unreadable) out of the way of the next
    /// write; answers false when it cannot, so that it is not overwritten.
    bool SetOriginalAside();

    std::filesystem::path _file;
    std::map<std::string, int, std::less<>> _values;
    /// The file on disk holds something `_values` does not: writing must keep it first.
    bool _keepOriginal = false;
};

} // namespace hh
