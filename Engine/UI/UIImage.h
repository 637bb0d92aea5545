#pragma once

#include "Engine/Core/Rgba.h"
#include "Engine/UI/UIElement.h"

namespace hh
{

/// A filled rectangle: the background of a panel.
class UIImage : public UIElement
{
public:
    Rgba color{0.0f, 0.0f, 0.0f, 0.55f};

protected:
    void LateUpdate() override;
};

} // namespace hh
