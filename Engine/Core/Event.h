#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace hh
{

/// Who a listener of an `Event` is: the object it belongs to and the operation it runs. Two keys are equal
/// when both the target and the operation are. The operation is either a member function (taken from the
/// member pointer) or an explicit number chosen by the caller, e.g. `StringHash("OnStatusUpdated")`.
class ListenerKey
{
public:
    ListenerKey(const void* target, std::uint32_t operation) : _target(target), _operation(operation) {}

    template <class Owner, class Method>
    requires std::is_member_function_pointer_v<Method Owner::*> ListenerKey(const void* target,
                                                                            Method Owner::*method)
        : _target(target), _methodType(&typeid(method)), _sameMethod(&SameMethod<Method Owner::*>)
    {
        static_assert(sizeof(method) <= sizeof(_method), "member function pointer too large for a key");
        std::memcpy(_method.data(), &method, sizeof(method));
    }

    bool operator==(const ListenerKey& other) const
    {
        if (_target != other._target || _operation != other._operation)
        {
            return false;
        }
        if (_methodType == nullptr || other._methodType == nullptr)
        {
            return _methodType == other._methodType;
        }
        return *_methodType == *other._methodType && _sameMethod(*this, other);
    }

private:
    template <class MethodPointer> static bool SameMethod(const ListenerKey& a, const ListenerKey& b)
    {
        // Compared as member pointers, not as bytes: only the language knows when two of them are equal.
        MethodPointer left;
        MethodPointer right;
        std::memcpy(&left, a._method.data(), sizeof(left));
        std::memcpy(&right, b._method.data(), sizeof(right));
        return left == right;
    }

    const void* _target = nullptr;
    std::uint32_t _operation = 0;
    const std::type_info* _methodType = nullptr;
    bool (*_sameMethod)(const ListenerKey&, const ListenerKey&) = nullptr;
    std::array<unsigned char, 32> _method{};
};

/// A multicast event. `Add` appends a listener, `Remove` takes out the last listener with the same target and
/// operation, `Invoke` calls the listeners in the order they were added; an event without listeners does
/// nothing when invoked.
///
/// Listeners may add and remove listeners (and even destroy the event) while it is being invoked: a listener
/// added during an invocation is first called by the next one, and a listener removed during an invocation
/// is not called any more, even if its turn in the current one has not come yet. The event does not own the
/// targets: each one must remove its listeners before it is destroyed.
template <class... Args> class Event
{
public:
    using Function = std::function<void(Args...)>;

    Event() = default;
    /// A copy has the same listeners in the same order, but removing from one leaves the other as it is.
    Event(const Event& other) { CopyListeners(other); }
    Event& operator=(const Event& other)
    {
        if (this != &other)
        {
            Clear();
            CopyListeners(other);
        }
        return *this;
    }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;
    ~Event() = default;

    /// Adds `target->method(args...)`; `target` must stay alive until the listener is removed.
    template <class Target, class Owner, class Method>
    requires std::is_member_function_pointer_v<Method Owner::*> &&
        std::invocable<Method Owner::*, Target*, Args...>
    void Add(Target* target, Method Owner::*method)
    {
        Append(ListenerKey(target, method),
               [target, method](Args... args) { std::invoke(method, target, args...); });
    }

    /// Removes the last listener added as `Add(target, method)`; false if there is none.
    template <class Target, class Owner, class Method>
    requires std::is_member_function_pointer_v<Method Owner::*>
    bool Remove(Target* target, Method Owner::*method) { return Erase(ListenerKey(target, method)); }

    /// Adds a function (e.g. a lambda) under an explicit key of the caller's choosing.
    void Add(const void* target, std::uint32_t operation, Function function)
    {
        Append(ListenerKey(target, operation), std::move(function));
    }

    /// Removes the last listener added with this target and key; false if there is none.
    bool Remove(const void* target, std::uint32_t operation) { return Erase(ListenerKey(target, operation)); }

    /// Calls every listener in the order added. Each listener receives its own copy of the arguments.
    void Invoke(Args... args) const
    {
        if (_listeners.empty())
        {
            return;
        }
        // The copy keeps the order and the listeners alive even if a listener changes this event.
        const std::vector<std::shared_ptr<Listener>> snapshot = _listeners;
        for (const auto& listener : snapshot)
        {
            if (!listener->removed)
            {
                listener->function(args...);
            }
        }
    }

    bool IsEmpty() const { return _listeners.empty(); }
    std::size_t Count() const { return _listeners.size(); }

    /// Removes every listener.
    void Clear()
    {
        for (const auto& listener : _listeners)
        {
            listener->removed = true;
        }
        _listeners.clear();
    }

private:
    struct Listener
    {
        ListenerKey key;
        Function function;
        bool removed = false;
    };

    void Append(ListenerKey key, Function function)
    {
        _listeners.push_back(std::make_shared<Listener>(Listener{key, std::move(function)}));
    }

    void CopyListeners(const Event& other)
    {
        for (const auto& listener : other._listeners)
        {
            Append(listener->key, listener->function);
        }
    }

    bool Erase(const ListenerKey& key)
    {
        for (auto it = _listeners.rbegin(); it != _listeners.rend(); ++it)
        {
            if ((*it)->key == key)
            {
                (*it)->removed = true;
                _listeners.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }

    std::vector<std::shared_ptr<Listener>> _listeners;
};

} // namespace hh
