#pragma once

#include <cstddef>
#include <unordered_set>

namespace hh
{

/// Gives out ids (the server's view ids): counting up, past 0 (which names nothing) and, once the count
/// has wrapped, past every id still in use, so two live things never share one. A template so that a
/// narrow id can show the wrap without billions of steps.
template <class Id> class WrappingIdAllocator
{
public:
    explicit WrappingIdAllocator(Id first = 1) : _next(first) {}

    /// A free id, now in use. It must not be called with every id in use; the server cannot get there,
    /// as far fewer objects live at once (peers times objects per player) than a 32-bit id counts.
    Id Take()
    {
        while (_next == 0 || _inUse.contains(_next))
        {
            ++_next;
        }
        const Id id = _next++;
        _inUse.insert(id);
        return id;
    }
    /// Frees the id of a thing that is gone.
    void Release(Id id) { _inUse.erase(id); }
    size_t InUse() const { return _inUse.size(); }

private:
    Id _next;
    std::unordered_set<Id> _inUse;
};

} // namespace hh
