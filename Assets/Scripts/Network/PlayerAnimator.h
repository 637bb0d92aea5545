#pragma once

#include "Engine/Net/INetObservable.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <cstdint>
#include <deque>

namespace hh
{

class AnimationController;
class NetworkView;
class TransformView;

/// Keeps a remote copy's animation in step with its owner: the owner writes eight values per record (four
/// float parameters, the mirror flag, layer 0's weight, the state layer 0 is in or fading to and that state's
/// normalised time), the copies set them on their controller. A copy applies each record on its body's
/// timeline: when the copy's `TransformView` shows the moment the record was written, so that a jump's pose
/// starts as the body rises, not before. A record naming the state the copy already plays
/// leaves it running (corrected only when it has drifted), and a new state is cross-faded to, as on the
/// owner, instead of restarting the pose with every record. On the object that carries the character's
/// animation controller.
class PlayerAnimator : public hh::Component, public hh::INetObservable
{
public:
    /// Seconds of the cross-fade a copy makes into a state its owner has moved to.
    static constexpr float RemoteFadeTime = 0.1f;
    /// Seconds a copy's state may run ahead of or behind its owner's before it is put back on time.
    static constexpr float MaxDrift = 0.2f;

    hh::Ref<hh::NetworkView> networkView;
    hh::Ref<hh::AnimationController> animator;

    void OnNetSerialize(hh::SyncStream& stream, const hh::NetSerializeInfo& info) override;
    bool IsMine() const { return _isMine; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    /// One received record, as far as its values were whole.
    struct Record
    {
        double applyAt = 0.0;
        float floats[4] = {};
        bool mirror = false;
        float layerWeight = 1.0f;
        int32_t stateHash = 0;
        float normalizedTime = 0.0f;
        /// How many of the eight values were read.
        int values = 0;
    };

    void Write(hh::SyncStream& stream) const;
    void Read(hh::SyncStream& stream);
    void Apply(const Record& record);
    void FollowState(int32_t stateHash, float normalizedTime);
    /// Seconds until the copy's body shows the moment of the record just read: its transform view reads its
    /// part of the same record first. 0 without one.
    float BodyDelay() const;

    bool _isMine = false;
    int _vertical = 0;
    int _horizontal = 0;
    int _speed = 0;
    int _motionSpeed = 0;
    int _mirror = 0;
    hh::Ref<hh::TransformView> _body;
    std::deque<Record> _pending;
};

} // namespace hh
