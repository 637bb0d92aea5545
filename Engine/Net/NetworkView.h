#pragma once

#include "Engine/Net/INetObservable.h"
#include "Engine/Scene/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hh
{

/// The handle that identifies a networked object on every client of a room and says who owns it. The room
/// client fills it in before the object's components wake up, so they may read ownership in Awake. The
/// server chooses view ids and owners; nothing here can claim one.
class NetworkView : public Component
{
public:
    /// The id the server gave the object; 0 until the creator's request has been confirmed (and offline,
    /// a number of the local client's own).
    uint32_t ViewId() const { return _viewId; }
    /// The player number of the owner in the room.
    uint16_t OwnerActor() const { return _ownerActor; }
    /// Whether this client owns the object: it writes the streams, the others read them.
    bool IsMine() const { return _isMine; }
    const std::string& TemplateName() const { return _templateName; }
    uint8_t Group() const { return _group; }
    const std::vector<uint8_t>& InstantiationData() const { return _instantiationData; }

    /// The components of the object and its children (active or not, so that both sides agree) that take
    /// part in the object's stream, in hierarchy order.
    std::vector<INetObservable*> Observables() const;

private:
    friend class RoomClient;

    uint32_t _viewId = 0;
    uint32_t _requestId = 0;
    uint32_t _lastSequence = 0;
    uint32_t _nextSequence = 1;
    uint16_t _ownerActor = 0;
    uint8_t _group = 0;
    bool _isMine = false;
    std::string _templateName;
    std::vector<uint8_t> _instantiationData;
};

} // namespace hh
