#pragma once

#include <gtest/gtest.h>
#include <string>

namespace hh::test
{

/// How a test that needs a display goes on.
struct DisplayOutcome
{
    enum class Kind
    {
        /// This process has the virtual display: run the body.
        RunHere,
        /// No virtual display can be made here (xvfb-run missing).
        Skip,
        /// The body ran in a child process under xvfb-run; exitCode and output tell how it went.
        RanInChild
    };

    Kind kind = Kind::RunHere;
    int exitCode = 0;
    std::string output;
};

/// Render tests always draw on a virtual X display with Mesa's software OpenGL, so that their pictures do
/// not depend on the machine. The first call in a test re-runs that one test in a child process under
/// `xvfb-run -a` (with LIBGL_ALWAYS_SOFTWARE=1, and leak checks off: Mesa keeps allocations until exit)
/// and reports how it went; inside the child it answers RunHere.
DisplayOutcome RunUnderVirtualDisplay();

} // namespace hh::test

/// Put first in a test body that needs a window.
#define HH_REQUIRE_VIRTUAL_DISPLAY()                                                                         \
    do                                                                                                       \
    {                                                                                                        \
        const ::hh::test::DisplayOutcome outcome_ = ::hh::test::RunUnderVirtualDisplay();                    \
        if (outcome_.kind == ::hh::test::DisplayOutcome::Kind::Skip)                                         \
        {                                                                                                    \
            GTEST_SKIP() << outcome_.output;                                                                 \
        }                                                                                                    \
        if (outcome_.kind == ::hh::test::DisplayOutcome::Kind::RanInChild)                                   \
        {                                                                                                    \
            ASSERT_EQ(outcome_.exitCode, 0) << "the test failed under xvfb-run:\n" << outcome_.output;       \
            return;                                                                                          \
        }                                                                                                    \
    } while (false)
