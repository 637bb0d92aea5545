/*
 * Moves a grounded character by the stick while its facing follows the main camera. Awake looks up
 * the mover and the camera and hashes the blend parameter names; each update then moves first,
 * turns second and feeds the blend floats last. The ground check follows the move, so a frame that
 * finds the character airborne has still been moved and animated before the ability stops.
 */
#include "Assets/Scripts/Abilities/Strafe.h"

#include "Assets/Scripts/Components/RequirePart.h"
#include "Assets/Scripts/Inputs/MobileInputs.h"
#include "Assets/Scripts/Interfaces/IMover.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>

namespace hh
{

namespace
{
/// Damping time of the stick-driven blend floats (seconds).
constexpr float BlendDampTime = 0.1f;
} // namespace

void Strafe::Awake()
{
    _mover = GetComponent<IMover>();
    RequirePart(*this, "Strafe", _mover, "IMover");
    _camera = GetScene().MainCamera();
    _animHorizontalID = hh::AnimationController::StringToHash(horizontalAnimFloat);
    _animVerticalID = hh::AnimationController::StringToHash(verticalAnimFloat);
}

bool Strafe::ReadyToRun()
{
    return _mover && _action && _mover->IsGrounded();
}

void Strafe::OnStartAbility()
{
    SetAnimationState(strafeAnimState, 0.1f);
}

void Strafe::UpdateAbility()
{
    if (!_mover || !_action)
    {
        return;
    }
    const hh::Vec2 stick = _action->Move;
    // With the default 2.0, a half-pushed stick gives 2 * (0.5 * 0.5) = 0.5 m/s; the min caps a
    // stick longer than 1.
    const float targetSpeed = strafeWalkSpeed * (std::min(stick.Length(), 1.0f) * (1.0f / strafeWalkSpeed));
    _mover->Move(stick, targetSpeed, false, true);
    // Face the camera's heading, overriding the facing the motor just set.
    if (const hh::GameObject* camera = _camera.Get())
    {
        Node().SetRotation(hh::Quat::Euler(0.0f, camera->Node().Rotation().EulerAngles().y, 0.0f));
    }
    if (_animator)
    {
        _animator->SetFloat(_animHorizontalID, stick.x, BlendDampTime, DeltaTime());
        _animator->SetFloat(_animVerticalID, stick.y, BlendDampTime, DeltaTime());
    }
    if (!_mover->IsGrounded())
    {
        StopAbility();
    }
}

} // namespace hh
