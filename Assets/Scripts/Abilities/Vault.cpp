#include "Assets/Scripts/Abilities/Vault.h"

#include "Assets/Scripts/Inputs/MobileInputs.h"
#include "Assets/Scripts/Interfaces/ICapsule.h"
#include "Assets/Scripts/Interfaces/IMover.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Core/MathUtil.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/Scene.h"

namespace
{
/// How far below the landing point's height the ground is looked for (metres).
constexpr float LandingGroundReach = 2.0f;
/// Height above the landing point of the sphere that must be free to land (metres).
constexpr float LandingRoomHeight = 1.0f;
/// The curve's control point lies this far below the obstacle's top (metres).
constexpr float BezierBelowTop = 0.3f;
/// The vault ends once its animation has played this far.
constexpr float VaultedTime = 0.9f;
} // namespace

void Vault::Awake()
{
    _capsule = GetComponent<ICapsule>();
    _mover = GetComponent<IMover>();
}

bool Vault::ReadyToRun()
{
    if (!_mover || !_capsule || !_action)
    {
        return false;
    }
    if (_action->Move.SqrLength() < 1e-10f && !_action->Sprint)
    {
        return false;
    }
    return FoundVault();
}

bool Vault::FoundVault()
{
    hh::CastHit farFace;
    hh::CastHit top;
    if (!FindFarFace(farFace) || !FindTop(farFace, top))
    {
        return false;
    }
    // Flattened and made unit length again, so a sloped far face still lands exactly that far away.
    const hh::Vec3 away = hh::Vec3(farFace.normal.x, 0.0f, farFace.normal.z).Normalized();
    _targetPosition = farFace.point + away * distanceAfterVault;
    PlaceLandingOnGround(Node().Position().y);
    if (!HasLandingRoom())
    {
        return false;
    }
    _farFace = farFace;
    _targetRotation = hh::Quat::LookRotation(away, hh::Vec3::Up());
    _tweenBezierPoint = top.point + hh::Vec3::Down() * BezierBelowTop;
    return true;
}

bool Vault::FindFarFace(hh::CastHit& farFace)
{
    const hh::Vec3 forward = Node().Forward();
    const hh::Vec3 ahead = Node().Position() + forward * capsuleCastDistance;
    // Swept back towards the character from beyond the obstacle, the capsule meets its far face; a thick
    // wall holds the capsule's start, which a first-hit cast never reports, so only thin obstacles count.
    return hh::PhysicsWorld::Of(GetScene())
        .CapsuleCast(ahead + hh::Vec3::Up() * capsuleCastRadius,
                     ahead + hh::Vec3::Up() * (maxVaultHeight - capsuleCastRadius), capsuleCastRadius,
                     -forward, farFace, capsuleCastDistance, vaultMask, hh::QueryTriggers::Ignore);
}

bool Vault::FindTop(const hh::CastHit& farFace, hh::CastHit& top)
{
    // From above the highest vaultable top down onto the far face's edge: a taller obstacle holds the
    // sphere's start and is not reported.
    const hh::Vec3 above(farFace.point.x, Node().Position().y + maxVaultHeight + capsuleCastRadius,
                         farFace.point.z);
    return hh::PhysicsWorld::Of(GetScene())
        .SphereCast(above, capsuleCastRadius, hh::Vec3::Down(), top, maxVaultHeight, vaultMask,
                    hh::QueryTriggers::Ignore);
}

void Vault::PlaceLandingOnGround(float fallbackHeight)
{
    hh::CastHit ground;
    if (hh::PhysicsWorld::Of(GetScene())
            .Raycast(_targetPosition, hh::Vec3::Down(), ground, LandingGroundReach,
                     hh::PhysicsLayerMask::All(), hh::QueryTriggers::Ignore))
    {
        _targetPosition.y = ground.point.y;
        return;
    }
    _targetPosition.y = fallbackHeight;
}

bool Vault::HasLandingRoom()
{
    return !hh::PhysicsWorld::Of(GetScene())
                .CheckSphere(_targetPosition + hh::Vec3::Up() * LandingRoomHeight,
                             _capsule->GetCapsuleRadius(), hh::PhysicsLayerMask::All(),
                             hh::QueryTriggers::Ignore);
}

void Vault::OnStartAbility()
{
    if (!_mover || !_capsule)
    {
        return;
    }
    if (_animator)
    {
        _animator->CrossFadeInFixedTime(vaultAnimationState, 0.05f);
    }
    _capsule->DisableCollision();
    _playout.Reset();
    _currentTweenWeight = 0.0f;
    // The weight gains distance / vaultDuration per second, so a longer vault is over sooner.
    _tweenStep = hh::Vec3::Distance(Node().Position(), _targetPosition) / vaultDuration;
    _tweenStartPosition = Node().Position();
    _tweenStartRotation = Node().Rotation();
    _mover->StopRootMotion();
}

void Vault::UpdateAbility()
{
    UpdateTween();
    if (!_animator)
    {
        return;
    }
    if (_playout.HasPlayedOut(*_animator, vaultAnimationState))
    {
        StopAbility();
        return;
    }
    if (_animator->IsInTransition(0))
    {
        return;
    }
    // The whole normalised time counts, and the state's name plays no part.
    if (_animator->GetCurrentStateInfo(0).normalizedTime >= VaultedTime)
    {
        StopAbility();
    }
}

void Vault::UpdateTween()
{
    if (!_mover)
    {
        return;
    }
    if (hh::MathUtil::Approximately(_currentTweenWeight, 1.0f))
    {
        // Asked every frame: from here on the vault animation moves the character.
        _mover->ApplyRootMotion(hh::Vec3::One(), true);
        return;
    }
    _currentTweenWeight = hh::MathUtil::MoveTowards(_currentTweenWeight, 1.0f, _tweenStep * DeltaTime());
    const float k = movementCurve.Evaluate(_currentTweenWeight);
    _mover->SetPosition(BezierLerp(_tweenStartPosition, _targetPosition, _tweenBezierPoint, k));
    Node().SetRotation(hh::Quat::Lerp(_tweenStartRotation, _targetRotation, hh::MathUtil::Clamp01(k)));
}

hh::Vec3 Vault::BezierLerp(const hh::Vec3& start, const hh::Vec3& end, const hh::Vec3& bezier, float t)
{
    const float u = 1.0f - t;
    return start * (u * u) + bezier * (2.0f * u * t) + end * (t * t);
}

void Vault::OnStopAbility()
{
    if (_mover)
    {
        _mover->StopRootMotion();
    }
    if (_capsule)
    {
        _capsule->EnableCollision();
    }
}
