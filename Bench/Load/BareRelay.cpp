#include "BareRelay.h"

#include <csignal>
#include <cstring>
#include <enet/enet.h>
#include <iostream>
#include <unordered_map>
#include <vector>

namespace hh::load
{
namespace
{

// A signal handler may portably write little else than a volatile sig_atomic_t; the relay loop
// reads it between service calls.
volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int)
{
    stopRequested = 1;
}

// All bits set, which no u32 room number widened to a 64-bit pointer can equal. Room 0 would look
// the same as a null pointer, so null cannot stand for "no room".
constexpr uintptr_t NoRoom = ~uintptr_t{0};

} // namespace

int BareRelay::Run(uint16_t port, size_t maxPeers)
{
    enet_initialize();
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = port;
    ENetHost* host = enet_host_create(&address, maxPeers, 2, 0, 0);
    if (host == nullptr)
    {
        std::cerr << "handhold-load relay: cannot bind UDP port " << port << "\n";
        return 1;
    }
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    std::unordered_map<uint32_t, std::vector<ENetPeer*>> rooms;
    ENetEvent event;
    while (stopRequested == 0)
    {
        // Waits at most 20 ms, so an idle relay still looks at the stop flag.
        if (enet_host_service(host, &event, 20) <= 0)
        {
            continue;
        }
        do
        {
            if (event.type == ENET_EVENT_TYPE_CONNECT)
            {
                event.peer->data = reinterpret_cast<void*>(NoRoom);
                // As the room server's transport does: ENet would otherwise drop unreliable packets
                // whenever a round trip grows, and the relay would lose records for no fault of its own.
                enet_peer_throttle_configure(event.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                             ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
            }
            else if (event.type == ENET_EVENT_TYPE_RECEIVE && event.channelID == 0 &&
                     event.packet->dataLength == 4)
            {
                uint32_t room = 0;
                std::memcpy(&room, event.packet->data, 4);
                event.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(room));
                rooms[room].push_back(event.peer);
                enet_packet_destroy(event.packet);
            }
            else if (event.type == ENET_EVENT_TYPE_RECEIVE)
            {
                const auto room = reinterpret_cast<uintptr_t>(event.peer->data);
                if (room != NoRoom)
                {
                    // One unreliable packet serves all receivers, since ENet counts a reference
                    // for each peer it is queued to.
                    ENetPacket* copy = enet_packet_create(event.packet->data, event.packet->dataLength, 0);
                    for (ENetPeer* peer : rooms[static_cast<uint32_t>(room)])
                    {
                        if (peer != event.peer)
                        {
                            enet_peer_send(peer, 1, copy);
                        }
                    }
                    // Zero references mean that no send took the packet, as when the sender is
                    // alone in its room, so ENet will not free it.
                    if (copy->referenceCount == 0)
                    {
                        enet_packet_destroy(copy);
                    }
                }
                enet_packet_destroy(event.packet);
            }
            else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
            {
                const auto room = reinterpret_cast<uintptr_t>(event.peer->data);
                if (room != NoRoom)
                {
                    // ENet reuses peer slots, so a pointer left here could later send this room's
                    // records to another room's peer.
                    std::erase(rooms[static_cast<uint32_t>(room)], event.peer);
                }
            }
        } while (enet_host_service(host, &event, 0) > 0);
        enet_host_flush(host);
    }
    enet_host_destroy(host);
    enet_deinitialize();
    return 0;
}

} // namespace hh::load
