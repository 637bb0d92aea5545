#pragma once

namespace hh
{

/// Sends the engine log to the browser's console at the console's own level ("[Info] ..." through
/// console.info, warnings through console.warn, errors through console.error, debug lines through
/// console.debug), so that a page's console filters them as it filters its own. Without it every line goes
/// to stderr, which the page can only show as one level.
void InstallPageLog();

} // namespace hh
