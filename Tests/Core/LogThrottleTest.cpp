/*
 * Drives a log throttle with hand-set times and compares the lines that reach the capture with the
 * counts the throttle keeps. Since the caller passes the time in seconds, no test has to wait for
 * a budget to refill.
 */
#include "Engine/Core/LogThrottle.h"

#include <gtest/gtest.h>
#include <string>

namespace hh
{
namespace
{

TEST(LogThrottle, AKeyOverItsBudgetIsCountedAndTheCountGoesWithItsNextLine)
{
    LogCapture capture;
    // One line per second comes back, up to three saved: of ten lines at time 0, three are written
    // and seven counted.
    LogThrottle throttle(1.0, 3.0);
    for (int line = 0; line < 10; ++line)
    {
        throttle.Write(LogLevel::Warning, "refused a", "refused a", 0.0);
    }
    throttle.Write(LogLevel::Warning, "refused b", "refused b", 0.0);
    ASSERT_EQ(capture.Entries().size(), 4u) << "three of a, and b has a budget of its own";
    EXPECT_EQ(throttle.Suppressed(), 7u);

    // One second has earned one line, which carries the seven and leaves nothing for the next
    // call.
    throttle.Write(LogLevel::Warning, "refused a", "refused a", 1.0);
    ASSERT_EQ(capture.Entries().size(), 5u);
    EXPECT_EQ(capture.Entries().back().message, "refused a (7 more like it suppressed)");
    throttle.Write(LogLevel::Warning, "refused a", "refused a", 1.0);
    EXPECT_EQ(capture.Entries().size(), 5u) << "the second of the same second is over the budget again";
}

TEST(LogThrottle, FlushReportsAndForgetsOnlyTheKeysThatWentQuiet)
{
    LogCapture capture;
    LogThrottle throttle(1.0, 2.0);
    for (int line = 0; line < 5; ++line)
    {
        throttle.Write(LogLevel::Warning, "server: refused x", "line", 0.0);
    }
    throttle.Write(LogLevel::Warning, "server: refused y", "line", 0.0);
    const size_t written = capture.Entries().size();

    // After one second x has one of its two lines back, while y, which used only one, is full.
    throttle.Flush(1.0);
    EXPECT_EQ(capture.Entries().size(), written) << "x has not filled its budget again after one second";
    EXPECT_EQ(throttle.KeyCount(), 1u) << "y, full again and with nothing suppressed, is forgotten silently";

    // By now x is full too, so its 5 - 2 = 3 suppressed lines are reported under its key, not its
    // message.
    throttle.Flush(2.5);
    ASSERT_EQ(capture.Entries().size(), written + 1);
    EXPECT_EQ(capture.Entries().back().message, "server: refused x: 3 more like it suppressed");
    EXPECT_EQ(capture.Entries().back().level, LogLevel::Warning);
    EXPECT_EQ(throttle.KeyCount(), 0u);
}

} // namespace
} // namespace hh
