/*
 * Checks what reaches a log sink, in which form and how often. Most tests hold a LogCapture, which
 * takes the place of the current sink for as long as it lives, and then read the entries it
 * recorded. Sink, minimum level and reported keys outlive a test, so tests that change the first
 * two put them back, and the key test starts by clearing.
 */
#include "Engine/Core/Log.h"

#include <gtest/gtest.h>
#include <string>

namespace hh
{
namespace
{

TEST(Log, CaptureRecordsLevelAndMessageAndRestoresThePreviousSink)
{
    std::string outer;
    const Log::Sink previous =
        Log::SetSink([&outer](LogLevel, std::string_view message) { outer = message; });
    {
        LogCapture capture;
        Log::Warning("inner");
        ASSERT_EQ(capture.Entries().size(), 1u);
        EXPECT_EQ(capture.Entries()[0].level, LogLevel::Warning);
        EXPECT_EQ(capture.Entries()[0].message, "inner");
    }
    // The capture is gone at this point, so the message must reach the outer lambda again.
    Log::Error("after");
    EXPECT_EQ(outer, "after");
    // The lambda refers to the local string, so it must not stay installed after the test.
    Log::SetSink(previous);
}

TEST(Log, MessagesAreBuiltFromMixedValues)
{
    LogCapture capture;
    Log::Info("Loaded ", 3, " objects in ", 1.5, " s from '", std::string("park.json"), "'");
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].message, "Loaded 3 objects in 1.5 s from 'park.json'");
}

TEST(Log, MessagesBelowTheMinimumLevelAreDropped)
{
    LogCapture capture;
    const LogLevel before = Log::MinimumLevel();
    Log::SetMinimumLevel(LogLevel::Warning);
    Log::Debug("d");
    Log::Info("i");
    Log::Warning("w");
    Log::Error("e");
    // Lowering the level lets d2 through but does not bring back d or i, which were dropped when
    // written.
    Log::SetMinimumLevel(LogLevel::Debug);
    Log::Debug("d2");
    Log::SetMinimumLevel(before);
    ASSERT_EQ(capture.Entries().size(), 3u);
    EXPECT_EQ(capture.Entries()[0].message, "w");
    EXPECT_EQ(capture.Entries()[1].message, "e");
    EXPECT_EQ(capture.Entries()[2].message, "d2");
}

TEST(Log, ReportOnceWritesOnlyTheFirstReportOfAKey)
{
    Log::ForgetReports();
    LogCapture capture;
    EXPECT_TRUE(Log::ReportOnce("prefs.dat", LogLevel::Warning, "prefs.dat is damaged"));
    EXPECT_FALSE(Log::ReportOnce("prefs.dat", LogLevel::Warning, "prefs.dat is damaged"));
    EXPECT_TRUE(Log::ReportOnce("other.dat", LogLevel::Warning, "other.dat is damaged"));
    EXPECT_EQ(capture.Count("prefs.dat is damaged"), 1);
    EXPECT_EQ(capture.Count("other.dat is damaged"), 1);
    Log::ForgetReports();
    EXPECT_TRUE(Log::ReportOnce("prefs.dat", LogLevel::Warning, "prefs.dat is damaged"));
    // Two, because the capture was not emptied: one entry from before the keys were forgotten and
    // one from after.
    EXPECT_EQ(capture.Count("prefs.dat is damaged"), 2);
}

TEST(Log, DefaultSinkWritesLevelAndMessageToStderr)
{
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP()
        << "under node, stderr is node's own stream, which the capture's file descriptors do not see";
#endif
    // A null sink selects the default one, which writes to stderr.
    const Log::Sink previous = Log::SetSink(nullptr);
    testing::internal::CaptureStderr();
    Log::Warning("disk ", 2, " is full");
    const std::string written = testing::internal::GetCapturedStderr();
    Log::SetSink(previous);
    EXPECT_EQ(written, "[Warning] disk 2 is full\n");
}

TEST(Log, LevelNames)
{
    EXPECT_EQ(ToString(LogLevel::Debug), "Debug");
    EXPECT_EQ(ToString(LogLevel::Info), "Info");
    EXPECT_EQ(ToString(LogLevel::Warning), "Warning");
    EXPECT_EQ(ToString(LogLevel::Error), "Error");
}

} // namespace
} // namespace hh
