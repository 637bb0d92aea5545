#pragma once

#include <type_traits>

namespace hh
{

class Component;

/// Which of the per-frame hooks a component type overrides, worked out when the type is compiled. The scene
/// keeps one list per hook, so that a level of a hundred thousand colliders, none of which has an update of
/// its own, costs nothing per frame.
struct ComponentHooks
{
    bool fixedUpdate = false;
    bool update = false;
    bool lateUpdate = false;

    template <class T> static constexpr ComponentHooks Of();

private:
    // Deriving from T is what lets the hooks, protected in every component, be named at all. A hook that T
    // inherits from Component unchanged still has Component's member type; an override has T's.
    template <class T> struct Probe : T
    {
        using BaseHook = void (Component::*)();
        static constexpr bool fixedUpdate = !std::is_same_v<decltype(&Probe::FixedUpdate), BaseHook>;
        static constexpr bool update = !std::is_same_v<decltype(&Probe::Update), BaseHook>;
        static constexpr bool lateUpdate = !std::is_same_v<decltype(&Probe::LateUpdate), BaseHook>;
    };
};

template <class T> constexpr ComponentHooks ComponentHooks::Of()
{
    return {Probe<T>::fixedUpdate, Probe<T>::update, Probe<T>::lateUpdate};
}

} // namespace hh
