#pragma once

#include "Engine/Net/INetObservable.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

namespace hh
{

class AnimationController;
class NetworkView;

/// Keeps a remote copy's animation in step with its owner: the owner writes eight values per record (four
/// float parameters, the mirror flag, layer 0's weight, its current state and that state's normalised time),
/// the copies set them on their controller and play the same state from the same time. On the object that
/// carries the character's animation controller.
class PlayerAnimator : public hh::Component, public hh::INetObservable
{
public:
    hh::Ref<hh::NetworkView> networkView;
    hh::Ref<hh::AnimationController> animator;

    void OnNetSerialize(hh::SyncStream& stream, const hh::NetSerializeInfo& info) override;
    bool IsMine() const { return _isMine; }

protected:
    void Awake() override;
    void Start() override;

private:
    void Write(hh::SyncStream& stream) const;
    void Read(hh::SyncStream& stream);

    bool _isMine = false;
    int _vertical = 0;
    int _horizontal = 0;
    int _speed = 0;
    int _motionSpeed = 0;
    int _mirror = 0;
};

} // namespace hh
