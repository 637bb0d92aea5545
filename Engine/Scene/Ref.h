#pragma once

#include "Engine/Scene/Tracked.h"

#include <memory>
#include <type_traits>

namespace hh
{

/// A non-owning reference to a scene object, a component, or an interface a component implements.
/// It reads as empty once its target has been deleted by the scene, so a holder never sees a dangling
/// pointer.
template <class T> class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _target(target), _token(TokenOf(target)) {}

    /// The target, or nullptr when it was never set or has been deleted.
    T* Get() const { return _token.expired() ? nullptr : _target; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    static std::weak_ptr<const void> TokenOf(T* target)
    {
        if (target == nullptr)
        {
            return {};
        }
        if constexpr (std::is_base_of_v<Tracked, T>)
        {
            return static_cast<const Tracked*>(target)->LifeToken();
        }
        else
        {
            // Interfaces are implemented by components, which are Tracked; anything else cannot be referred
            // to.
            const auto* tracked = dynamic_cast<const Tracked*>(target);
            return tracked != nullptr ? tracked->LifeToken() : std::weak_ptr<const void>{};
        }
    }

    T* _target = nullptr;
    std::weak_ptr<const void> _token;
};

} // namespace hh
