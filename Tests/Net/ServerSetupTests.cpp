#include "Apps/handhold-server/LocalRoomDirectory.h"
#include "Apps/handhold-server/ServerOptions.h"
#include "Engine/Net/NetSettings.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace hh
{
namespace
{

TEST(ServerOptions, ReadsEveryFlagAndNamesTheBadArgument)
{
    std::string error;
    const auto options = ServerOptions::Parse({"--port", "6000", "--region", "us", "--templates",
                                               "Player,Crate", "--rate", "50", "--peer-timeout-ms", "3000"},
                                              error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->port, 6000);
    EXPECT_EQ(options->region, "us");
    EXPECT_EQ(options->templates, (std::vector<std::string>{"Player", "Crate"}));
    EXPECT_EQ(options->messagesPerSecond, 50.0);
    EXPECT_EQ(options->peerTimeoutMs, 3000u);
    EXPECT_FALSE(options->webSocketPort) << "no WebSocket port unless asked for";
    const auto webSocket = ServerOptions::Parse(
        {"--ws-port", "5056", "--ws-origins", "https://a.example,http://b.example:8080"}, error);
    ASSERT_TRUE(webSocket) << error;
    EXPECT_EQ(webSocket->webSocketPort, 5056);
    EXPECT_EQ(webSocket->webSocketOrigins,
              (std::vector<std::string>{"https://a.example", "http://b.example:8080"}));

    // Each row breaks one rule: 70000 is above the highest port, 65535; "Player,,Crate" has an
    // empty name in the middle; "play.example" lacks a scheme; and an origin may not carry a path.
    const std::pair<std::vector<std::string>, std::string> faults[] = {
        {{"--port", "70000"}, "--port '70000'"},
        {{"--port"}, "--port needs"},
        {{"--colour", "red"}, "unknown argument '--colour'"},
        {{"--templates", "Player,,Crate"}, "--templates"},
        {{"--region", "two words"}, "--region 'two words'"},
        {{"--ws-port", "-1"}, "--ws-port '-1'"},
        {{"--ws-origins", "play.example"}, "--ws-origins 'play.example'"},
        {{"--ws-origins", "https://play.example/path"}, "--ws-origins"},
    };
    for (const auto& [arguments, expected] : faults)
    {
        // The same string is reused for every row, so each failure has to write its own message
        // over the last one.
        EXPECT_FALSE(ServerOptions::Parse(arguments, error));
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

TEST(LocalRoomDirectory, OffersTheFullestOpenVisibleRoomWithSpace)
{
    LocalRoomDirectory directory;
    EXPECT_FALSE(directory.FindRandom());
    ASSERT_TRUE(directory.Add({"Old", 2, 4, true, true}));
    ASSERT_TRUE(directory.Add({"Hidden", 3, 4, true, false}));
    ASSERT_TRUE(directory.Add({"Full", 4, 4, true, true}));
    ASSERT_TRUE(directory.Add({"Young", 2, 4, true, true}));
    EXPECT_FALSE(directory.Add({"Old", 0, 4, true, true})) << "names are unique";
    EXPECT_EQ(directory.FindRandom(), "Old") << "equally full: the older room";
    directory.SetPlayerCount("Young", 3);
    EXPECT_EQ(directory.FindRandom(), "Young");
    directory.Close("Young");
    EXPECT_EQ(directory.FindRandom(), "Old") << "a closed room is offered no more";
    directory.Remove("Young");
    directory.Remove("Old");
    EXPECT_FALSE(directory.FindRandom()) << "only a hidden and a full room are left";
}

TEST(NetSettings, TheShippedFileLoadsAndFaultsNameTheKey)
{
    std::string error;
    const auto shipped =
        NetSettings::Load(std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Net/NetSettings.json", error);
    ASSERT_TRUE(shipped) << error;
    EXPECT_EQ(shipped->port, 5055);
    EXPECT_EQ(shipped->sendRate, 20);

    // Named after this process: other checkouts on the machine may run the same test at the same time.
    const std::string path = ::testing::TempDir() + "net-settings-test-" + std::to_string(getpid()) + ".json";
    using namespace std::string_literals;
    const std::pair<std::string, const char*> faults[] = {
        {R"({"server": "localhost"})", "is not HOST:PORT"},
        {R"({"server": "localhost:0"})", "no port from 1 to 65535"},
        {R"({"sendRate": 500})", ": /sendRate: must be a whole number from 1 to 60"},
        {R"({"sendRate": 18446744073709551615})", ": /sendRate: must be a whole number from 1 to 60"},
        {R"({"region": 5})", ": /region: must be a text"},
        {R"({"colour": "red"})", ": /colour: unknown key \"colour\""},
        {R"([1, 2])", ": not a JSON object"},
        // Refused by the reader every file goes through, with its words.
        {R"({"sendRate": 1e999})", ": /sendRate: the number 1e999 is outside the range of numbers"},
        {R"({"sendRate": 20, "sendRate": 30})", ": /sendRate: this key appears twice"},
        {"{\"sendRate\": 20}\n\0garbage"s, ":2: bad JSON: the text holds a NUL byte"},
        {"{\"appId\": \"a\"\n \"region\": \"eu\"}", ":2: bad JSON: "},
    };
    for (const auto& [text, expected] : faults)
    {
        std::ofstream(path, std::ios::binary) << text;
        EXPECT_FALSE(NetSettings::Load(path, error)) << text;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_FALSE(NetSettings::Load(path, error));
    EXPECT_EQ(error, path + ": cannot read the file: it is a folder");
    std::filesystem::remove(path);
    NetSettings settings;
    ASSERT_TRUE(settings.SetServerAddress("game.example.org:6100", error));
    EXPECT_EQ(settings.host, "game.example.org");
    EXPECT_EQ(settings.port, 6100);
}

} // namespace
} // namespace hh
