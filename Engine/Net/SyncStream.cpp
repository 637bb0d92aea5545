/*
 * Queues values in write mode and, in read mode, hands them out through an advancing index.
 */
#include "Engine/Net/SyncStream.h"

namespace hh
{

void SyncStream::SendNext(const StreamValue& value)
{
    if (_writing)
    {
        _values.push_back(value);
    }
}

std::optional<StreamValue> SyncStream::ReceiveNext()
{
    if (_writing || _next >= _values.size())
    {
        return std::nullopt;
    }
    return _values[_next++];
}

} // namespace hh
