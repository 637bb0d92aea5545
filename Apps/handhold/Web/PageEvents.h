#pragma once

#include <functional>
#include <optional>

namespace hh
{

/// What the page tells the game between frames, through the functions it calls on the module
/// (`_handhold_page_set_safe_area`, `_handhold_page_set_hidden`): the CSS safe-area insets of the screen
/// and whether the tab is hidden. The page calls them from its own event handlers, between frames, and the
/// listener (the game's) takes the news at once: a hidden tab may get no further frame before it is ended.
class PageEvents
{
public:
    /// Insets in the page's pixels (CSS pixels, which are the UI's) from each edge.
    struct Insets
    {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
    };

    static PageEvents& Current();

    /// Called after each piece of news; replaces the one before.
    void SetListener(std::function<void()> listener) { _listener = std::move(listener); }

    void SetSafeArea(const Insets& insets);
    void SetHidden(bool hidden);

    /// The insets given since the last call, once.
    std::optional<Insets> TakeSafeArea();
    bool IsHidden() const { return _hidden; }
    /// True once after the tab was hidden and shown again.
    bool TakeShown();
    /// True once after the tab was hidden.
    bool TakeHidden();

private:
    void Tell() const;

    std::function<void()> _listener;
    std::optional<Insets> _safeArea;
    bool _hidden = false;
    bool _hiddenNews = false;
    bool _shownNews = false;
};

} // namespace hh
