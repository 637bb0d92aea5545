/*
 * Keeps one ghost file per course name and decides whether a stored one may still be shown. Save
 * writes beside the old file and swaps the new one in. Load reads the file, checks that it belongs
 * to the course and lets Matches compare its hashes and version with the level and rules of now.
 * Failures come back as text for the caller to log, not as exceptions from the file calls given an
 * error code.
 */
#include "Assets/Scripts/Components/CourseGhostFile.h"

#include <fstream>
#include <system_error>

namespace hh
{

// "First Steps" becomes "First-Steps.run.json". Bytes are compared, so a UTF-8 letter outside
// ASCII gives one '-' per byte. Names such as "A b" and "A-b" share a file, which is why Load also
// compares the name inside the record.
std::filesystem::path CourseGhostFile::PathOf(const std::string& courseName) const
{
    std::string name;
    for (const char c : courseName)
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        name += plain ? c : '-';
    }
    return _folder / "Ghosts" / (name + ".run.json");
}

bool CourseGhostFile::Save(const hh::CourseRunRecord& record, std::string& error) const
{
    const std::filesystem::path path = PathOf(record.course);
    const std::filesystem::path temporary = path.string() + ".new";
    std::error_code failure;
    // A folder that cannot be made is not tested here; the write below then fails and reports it.
    std::filesystem::create_directories(path.parent_path(), failure);
    {
        // The inner block closes the file before the rename, which Windows can refuse for an open
        // file.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << record.ToJson();
        // Flushing pushes the buffered text out, so that a full disk shows in the stream's state
        // before the test.
        out.flush();
        if (!out)
        {
            error = temporary.string() + ": cannot be written";
            return false;
        }
    }
    // The temporary file lies in the same folder, so this is a rename within one file system that
    // replaces the old ghost in one step.
    std::filesystem::rename(temporary, path, failure);
    if (failure)
    {
        error = path.string() + ": " + failure.message();
        return false;
    }
    return true;
}

std::optional<hh::CourseRunRecord> CourseGhostFile::Load(const std::string& courseName,
                                                         const std::string& levelFile,
                                                         const std::string& gameVersion,
                                                         std::string& message) const
{
    message.clear();
    const std::filesystem::path path = PathOf(courseName);
    std::error_code failure;
    // Having no ghost yet is normal: the message stays empty and the caller has nothing to log.
    if (!std::filesystem::exists(path, failure))
    {
        return std::nullopt;
    }
    std::string error;
    std::optional<hh::CourseRunRecord> record = hh::CourseRunRecord::Read(path.string(), error);
    if (!record || record->course != courseName)
    {
        // Kept for whoever wants to see what went wrong; the next best is written afresh beside it.
        std::filesystem::rename(path, path.string() + ".damaged", failure);
        message = record ? path.string() + ": is the ghost of \"" + record->course + "\"; it is set aside"
                         : error + "; the ghost is set aside";
        return std::nullopt;
    }
    // Unlike a damaged file, an outdated one stays where it is until the next Save replaces it.
    if (!Matches(*record, levelFile, gameVersion, message))
    {
        message = path.string() + ": " + message + ": the ghost is dropped";
        return std::nullopt;
    }
    return record;
}

bool CourseGhostFile::Matches(const hh::CourseRunRecord& record, const std::string& levelFile,
                              const std::string& gameVersion, std::string& message)
{
    std::string error;
    const std::optional<std::uint64_t> levelHash = hh::CourseRunRecord::LevelHash(levelFile, error);
    // The rules hash is asked for only when the level hash worked, so one test of rulesHash covers
    // both, and error holds the reason of whichever failed.
    const std::optional<std::uint64_t> rulesHash =
        levelHash ? hh::CourseRunRecord::RulesHash(levelFile, gameVersion, error) : std::nullopt;
    if (!rulesHash)
    {
        message = error;
        return false;
    }
    if (record.levelHash != *levelHash)
    {
        message = "the level changed since the run was recorded";
        return false;
    }
    if (record.rulesHash != *rulesHash || record.gameVersion != gameVersion)
    {
        message = "the rules changed since the run was recorded";
        return false;
    }
    return true;
}

} // namespace hh
