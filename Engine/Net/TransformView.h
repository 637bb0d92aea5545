#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Net/INetObservable.h"
#include "Engine/Scene/Component.h"

#include <deque>

namespace hh
{

class NetSystem;

/// Replicates an object's position and rotation from its owner to the remote copies. The owner sends its
/// pose with its own clock; a copy shows the pose of `interpolationDelay` seconds ago, blended between the
/// two records around that moment, so that records at 20 a second move it smoothly. When records stop
/// coming it carries on along the last velocity for at most `maxExtrapolation` seconds, then holds.
class TransformView : public Component, public INetObservable
{
public:
    /// Seconds the copy runs behind the owner (0 to 1); two send intervals hide one lost record.
    float interpolationDelay = 0.1f;
    /// Seconds a copy may run on past the newest record (0 to 1).
    float maxExtrapolation = 0.25f;

    void OnNetSerialize(SyncStream& stream, const NetSerializeInfo& info) override;
    /// On a copy: seconds from now until it shows the newest record received (0 once shown or without
    /// one). Parts of the same record read after this view's use it to keep to the body's timeline.
    double SecondsUntilNewestShown() const;

protected:
    void Start() override;
    void Update() override;

private:
    struct Snapshot
    {
        double time = 0.0;
        Vec3 position;
        Quat rotation;
    };

    void Receive(SyncStream& stream, const NetSerializeInfo& info);
    void ShowAt(double ownerTime);
    double OwnerTimeNow() const;

    NetSystem* _net = nullptr;
    std::deque<Snapshot> _snapshots;
    /// Our clock minus the owner's at the fastest delivery seen: maps the owner's times onto ours.
    double _clockOffset = 0.0;
    bool _hasOffset = false;
};

} // namespace hh
