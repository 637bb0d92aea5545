#include "Engine/Core/Log.h"
#include "Engine/Net/ByteWriter.h"
#include "Engine/Net/StreamRecord.h"
#include "NetFixture.h"

namespace hh::nettest
{
namespace
{

// Writes the message field by field, so a raw client can claim any view id and sequence number.
// The first two sections stay empty; state is the third value of the last section, which the test
// reads back as record[2].
std::vector<uint8_t> ForgedRecord(uint32_t viewId, uint32_t sequence, int32_t state)
{
    std::vector<uint8_t> bytes;
    ByteWriter writer(bytes);
    writer.U8(static_cast<uint8_t>(MessageType::Stream));
    writer.U32(viewId);
    writer.U32(sequence);
    const std::vector<StreamRecord::Section> sections{{}, {}, {1.0f, true, state}};
    StreamRecord::Encode(writer, sections);
    return bytes;
}

/// What the table's rows get to work with: the room (owner, watcher, one offender already in it) and the
/// owner's object.
struct Stage
{
    // This reference and the functions below lead to locals of the test body, so a Stage must not
    // be kept beyond the offend call.
    RawClient& offender;
    uint32_t ownerViewId;
    // The new client is not connected yet; a row has to pass it to connect or greet before it
    // sends anything.
    std::function<RawClient&()> newRawClient;
    /// Waits until a new raw client is connected (and, for greet, has been welcomed).
    std::function<void(RawClient&)> connect;
    std::function<void(RawClient&)> greet;
    std::function<bool(const std::function<bool()>&)> runUntil;
};

struct AuthorityRow
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    /// Sends the offence; answers the client that committed it.
    std::function<RawClient&(Stage&)> offend;
    /// Set for offences that cost the connection; None for ones that are only refused.
    DisconnectReason disconnect;
    /// Part of the server's log line about it.
    const char* logged;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of AuthorityRow;
// otherwise failures would print the row's bytes.
void PrintTo(const AuthorityRow& row, std::ostream* out)
{
    *out << row.name;
}

class AuthorityTable : public NetWorld, public ::testing::WithParamInterface<AuthorityRow>
{
};

TEST_P(AuthorityTable, RefusesTheOffenceLogsItAndLeavesTheOthersUntouched)
{
    const AuthorityRow& row = GetParam();
    TestClient& owner = AddClient();
    TestClient& watcher = AddClient();
    // Three places: owner, watcher and offender fill the room, which the JoinAFullRoom row depends
    // on.
    JoinRandomOrCreate(owner, "Room 1", 3);
    JoinRandomOrCreate(watcher);
    GameObject* mine = owner.Client().Instantiate("Player", {0, 0, 0}, Quat::Identity());
    // The watcher must have its copy before the offence, or there would be nothing to find
    // untouched afterwards.
    ASSERT_TRUE(RunUntil([&] { return watcher.RemoteCopies().size() == 1; }));
    GameObject* copy = watcher.RemoteCopies()[0];
    RawClient& offender = AddRawClient();
    RawJoin(offender);

    // Has to exist before the offence so that its log line is caught.
    LogCapture log;
    Stage stage{offender,
                mine->GetComponent<NetworkView>()->ViewId(),
                [this]() -> RawClient& { return AddRawClient(); },
                [this](RawClient& raw) { ASSERT_TRUE(RunUntil([&] { return raw.connected; })); },
                [this](RawClient& raw)
                {
                    // ASSERT_TRUE works here because the lambda returns void. A failure leaves the
                    // lambda only, not the test body.
                    ASSERT_TRUE(RunUntil([&] { return raw.connected; }));
                    raw.Send(HelloMessage{NetProtocol::Version, "handhold", "0.01b"});
                    ASSERT_TRUE(RunUntil([&] { return raw.Last<WelcomeMessage>() != nullptr; }));
                },
                [this](const std::function<bool()>& done) { return RunUntil(done); }};
    // Usually the offender from the stage, but some rows answer a client they added themselves, so
    // the checks below use culprit.
    RawClient& culprit = row.offend(stage);
    const std::string address = culprit.Address();
    // A line counts only when it holds both the culprit's address and the row's text, so a line
    // about another client cannot satisfy the test.
    const auto loggedAboutCulprit = [&]
    {
        return std::any_of(log.Entries().begin(), log.Entries().end(),
                           [&](const LogCapture::Entry& entry)
                           {
                               return entry.message.find(address) != std::string::npos &&
                                      entry.message.find(row.logged) != std::string::npos;
                           });
    };
    // Waits instead of looking once, because some lines come late: in SilenceAfterConnecting the
    // server speaks up only after 300 ms without a hello.
    ASSERT_TRUE(RunUntil(loggedAboutCulprit))
        << "no log line naming " << address << " and '" << row.logged << "'";

    if (row.disconnect == DisconnectReason::None)
    {
        // Gives an unwanted disconnect time to show; checked at once, the connection might still
        // look open.
        RunFrames(10);
        EXPECT_TRUE(culprit.IsConnected()) << "a refused request costs no connection";
    }
    else
    {
        ASSERT_TRUE(RunUntil([&] { return culprit.disconnected; }));
        EXPECT_EQ(culprit.disconnectReason, row.disconnect);
    }

    // Everybody else carries on: the watcher keeps the owner's object and its genuine records.
    mine->GetComponent<ProbeObservable>()->state = 99;
    // 99 differs from the states the rows forge (666 and 1), so its arrival shows that a record
    // set after the offence still gets through.
    auto& received = copy->GetComponent<ProbeObservable>()->received;
    // The test for empty comes first because back() needs at least one element.
    ASSERT_TRUE(RunUntil([&] { return !received.empty() && std::get<int32_t>(received.back()[2]) == 99; }));
    // Goes through the whole history, since a forged record could be followed by genuine ones and
    // not be the last.
    for (const auto& record : received)
    {
        EXPECT_NE(std::get<int32_t>(record[2]), 666) << "a forged record reached the watcher";
    }
    EXPECT_TRUE(owner.Client().IsInRoom());
    EXPECT_TRUE(watcher.Client().IsInRoom());
    EXPECT_EQ(watcher.RemoteCopies().size(), 1u);
    // Compares with the pointer taken before the offence, so a copy replaced by another object
    // does not count as untouched.
    EXPECT_EQ(copy, watcher.RemoteCopies()[0]);
}

const AuthorityRow authorityRows[] = {
    {"StreamForAnObjectOfAnotherPlayer",
     [](Stage& stage) -> RawClient&
     {
         // Claims the owner's view id from the offender's connection. 666 is the value the test
         // searches for in the watcher's records.
         stage.offender.SendBytes(ForgedRecord(stage.ownerViewId, 1000000, 666), NetProtocol::StreamChannel);
         return stage.offender;
     },
     DisconnectReason::None, "of player 1"},
    {"DestroyOfAnObjectOfAnotherPlayer",
     [](Stage& stage) -> RawClient&
     {
         // The log text names player 1, the owner, who was the first to join the room.
         stage.offender.Send(DestroyMessage{stage.ownerViewId});
         return stage.offender;
     },
     DisconnectReason::None, "belongs to player 1"},
    {"UnregisteredTemplate",
     [](Stage& stage) -> RawClient&
     {
         stage.offender.Send(InstantiateMessage{5, {"Dragon", {}, Quat::Identity(), 0, {}}});
         return stage.offender;
     },
     DisconnectReason::None, "template 'Dragon' is not registered"},
    {"JoinAFullRoom",
     [](Stage& stage) -> RawClient&
     {
         // The newcomer must be greeted first. Without a hello, the join would be punished as a
         // request before hello and never reach the check for a full room.
         RawClient& late = stage.newRawClient();
         stage.greet(late);
         late.Send(JoinRoomMessage{"Room 1"});
         return late;
     },
     DisconnectReason::None, "room 'Room 1' is full"},
    {"OversizeMessage",
     [](Stage& stage) -> RawClient&
     {
         // A valid type in front of zeros, so the length has to be reported and not an unknown
         // type.
         std::vector<uint8_t> bytes(2000, 0);
         bytes[0] = static_cast<uint8_t>(MessageType::Destroy);
         stage.offender.SendBytes(bytes);
         return stage.offender;
     },
     DisconnectReason::OversizeMessage, "over the limit"},
    {"TruncatedMessage",
     [](Stage& stage) -> RawClient&
     {
         std::vector<uint8_t> bytes;
         EncodeMessage(InstantiateMessage{5, {"Player", {}, Quat::Identity(), 0, {}}}, bytes);
         bytes.resize(bytes.size() / 2);
         stage.offender.SendBytes(bytes);
         return stage.offender;
     },
     DisconnectReason::MalformedMessage, "truncated"},
    {"UnknownMessageType",
     [](Stage& stage) -> RawClient&
     {
         stage.offender.SendBytes(std::vector<uint8_t>{200, 1, 2, 3});
         return stage.offender;
     },
     DisconnectReason::MalformedMessage, "unknown message type 200"},
    {"ServerMessageFromAClient",
     [](Stage& stage) -> RawClient&
     {
         // Well formed, but of a kind the server sends to clients, so the wrong direction alone
         // makes it malformed.
         stage.offender.Send(ObjectDestroyedMessage{stage.ownerViewId});
         return stage.offender;
     },
     DisconnectReason::MalformedMessage, "server message type"},
    {"RequestBeforeHello",
     [](Stage& stage) -> RawClient&
     {
         RawClient& rude = stage.newRawClient();
         // Uses connect and not greet, so no hello has been sent when the request arrives.
         stage.connect(rude);
         rude.Send(JoinRandomMessage{});
         return rude;
     },
     DisconnectReason::MalformedMessage, "before hello"},
    {"SilenceAfterConnecting",
     [](Stage& stage) -> RawClient&
     {
         RawClient& silent = stage.newRawClient();
         stage.connect(silent);
         return silent;
     },
     DisconnectReason::HelloTimeout, "no hello within 1000 ms"},
    {"WrongProtocolVersion",
     [](Stage& stage) -> RawClient&
     {
         RawClient& old = stage.newRawClient();
         stage.connect(old);
         // Differs from the hello in greet by the version number alone, which leaves no other
         // cause for the refusal.
         old.Send(HelloMessage{99, "handhold", "0.01b"});
         return old;
     },
     DisconnectReason::WrongProtocolVersion, "protocol version 99"},
    {"InstantiatePastTheObjectCap",
     [](Stage& stage) -> RawClient&
     {
         // In a room of its own, so that the watcher sees none of the sixteen it may make.
         RawClient& hoarder = stage.newRawClient();
         stage.greet(hoarder);
         hoarder.Send(CreateRoomMessage{"Hoard", 1, true});
         stage.runUntil([&] { return hoarder.Last<JoinedMessage>() != nullptr; });
         for (uint32_t request = 1; request <= 17; ++request)
         {
             hoarder.Send(InstantiateMessage{request, {"Player", {}, Quat::Identity(), 0, {}}});
         }
         return hoarder;
     },
     DisconnectReason::None, "more than 16 objects"},
    {"FloodOfValidRecords",
     [](Stage& stage) -> RawClient&
     {
         RawClient& flooder = stage.offender;
         flooder.Send(InstantiateMessage{5, {"Player", {}, Quat::Identity(), 0, {}}});
         stage.runUntil([&] { return flooder.Last<ObjectCreatedMessage>() != nullptr; });
         const uint32_t ownViewId = flooder.Last<ObjectCreatedMessage>()->object.viewId;
         for (uint32_t sequence = 1; sequence <= 1000; ++sequence)
         {
             flooder.SendBytes(ForgedRecord(ownViewId, sequence, 1), NetProtocol::StreamChannel);
         }
         return stage.offender;
     },
     DisconnectReason::MessageFlood, "message flood"},
};

INSTANTIATE_TEST_SUITE_P(Rows, AuthorityTable, ::testing::ValuesIn(authorityRows),
                         [](const ::testing::TestParamInfo<AuthorityRow>& row) { return row.param.name; });

} // namespace
} // namespace hh::nettest
