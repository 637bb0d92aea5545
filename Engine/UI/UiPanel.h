#pragma once

#include "Engine/Core/Rgba.h"
#include "Engine/Core/Vec2.h"
#include "Engine/UI/UiLabel.h"
#include "Engine/UI/UiRect.h"
#include "Engine/UI/UiRectTransform.h"

#include <string>
#include <vector>

namespace hh
{

/// A panel that can be shown and hidden: a filled rectangle placed by anchors, holding lines of text from
/// its top-left corner down. With `fitContent` the panel takes the size of its text (plus padding) and
/// `rect.sizeDelta` is ignored; its pivot still sits where the anchors put it.
class UiPanel
{
public:
    /// id names the panel uniquely among the panels drawn in a frame.
    explicit UiPanel(std::string id) : _id(std::move(id)) {}

    UiRectTransform rect;
    Rgba background{0.0f, 0.0f, 0.0f, 0.55f};
    /// Space between the edge and the text, in pixels.
    float padding = 8.0f;
    bool fitContent = false;
    /// Size of the text against the UI font's.
    float textScale = 1.0f;
    std::vector<UiLabel> labels;

    /// The size its text takes at `textScale`, padding included, in pixels (zero without a UI context).
    Vec2 ContentSize() const;

    bool IsShown() const { return _shown; }
    void SetShown(bool shown) { _shown = shown; }

    /// Draws the panel into the open UI frame, inside the parent rectangle (usually the safe area). Does
    /// nothing while hidden or when no frame is open.
    void Draw(const UiRect& parent) const;

private:
    std::string _id;
    bool _shown = true;
};

} // namespace hh
