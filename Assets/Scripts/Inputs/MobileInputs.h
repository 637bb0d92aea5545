#pragma once

#include "Engine/Core/Vec2.h"
#include "Engine/Input/IInputReceiver.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

namespace hh
{

class IAbilityScheduler;

/// The character's input state: two sticks and seven buttons, each the last value reported and kept until
/// the next report (nothing is queued, latched or consumed, so a button reads true while held). Written by
/// the engine's `PlayerInput` through the action handlers and by the on-screen controls through the
/// setters; read by the abilities and the camera rig whenever they like. At creation it hands itself to
/// the character's `AbilityScheduler`, which passes it on to every ability.
class MobileInputs : public hh::Component, public hh::IInputReceiver
{
public:
    /// Movement stick: x = right, y = forward, each in [-1, 1] as delivered.
    hh::Vec2 Move;
    /// Look delta: x = yaw, y = pitch.
    hh::Vec2 Look;
    bool Jump = false;
    bool Drop = false;
    bool Roll = false;
    bool Crawl = false;
    bool Sprint = false;
    bool Crouch = false;
    bool Interact = false;

    // The engine's input actions, copied as delivered: no dead zone, filtering or scaling.
    void OnMove(hh::Vec2 value) override { MoveInput(value); }
    void OnLook(hh::Vec2 value) override { LookInput(value); }
    void OnJump(bool pressed) override { JumpInput(pressed); }
    void OnSprint(bool pressed) override { SprintInput(pressed); }
    void OnCrouch(bool pressed) override { CrouchInput(pressed); }
    void OnDrop(bool pressed) override { DropInput(pressed); }
    void OnCrawl(bool pressed) override { CrawlInput(pressed); }
    void OnRoll(bool pressed) override { RollInput(pressed); }
    void OnInteract(bool pressed) override { InteractInput(pressed); }

    // Direct setters for the on-screen controls.
    void MoveInput(hh::Vec2 newMoveDirection) { Set(Move, newMoveDirection); }
    void LookInput(hh::Vec2 newLookDirection) { Set(Look, newLookDirection); }
    void JumpInput(bool newJumpState) { Set(Jump, newJumpState); }
    void SprintInput(bool newSprintState) { Set(Sprint, newSprintState); }
    void CrouchInput(bool virtualCrouchState) { Set(Crouch, virtualCrouchState); }
    void DropInput(bool virtualDropState) { Set(Drop, virtualDropState); }
    void CrawlInput(bool virtualCrawlState) { Set(Crawl, virtualCrawlState); }
    void RollInput(bool virtualRollState) { Set(Roll, virtualRollState); }
    void InteractInput(bool virtualInteractState) { Set(Interact, virtualInteractState); }

    /// While muted (the game is paused) every value rests at zero and nothing that arrives changes it, so
    /// the character neither moves nor turns the camera; the next reports after unmuting count again.
    void SetMuted(bool muted);
    bool IsMuted() const { return _muted; }

protected:
    /// The only place the character's scheduler is initialised.
    void Awake() override;

private:
    template <class T> void Set(T& value, T reported) { value = _muted ? T{} : reported; }

    hh::Ref<IAbilityScheduler> _scheduler;
    bool _muted = false;
};

} // namespace hh
