#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hh
{

/// The kept records of each course and game version: each player's best time with its record, ranked by
/// time (an equal time ranks below the one kept first). A store that cannot be reached says so in `error`.
class ILeaderboard
{
public:
    struct Entry
    {
        std::string playerName;
        uint32_t timeMs = 0;
    };
    struct Standing
    {
        /// 1 the best.
        uint32_t rank = 0;
        uint32_t total = 0;
    };
    struct Board
    {
        uint32_t total = 0;
        std::vector<Entry> best;
    };
    struct Kept
    {
        std::string playerName;
        std::vector<uint8_t> record;
    };

    virtual ~ILeaderboard() = default;
    /// Keeps the record when it is the player's best; answers the player's standing with its best.
    virtual std::optional<Standing> Submit(const std::string& course, const std::string& gameVersion,
                                           const Entry& entry, const std::vector<uint8_t>& record,
                                           std::string& error) = 0;
    virtual std::optional<Board> Top(const std::string& course, const std::string& gameVersion, size_t count,
                                     std::string& error) = 0;
    /// The record at the rank (1 the best); an empty one when the rank holds none.
    virtual std::optional<Kept> Fetch(const std::string& course, const std::string& gameVersion,
                                      uint32_t rank, std::string& error) = 0;
    /// What the server says at start about where records are kept.
    virtual std::string Describe() const = 0;
};

} // namespace hh
