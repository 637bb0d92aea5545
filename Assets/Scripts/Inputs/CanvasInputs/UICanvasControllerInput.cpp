/*
 * Carries stick and button values from level events into a MobileInputs. An event arrives at
 * ReceiveMessage as an operation name and a message; the name selects a method from one of two
 * tables, and that method resolves `mobileInputs` and calls the matching setter. No value is kept
 * here, so whether a report is stored or muted is decided in the target's setters. Calling a
 * method directly has the same effect as sending its name.
 */
#include "Assets/Scripts/Inputs/CanvasInputs/UICanvasControllerInput.h"

#include "Assets/Scripts/Inputs/MobileInputs.h"

#include <array>
#include <string_view>

namespace hh
{

void UICanvasControllerInput::VirtualMoveInput(hh::Vec2 virtualMoveDirection)
{
    // Resolved on each call rather than cached, so a target assigned later receives the next
    // report.
    if (MobileInputs* inputs = mobileInputs.Get())
    {
        inputs->MoveInput(virtualMoveDirection);
    }
}

void UICanvasControllerInput::VirtualLookInput(hh::Vec2 virtualLookDirection)
{
    if (MobileInputs* inputs = mobileInputs.Get())
    {
        inputs->LookInput(virtualLookDirection);
    }
}

void UICanvasControllerInput::VirtualJumpInput(bool virtualJumpState)
{
    if (MobileInputs* inputs = mobileInputs.Get())
    {
        inputs->JumpInput(virtualJumpState);
    }
}

void UICanvasControllerInput::VirtualSprintInput(bool virtualSprintState)
{
    if (MobileInputs* inputs = mobileInputs.Get())
    {
        inputs->SprintInput(virtualSprintState);
    }
}

void UICanvasControllerInput::VirtualCrouchInput(bool virtualCrouchState)
{
    if (MobileInputs* inputs = mobileInputs.Get())
    {
        inputs->CrouchInput(virtualCrouchState);
    }
}

void UICanvasControllerInput::VirtualDropInput(bool virtualDropState)
{
    if (MobileInputs* inputs = mobileInputs.Get())
    {
        inputs->DropInput(virtualDropState);
    }
}

void UICanvasControllerInput::VirtuaRollInput(bool virtualRollState)
{
    if (MobileInputs* inputs = mobileInputs.Get())
    {
        inputs->RollInput(virtualRollState);
    }
}

void UICanvasControllerInput::VirtuaCrawlInput(bool virtualCrawlState)
{
    if (MobileInputs* inputs = mobileInputs.Get())
    {
        inputs->CrawlInput(virtualCrawlState);
    }
}

void UICanvasControllerInput::VirtuaInteractInput(bool virtualInteractState)
{
    if (MobileInputs* inputs = mobileInputs.Get())
    {
        inputs->InteractInput(virtualInteractState);
    }
}

// True means the name was recognised, even when `mobileInputs` is empty and nothing was written.
bool UICanvasControllerInput::ReceiveMessage(std::string_view operation, const hh::Message& message)
{
    using StickOperation = void (UICanvasControllerInput::*)(hh::Vec2);
    using ButtonOperation = void (UICanvasControllerInput::*)(bool);
    // Sticks and buttons need separate tables because their member pointers take different
    // parameter types. Names are compared exactly, so the `Virtua...` spellings must stay the same
    // here and in the level data.
    static constexpr std::array<std::pair<std::string_view, StickOperation>, 2> sticks{{
        {"VirtualMoveInput", &UICanvasControllerInput::VirtualMoveInput},
        {"VirtualLookInput", &UICanvasControllerInput::VirtualLookInput},
    }};
    // The size must equal the number of entries: an extra entry does not compile, while too large
    // a size leaves an empty name paired with a null member pointer.
    static constexpr std::array<std::pair<std::string_view, ButtonOperation>, 7> buttons{{
        {"VirtualJumpInput", &UICanvasControllerInput::VirtualJumpInput},
        {"VirtualSprintInput", &UICanvasControllerInput::VirtualSprintInput},
        {"VirtualCrouchInput", &UICanvasControllerInput::VirtualCrouchInput},
        {"VirtualDropInput", &UICanvasControllerInput::VirtualDropInput},
        {"VirtuaRollInput", &UICanvasControllerInput::VirtuaRollInput},
        {"VirtuaCrawlInput", &UICanvasControllerInput::VirtuaCrawlInput},
        {"VirtuaInteractInput", &UICanvasControllerInput::VirtuaInteractInput},
    }};
    for (const auto& [name, stick] : sticks)
    {
        if (operation == name)
        {
            (this->*stick)(message.vectorValue);
            return true;
        }
    }
    for (const auto& [name, button] : buttons)
    {
        if (operation == name)
        {
            (this->*button)(message.intValue != 0);
            return true;
        }
    }
    return false;
}

} // namespace hh
