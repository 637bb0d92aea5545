#pragma once

#include <functional>

namespace hh
{

/// Calls `frame` once per displayed frame with the wall-clock seconds since the previous call, until it
/// answers false. On the desktop this is a plain loop that returns then. In the browser the page's
/// animation-frame callback drives it instead and this call never returns (the page owns the loop), so
/// whatever `frame` uses must live on the heap, held by the function itself.
void RunFrameLoop(std::function<bool(float frameSeconds)> frame);

} // namespace hh
