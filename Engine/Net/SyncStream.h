#pragma once

#include "Engine/Net/StreamValue.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace hh
{

/// The stream an observable component writes its state into on the owner and reads it back from on the
/// remote copies. Values come out in the order they went in, each with its type.
class SyncStream
{
public:
    static SyncStream ForWriting() { return SyncStream(true, {}); }
    static SyncStream ForReading(std::vector<StreamValue> values)
    {
        return SyncStream(false, std::move(values));
    }

    bool IsWriting() const { return _writing; }
    bool IsReading() const { return !_writing; }

    /// Appends a value (writing streams only; ignored on a reading stream).
    void SendNext(const StreamValue& value);
    /// The next value, or nothing once the record is used up.
    std::optional<StreamValue> ReceiveNext();
    /// Takes the next value if it has type T; false (and nothing taken) if it has another type or none is
    /// left.
    template <class T> bool ReceiveNext(T& out);

    const std::vector<StreamValue>& Values() const { return _values; }
    size_t Remaining() const { return _values.size() - _next; }

private:
    SyncStream(bool writing, std::vector<StreamValue> values) : _values(std::move(values)), _writing(writing)
    {
    }

    std::vector<StreamValue> _values;
    size_t _next = 0;
    bool _writing;
};

template <class T> bool SyncStream::ReceiveNext(T& out)
{
    if (_writing || _next >= _values.size())
    {
        return false;
    }
    const T* typed = std::get_if<T>(&_values[_next]);
    if (typed == nullptr)
    {
        return false;
    }
    out = *typed;
    ++_next;
    return true;
}

} // namespace hh
