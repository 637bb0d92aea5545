/*
 * Carries out the steps of an atomic file write with POSIX calls: the descriptor from
 * CreateExclusive goes to WriteAll and then to SyncAndClose, which ends its use, before Rename
 * gives the file its final name.
 */
#include "Engine/Scene/PrefsFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace hh
{

int PrefsFiles::CreateExclusive(const std::filesystem::path& file)
{
    return ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

bool PrefsFiles::WriteAll(int descriptor, std::string_view text)
{
    while (!text.empty())
    {
        const ssize_t written = ::write(descriptor, text.data(), text.size());
        if (written < 0 && errno == EINTR)
        {
            continue;
        }
        if (written <= 0)
        {
            return false;
        }
        // One call may take part of the text: of 10 bytes with 4 written, the next pass sends 6.
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

bool PrefsFiles::SyncAndClose(int descriptor)
{
    const bool synced = ::fsync(descriptor) == 0;
    // The close stands first so that a failed sync cannot skip it.
    return ::close(descriptor) == 0 && synced;
}

bool PrefsFiles::Rename(const std::filesystem::path& from, const std::filesystem::path& to,
                        std::error_code& error)
{
    std::filesystem::rename(from, to, error);
    return !error;
}

bool PrefsFiles::Remove(const std::filesystem::path& file)
{
    std::error_code ignored;
    return std::filesystem::remove(file, ignored);
}

} // namespace hh
