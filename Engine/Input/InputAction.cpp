/*
 * Turns actions into names and back. The lookup by name compares against ActionName for each entry
 * of AllInputActions, so the switch is the one table of spellings and both directions agree.
 */
#include "Engine/Input/InputAction.h"

namespace hh
{

std::string_view ActionName(InputAction action)
{
    switch (action)
    {
    case InputAction::Move:
        return "Move";
    case InputAction::Look:
        return "Look";
    case InputAction::Jump:
        return "Jump";
    case InputAction::Sprint:
        return "Sprint";
    case InputAction::Crouch:
        return "Crouch";
    case InputAction::Drop:
        return "Drop";
    case InputAction::Crawl:
        return "Crawl";
    case InputAction::Roll:
        return "Roll";
    case InputAction::Interact:
        return "Interact";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

std::optional<InputAction> ActionFromName(std::string_view name)
{
    for (const InputAction action : AllInputActions)
    {
        if (ActionName(action) == name)
        {
            return action;
        }
    }
    return std::nullopt;
}

} // namespace hh
