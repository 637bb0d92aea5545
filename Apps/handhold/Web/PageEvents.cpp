/*
 * Holds the page's news until the game takes it. The exported functions at the end pass each call
 * to the one shared object, whose setters store the news and then call the listener; each Take
 * function hands its news out once and clears it.
 */
#include "Apps/handhold/Web/PageEvents.h"

#include <emscripten.h>
#include <utility>

namespace hh
{

PageEvents& PageEvents::Current()
{
    static PageEvents events;
    return events;
}

void PageEvents::SetSafeArea(const Insets& insets)
{
    _safeArea = insets;
    Tell();
}

void PageEvents::SetHidden(bool hidden)
{
    // A repeated report of the same state is no news and does not call the listener.
    if (hidden == _hidden)
    {
        return;
    }
    _hidden = hidden;
    (hidden ? _hiddenNews : _shownNews) = true;
    Tell();
}

void PageEvents::Tell() const
{
    if (_listener)
    {
        _listener();
    }
}

std::optional<PageEvents::Insets> PageEvents::TakeSafeArea()
{
    return std::exchange(_safeArea, std::nullopt);
}

bool PageEvents::TakeShown()
{
    return std::exchange(_shownNews, false);
}

bool PageEvents::TakeHidden()
{
    return std::exchange(_hiddenNews, false);
}

} // namespace hh

extern "C"
{

    EMSCRIPTEN_KEEPALIVE void handhold_page_set_safe_area(float left, float top, float right, float bottom)
    {
        hh::PageEvents::Current().SetSafeArea({left, top, right, bottom});
    }

    EMSCRIPTEN_KEEPALIVE void handhold_page_set_hidden(int hidden)
    {
        hh::PageEvents::Current().SetHidden(hidden != 0);
    }
}
