/*
 * Mirrors animation from the owner to its copies. The owner fills each record straight from its
 * controller. A copy parses a record as far as it is whole, stamps it with the time it falls due
 * and queues it, and Update drains the queue in arrival order. Ownership is settled in Start, so
 * until then the object counts as a copy.
 */
#include "Assets/Scripts/Network/PlayerAnimator.h"

#include "Engine/Animation/AnimationController.h"
#include "Engine/Core/Log.h"
#include "Engine/Net/NetworkView.h"
#include "Engine/Net/TransformView.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>
#include <cmath>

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
    _body = GetGameObject().GetComponentInParent<hh::TransformView>();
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

void PlayerAnimator::Update()
{
    const double now = GetScene().Clock().Time();
    // Several records can fall due in one frame; applying them oldest first leaves the newest in
    // force. The loop stops at the first that is not yet due, so none overtakes another.
    while (!_pending.empty() && _pending.front().applyAt <= now)
    {
        Apply(_pending.front());
        _pending.pop_front();
    }
}

void PlayerAnimator::OnNetSerialize(hh::SyncStream& stream, const hh::NetSerializeInfo&)
{
    if (!animator)
    {
        return;
    }
    // Direction and ownership must agree: a copy never writes, and the owner never takes values
    // back from the stream.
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
    // While fading, the state faded to: a copy then starts the same fade at the same moment.
    const hh::AnimatorStateInfo state =
        animator->IsInTransition(0) ? animator->GetNextStateInfo(0) : animator->GetCurrentStateInfo(0);
    // Read takes these eight values by position and type, so a change of order, count or type here
    // has to be made there too.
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
    Record record;
    record.applyAt = GetScene().Clock().Time() + BodyDelay();
    for (float& value : record.floats)
    {
        // Positions are reported from 1: a failure after two good floats names value 3 and leaves
        // the count at 2.
        if (!Take(stream, value, record.values + 1, "float"))
        {
            break;
        }
        ++record.values;
    }
    if (record.values == 4 && Take(stream, record.mirror, 5, "bool"))
    {
        record.values = 5;
        // The last three values count only together. If the hash fails after the weight was read,
        // the count stays at 5 and the weight is not applied either.
        if (Take(stream, record.layerWeight, 6, "float") &&
            Take(stream, record.stateHash, 7, "32-bit integer") &&
            Take(stream, record.normalizedTime, 8, "float"))
        {
            record.values = 8;
        }
    }
    if (record.values == 0)
    {
        return;
    }
    // Applied at once only when nothing is waiting; otherwise this record would overtake older
    // ones still in the queue.
    if (_pending.empty() && record.applyAt <= GetScene().Clock().Time())
    {
        Apply(record);
        return;
    }
    _pending.push_back(record);
}

void PlayerAnimator::Apply(const Record& record)
{
    const int floats[] = {_vertical, _horizontal, _speed, _motionSpeed};
    // A record cut short after two floats sets only the vertical and horizontal parameters; the
    // others keep their last values.
    for (int index = 0; index < std::min(record.values, 4); ++index)
    {
        animator->SetFloat(floats[index], record.floats[index]);
    }
    if (record.values >= 5)
    {
        animator->SetBool(_mirror, record.mirror);
    }
    if (record.values == 8)
    {
        animator->SetLayerWeight(0, record.layerWeight);
        FollowState(record.stateHash, record.normalizedTime);
    }
}

void PlayerAnimator::FollowState(int32_t stateHash, float normalizedTime)
{
    const bool fading = animator->IsInTransition(0);
    // During a fade the state faded to is compared, so that further records naming it do not start
    // the same fade again.
    const hh::AnimatorStateInfo playing =
        fading ? animator->GetNextStateInfo(0) : animator->GetCurrentStateInfo(0);
    if (playing.fullPathHash != stateHash)
    {
        animator->CrossFadeInFixedTime(stateHash, RemoteFadeTime, 0);
        return;
    }
    // Normalised time becomes seconds: 0.30 against 0.05 in a state 1.2 seconds long is a drift of
    // 0.3, above MaxDrift, so the state is put back on time.
    const float drift = std::abs(playing.normalizedTime - normalizedTime) * playing.length;
    // A running fade is left to finish, since Play would cut it short.
    if (!fading && drift > MaxDrift)
    {
        animator->Play(stateHash, 0, normalizedTime);
    }
}

float PlayerAnimator::BodyDelay() const
{
    return _body && _body->IsActiveAndEnabled() ? static_cast<float>(_body->SecondsUntilNewestShown()) : 0.0f;
}

} // namespace hh
