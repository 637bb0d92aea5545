#pragma once

#include "Engine/Core/Rgba.h"
#include "Engine/UI/UIElement.h"

#include <string>

namespace hh
{

/// A line of text centred in its rectangle.
class UIText : public UIElement
{
public:
    std::string text;
    Rgba color = Rgba::White();
    /// Multiplies the UI font's size.
    float scale = 1.0f;

protected:
    void LateUpdate() override;
};

} // namespace hh
