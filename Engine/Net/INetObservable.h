#pragma once

#include "Engine/Net/SyncStream.h"

#include <cstdint>

namespace hh
{

/// What the room client tells an observable about the record it is reading or writing.
struct NetSerializeInfo
{
    /// The player number of the object's owner.
    uint16_t ownerActor = 0;
    /// The room client's clock, in seconds, when the record was written or received.
    double time = 0.0;
};

/// Implemented by a component whose state is sent from an object's owner to its remote copies. The room
/// client calls it between frames at its send rate: with a writing stream on the owner, with a reading
/// stream holding the owner's values on every remote copy. Each component of an object gets its own
/// section of the record, in the object's component order, so the template must be the same on both sides.
class INetObservable
{
public:
    virtual ~INetObservable() = default;
    virtual void OnNetSerialize(SyncStream& stream, const NetSerializeInfo& info) = 0;
};

} // namespace hh
