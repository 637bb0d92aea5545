/*
 * Declares a directory that holds each listing beside a running number, which tells the older of
 * two equally full rooms.
 */
#pragma once

#include "Apps/handhold-server/IRoomDirectory.h"

#include <cstdint>
#include <map>

namespace hh
{

/// The room directory of a single server process, in memory.
class LocalRoomDirectory : public IRoomDirectory
{
public:
    bool Add(const RoomListing& listing) override;
    void SetPlayerCount(const std::string& name, uint8_t playerCount) override;
    void Close(const std::string& name) override;
    void Remove(const std::string& name) override;
    std::optional<std::string> FindRandom() const override;

private:
    struct Entry
    {
        RoomListing listing;
        // Smaller means listed earlier; the map itself sorts by name and cannot tell age.
        uint64_t order = 0;
    };

    std::map<std::string, Entry, std::less<>> _rooms;
    uint64_t _nextOrder = 0;
};

} // namespace hh
