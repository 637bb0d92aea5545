/*
 * Ranks records in one sorted vector per course and game version. Submit replaces or adds the
 * player's entry, sorts again and cuts the board, so Top and Fetch can read ranks straight from
 * the positions. The error arguments stay untouched, as nothing here can be out of reach.
 */
#include "Apps/handhold-server/MemoryLeaderboard.h"

#include <algorithm>

namespace hh
{

MemoryLeaderboard::Ranking& MemoryLeaderboard::BoardOf(const std::string& course,
                                                       const std::string& gameVersion)
{
    // Creates an empty board on first use, also when Top or Fetch asks for an unknown course.
    return _boards[{course, gameVersion}];
}

std::optional<ILeaderboard::Standing>
MemoryLeaderboard::Submit(const std::string& course, const std::string& gameVersion, const Entry& entry,
                          const std::vector<uint8_t>& record, std::string&)
{
    Ranking& board = BoardOf(course, gameVersion);
    const auto own =
        std::find_if(board.begin(), board.end(),
                     [&entry](const Held& held) { return held.entry.playerName == entry.playerName; });
    // A player holds at most one entry. An equal or slower time changes nothing, so the older
    // record keeps its place in ties.
    if (own == board.end())
    {
        board.push_back({entry, ++_submitted, record});
    }
    else if (entry.timeMs < own->entry.timeMs)
    {
        *own = {entry, ++_submitted, record};
    }
    std::sort(board.begin(), board.end(),
              [](const Held& a, const Held& b) {
                  return a.entry.timeMs != b.entry.timeMs ? a.entry.timeMs < b.entry.timeMs
                                                          : a.order < b.order;
              });
    // One removal is enough, since a submission adds at most one entry.
    if (board.size() > _capacity)
    {
        board.pop_back();
    }
    // A time slower than all of a full board's is not kept: it ranks just below the board.
    const auto at =
        std::find_if(board.begin(), board.end(),
                     [&entry](const Held& held) { return held.entry.playerName == entry.playerName; });
    // When the player's entry was just cut, the search gives end(), so on a full board of 100 the
    // rank is 101 of 100.
    const Standing standing{static_cast<uint32_t>(at - board.begin()) + 1,
                            static_cast<uint32_t>(board.size())};
    return standing;
}

std::optional<ILeaderboard::Board>
MemoryLeaderboard::Top(const std::string& course, const std::string& gameVersion, size_t count, std::string&)
{
    const Ranking& board = BoardOf(course, gameVersion);
    Board top{static_cast<uint32_t>(board.size()), {}};
    for (size_t index = 0; index < std::min(count, board.size()); ++index)
    {
        top.best.push_back(board[index].entry);
    }
    return top;
}

std::optional<ILeaderboard::Kept> MemoryLeaderboard::Fetch(const std::string& course,
                                                           const std::string& gameVersion, uint32_t rank,
                                                           std::string&)
{
    const Ranking& board = BoardOf(course, gameVersion);
    // Ranks count from 1, so rank 1 reads index 0 below.
    if (rank == 0 || rank > board.size())
    {
        return Kept{};
    }
    const Held& held = board[rank - 1];
    return Kept{held.entry.playerName, held.record};
}

std::string MemoryLeaderboard::Describe() const
{
    return "records are kept in memory (up to " + std::to_string(_capacity) +
           " per course) and are lost when the server stops";
}

} // namespace hh
