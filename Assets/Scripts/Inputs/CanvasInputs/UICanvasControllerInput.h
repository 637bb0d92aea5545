#pragma once

#include "Engine/Core/Vec2.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

namespace hh
{

class MobileInputs;

/// The bridge from the on-screen controls to the character's input state: the joysticks' and buttons'
/// output events (bound in level data) call these operations, each a plain write into `mobileInputs`.
class UICanvasControllerInput : public hh::Component
{
public:
    /// The input state written into (level data, heading "Output"). Without it the operations do nothing.
    hh::Ref<MobileInputs> mobileInputs;

    void VirtualMoveInput(hh::Vec2 virtualMoveDirection);
    void VirtualLookInput(hh::Vec2 virtualLookDirection);
    void VirtualJumpInput(bool virtualJumpState);
    void VirtualSprintInput(bool virtualSprintState);
    void VirtualCrouchInput(bool virtualCrouchState);
    void VirtualDropInput(bool virtualDropState);
    void VirtuaRollInput(bool virtualRollState);
    void VirtuaCrawlInput(bool virtualCrawlState);
    void VirtuaInteractInput(bool virtualInteractState);

    /// The nine operations by name, for the controls' level events: sticks take the message's vector,
    /// buttons its integer (non-zero is pressed).
    bool ReceiveMessage(std::string_view operation, const hh::Message& message) override;
};

} // namespace hh
