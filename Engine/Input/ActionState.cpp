/*
 * Reaches the fields of an ActionState by InputAction value. The button getter and setter share
 * ButtonOf, a template so that one switch serves both a const state (giving const bool*) and a
 * mutable one (giving bool*); the sticks are read separately.
 */
#include "Engine/Input/ActionState.h"

namespace hh
{
namespace
{

/// The field that holds a button, or nullptr for the sticks.
template <class State> auto* ButtonOf(State& state, InputAction action)
{
    switch (action)
    {
    case InputAction::Jump:
        return &state.jump;
    case InputAction::Sprint:
        return &state.sprint;
    case InputAction::Crouch:
        return &state.crouch;
    case InputAction::Drop:
        return &state.drop;
    case InputAction::Crawl:
        return &state.crawl;
    case InputAction::Roll:
        return &state.roll;
    case InputAction::Interact:
        return &state.interact;
    case InputAction::Move:
    case InputAction::Look:
        break;
    }
    // The cast gives this return the same pointer type as the cases above; the deduced auto* would
    // not accept a bare nullptr.
    return static_cast<decltype(&state.jump)>(nullptr);
}

} // namespace

bool ActionState::IsPressed(InputAction action) const
{
    const bool* button = ButtonOf(*this, action);
    return button != nullptr && *button;
}

void ActionState::SetPressed(InputAction action, bool pressed)
{
    if (bool* button = ButtonOf(*this, action))
    {
        *button = pressed;
    }
}

Vec2 ActionState::Stick(InputAction action) const
{
    if (action == InputAction::Move)
    {
        return move;
    }
    return action == InputAction::Look ? look : Vec2::Zero();
}

} // namespace hh
