#include "Assets/Scripts/Network/PlayerAnimator.h"

#include "Engine/Animation/AnimationController.h"
#include "Engine/Core/Log.h"
#include "Engine/Net/NetworkView.h"

namespace hh
{

namespace
{

/// Takes the next value as a T, or reports which value of the record was not one.
template <class T> bool Take(hh::SyncStream& stream, T& out, int position, const char* typeName)
{
    if (stream.ReceiveNext(out))
    {
        return true;
    }
    hh::Log::Error("PlayerAnimator: value ", position, " of the animation record is not a ", typeName,
                   "; the rest of the record is not applied");
    return false;
}

} // namespace

void PlayerAnimator::Awake()
{
    animator = GetComponent<hh::AnimationController>();
    networkView = GetGameObject().GetComponentInParent<hh::NetworkView>();
    _vertical = hh::AnimationController::StringToHash("Vertical");
    _horizontal = hh::AnimationController::StringToHash("Horizontal");
    _speed = hh::AnimationController::StringToHash("Speed");
    _motionSpeed = hh::AnimationController::StringToHash("Motion Speed");
    _mirror = hh::AnimationController::StringToHash("Mirror");
}

void PlayerAnimator::Start()
{
    _isMine = networkView && networkView->IsMine();
}

void PlayerAnimator::OnNetSerialize(hh::SyncStream& stream, const hh::NetSerializeInfo&)
{
    if (!animator)
    {
        return;
    }
    if (stream.IsWriting() && _isMine)
    {
        Write(stream);
    }
    else if (stream.IsReading() && !_isMine)
    {
        Read(stream);
    }
}

void PlayerAnimator::Write(hh::SyncStream& stream) const
{
    const hh::AnimatorStateInfo state = animator->GetCurrentStateInfo(0);
    stream.SendNext(animator->GetFloat(_vertical));
    stream.SendNext(animator->GetFloat(_horizontal));
    stream.SendNext(animator->GetFloat(_speed));
    stream.SendNext(animator->GetFloat(_motionSpeed));
    stream.SendNext(animator->GetBool(_mirror));
    stream.SendNext(animator->GetLayerWeight(0));
    stream.SendNext(static_cast<int32_t>(state.fullPathHash));
    stream.SendNext(state.normalizedTime);
}

void PlayerAnimator::Read(hh::SyncStream& stream)
{
    float value = 0.0f;
    const int floats[] = {_vertical, _horizontal, _speed, _motionSpeed};
    for (int index = 0; index < 4; ++index)
    {
        if (!Take(stream, value, index + 1, "float"))
        {
            return;
        }
        animator->SetFloat(floats[index], value);
    }
    bool mirror = false;
    if (!Take(stream, mirror, 5, "bool"))
    {
        return;
    }
    animator->SetBool(_mirror, mirror);
    float layerWeight = 0.0f;
    int32_t stateHash = 0;
    float normalizedTime = 0.0f;
    if (!Take(stream, layerWeight, 6, "float") || !Take(stream, stateHash, 7, "32-bit integer") ||
        !Take(stream, normalizedTime, 8, "float"))
    {
        return;
    }
    animator->SetLayerWeight(0, layerWeight);
    animator->Play(stateHash, 0, normalizedTime);
}

} // namespace hh
