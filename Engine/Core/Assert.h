#pragma once

/// Checks for programmer errors: a call that breaks an engine API's contract (registering a field with an
/// empty range, creating a component from a type that has no components). They are on in the sanitizer
/// build, where `make test` runs every test through them, and compiled out of the others, whose users get
/// the documented fallback instead. Bad input is never asserted on: files, messages and arguments are
/// answered with an error.
#if defined(HANDHOLD_ASSERTIONS)
#define HH_ASSERT(condition, message)                                                                        \
    ((condition) ? static_cast<void>(0)                                                                      \
                 : ::hh::detail::AssertionFailed(#condition, message, __FILE__, __LINE__))
#else
#define HH_ASSERT(condition, message) static_cast<void>(sizeof(static_cast<bool>(condition)))
#endif

namespace hh::detail
{

/// Prints where and what, then aborts (so that the sanitizer shows the stack).
[[noreturn]] void AssertionFailed(const char* condition, const char* message, const char* file, int line);

} // namespace hh::detail
