#include "Assets/Scripts/Abilities/Vault.h"

#include "Assets/Scripts/Components/RequirePart.h"
#include "Assets/Scripts/Inputs/MobileInputs.h"
#include "Assets/Scripts/Interfaces/ICapsule.h"
#include "Assets/Scripts/Interfaces/IMover.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Core/MathUtil.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace hh
{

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
/// The tween's path is tested for room at points no farther apart than the capsule's radius, and at least
/// this many (metres, count).
constexpr float MinPathSpacing = 0.05f;
constexpr int MinPathSamples = 4;
/// Share of the capsule's radius that the vaulting body is tested with on its way.
constexpr float TuckedShare = 0.5f;
} // namespace

void Vault::Awake()
{
    _capsule = GetComponent<ICapsule>();
    _mover = GetComponent<IMover>();
    RequirePart(*this, "Vault", _mover, "IMover");
    RequirePart(*this, "Vault", _capsule, "ICapsule");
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
    _tweenBezierPoint = top.point + hh::Vec3::Down() * BezierBelowTop;
    const hh::Collider* obstacle = farFace.collider.Get();
    if (!HasRoomAlongTween(obstacle != nullptr ? &obstacle->Node() : nullptr))
    {
        return false;
    }
    _farFace = farFace;
    _targetRotation = hh::Quat::LookRotation(away, hh::Vec3::Up());
    return true;
}

bool Vault::HasRoomAlongTween(const hh::SceneNode* obstacle)
{
    // The tween carries the character with collision off, so nothing would stop it inside a wall on the
    // way or behind the landing point: the standing capsule must fit at the landing point, and a body
    // tucked to half its width all along the curve (the curve grazes the edges it vaults off, a drop's
    // included). The obstacle itself is what the body goes over, in a pose the capsule does not show.
    const hh::Vec3 start = Node().Position();
    const float spacing = std::max(_capsule->GetCapsuleRadius(), MinPathSpacing);
    const int samples = std::max(
        MinPathSamples, static_cast<int>(std::ceil(hh::Vec3::Distance(start, _targetPosition) / spacing)));
    const float height = _capsule->GetStandingHeight();
    const float tuckedRadius = _capsule->GetCapsuleRadius() * TuckedShare;
    for (int sample = 1; sample <= samples; ++sample)
    {
        const float k = static_cast<float>(sample) / static_cast<float>(samples);
        const float radius = sample == samples ? _capsule->GetCapsuleRadius() : tuckedRadius;
        if (!_capsule->HasRoomFor(BezierLerp(start, _targetPosition, _tweenBezierPoint, k), height, radius,
                                  obstacle))
        {
            return false;
        }
    }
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
        // Asked every frame: from here on the vault animation moves the character. It moves the capsule with
        // collision on, from the landing point whose room the search made sure of: carried on with collision
        // off, the animation's last metre ran into, or through, a wall behind the landing point.
        _mover->ApplyRootMotion(hh::Vec3::One(), true);
        _capsule->EnableCollision();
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

} // namespace hh
