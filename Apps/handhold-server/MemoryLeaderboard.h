#pragma once

#include "Apps/handhold-server/ILeaderboard.h"

#include <map>
#include <unordered_map>

namespace hh
{

/// The leaderboard in the server's memory: gone when the server stops. At most `capacity` records per
/// course and game version; a time slower than all of a full board's is not kept.
class MemoryLeaderboard : public ILeaderboard
{
public:
    explicit MemoryLeaderboard(size_t capacity) : _capacity(capacity) {}

    std::optional<Standing> Submit(const std::string& course, const std::string& gameVersion,
                                   const Entry& entry, const std::vector<uint8_t>& record,
                                   std::string& error) override;
    std::optional<Board> Top(const std::string& course, const std::string& gameVersion, size_t count,
                             std::string& error) override;
    std::optional<Kept> Fetch(const std::string& course, const std::string& gameVersion, uint32_t rank,
                              std::string& error) override;
    std::string Describe() const override;

private:
    struct Held
    {
        Entry entry;
        uint64_t order = 0;
        std::vector<uint8_t> record;
    };
    using Ranking = std::vector<Held>;

    Ranking& BoardOf(const std::string& course, const std::string& gameVersion);

    size_t _capacity;
    uint64_t _submitted = 0;
    std::map<std::pair<std::string, std::string>, Ranking> _boards;
};

} // namespace hh
