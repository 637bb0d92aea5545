/*
 * Reports a failed HH_ASSERT on stderr and ends the process, so control never returns to the
 * caller.
 */
#include "Engine/Core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace hh::detail
{

void AssertionFailed(const char* condition, const char* message, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, message, condition);
    std::abort();
}

} // namespace hh::detail
