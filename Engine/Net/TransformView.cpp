/*
 * Sends the owner's pose stamped with its clock, and plays it back on copies. Receive turns
 * records into a queue ordered by owner time and keeps the clock offset; each Update converts the
 * local clock to owner time through that offset, subtracts the delay and lets ShowAt pose the
 * node.
 */
#include "Engine/Net/TransformView.h"

#include "Engine/Net/NetSystem.h"
#include "Engine/Net/NetworkView.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>

namespace hh
{
namespace
{

constexpr size_t MaxSnapshots = 32;
/// A delivery this much slower than the fastest one means the owner's clock jumped (a stall, a pause).
constexpr double ClockJumpSeconds = 1.0;

} // namespace

void TransformView::Start()
{
    _net = GetScene().FindSystem<NetSystem>();
}

void TransformView::OnNetSerialize(SyncStream& stream, const NetSerializeInfo& info)
{
    if (stream.IsWriting())
    {
        stream.SendNext(static_cast<float>(info.time));
        stream.SendNext(Node().Position());
        stream.SendNext(Node().Rotation());
        return;
    }
    Receive(stream, info);
}

void TransformView::Receive(SyncStream& stream, const NetSerializeInfo& info)
{
    float ownerTime = 0.0f;
    Snapshot snapshot;
    if (!stream.ReceiveNext(ownerTime) || !stream.ReceiveNext(snapshot.position) ||
        !stream.ReceiveNext(snapshot.rotation))
    {
        return;
    }
    snapshot.time = ownerTime;
    const double offset = info.time - ownerTime;
    // The smallest offset marks the fastest delivery, so jitter does not shift the timeline. With
    // 5.00 kept, 5.08 is ignored, 4.97 replaces it, and 6.20, over a second slower, is taken as a
    // clock jump.
    if (!_hasOffset || offset < _clockOffset || offset > _clockOffset + ClockJumpSeconds)
    {
        _clockOffset = offset;
        _hasOffset = true;
    }
    // Dropping late and duplicate records keeps the times strictly rising, so the span ShowAt
    // divides by stays above zero.
    if (!_snapshots.empty() && snapshot.time <= _snapshots.back().time)
    {
        return;
    }
    _snapshots.push_back(snapshot);
    while (_snapshots.size() > MaxSnapshots)
    {
        _snapshots.pop_front();
    }
}

double TransformView::SecondsUntilNewestShown() const
{
    if (_net == nullptr || _snapshots.empty())
    {
        return 0.0;
    }
    const double shownNow = OwnerTimeNow() - std::clamp(interpolationDelay, 0.0f, 1.0f);
    return std::max(0.0, _snapshots.back().time - shownNow);
}

double TransformView::OwnerTimeNow() const
{
    return _net->Client().Time() - _clockOffset;
}

void TransformView::Update()
{
    const auto* view = GetComponent<NetworkView>();
    if (_net == nullptr || _snapshots.empty() || (view != nullptr && view->IsMine()))
    {
        return;
    }
    ShowAt(OwnerTimeNow() - std::clamp(interpolationDelay, 0.0f, 1.0f));
}

void TransformView::ShowAt(double ownerTime)
{
    // Two records stay even when both are past, since extrapolation needs their velocity.
    while (_snapshots.size() > 2 && _snapshots[1].time <= ownerTime)
    {
        _snapshots.pop_front();
    }
    const Snapshot& first = _snapshots.front();
    if (_snapshots.size() == 1 || ownerTime <= first.time)
    {
        Node().SetPositionAndRotation(first.position, first.rotation);
        return;
    }
    const Snapshot& second = _snapshots[1];
    const double span = second.time - first.time;
    // Past the newest record the same blend runs on beyond 1: the last velocity, for a bounded time.
    const double reach = second.time + std::clamp(maxExtrapolation, 0.0f, 1.0f);
    // With records at 1.00 and 1.05 and a limit of 0.25, time 1.10 gives t = 2, and from 1.30 on t
    // holds at 6.
    const auto t = static_cast<float>((std::min(ownerTime, reach) - first.time) / span);
    const Vec3 position = first.position + (second.position - first.position) * t;
    const Quat rotation = Quat::SlerpUnclamped(first.rotation, second.rotation, t).Normalized();
    Node().SetPositionAndRotation(position, rotation);
}

} // namespace hh
