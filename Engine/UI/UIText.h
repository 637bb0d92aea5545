#pragma once

#include "Engine/Core/Rgba.h"
#include "Engine/UI/UIElement.h"

#include <string>

namespace hh
{

/// A line of text centred in its rectangle, drawn at the element's layout scale and smaller where it
/// would be wider than the rectangle.
class UIText : public UIElement
{
public:
    std::string text;
    Rgba color = Rgba::White();
    /// Multiplies the UI font's size (before the layout scale).
    float scale = 1.0f;

protected:
    void LateUpdate() override;
};

} // namespace hh
