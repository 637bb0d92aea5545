#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace hh
{

/// The nine actions the game reads. Move and Look are 2D values, the others are buttons (pressed or not).
enum class InputAction
{
    Move,
    Look,
    Jump,
    Sprint,
    Crouch,
    Drop,
    Crawl,
    Roll,
    Interact
};

inline constexpr std::array<InputAction, 9> AllInputActions = {
    InputAction::Move, InputAction::Look,  InputAction::Jump, InputAction::Sprint,  InputAction::Crouch,
    InputAction::Drop, InputAction::Crawl, InputAction::Roll, InputAction::Interact};

/// "Move", "Look", "Jump", …
std::string_view ActionName(InputAction action);
/// The action with that name (exact spelling), or nothing.
std::optional<InputAction> ActionFromName(std::string_view name);
/// Move and Look carry a 2D value; the others are buttons.
constexpr bool IsStick(InputAction action)
{
    return action == InputAction::Move || action == InputAction::Look;
}

} // namespace hh
