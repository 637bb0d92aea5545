#pragma once

#include <filesystem>
#include <string_view>

namespace hh
{

/// The file operations a preferences write is made of, each one a step that can fail on its own. `Prefs`
/// uses the real ones; a test derives from it to make any single step fail and see that nothing is lost.
class PrefsFiles
{
public:
    virtual ~PrefsFiles() = default;

    /// Creates a new, empty file for writing and answers its descriptor, or -1. It never opens a file that
    /// already exists, nor follows a symbolic link at that name.
    virtual int CreateExclusive(const std::filesystem::path& file);
    /// Writes all of `text`; false when any of it could not be written.
    virtual bool WriteAll(int descriptor, std::string_view text);
    /// Puts what was written on the disk, then closes the file; false when either fails (it is closed).
    virtual bool SyncAndClose(int descriptor);
    /// Renames a file (or folder); false (and the reason in `error`) when it cannot.
    virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to,
                        std::error_code& error);
    /// Removes a file, or a link itself and never what it points at; false when there was nothing to remove.
    virtual bool Remove(const std::filesystem::path& file);
};

} // namespace hh
