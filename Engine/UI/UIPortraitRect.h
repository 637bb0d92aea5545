#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/UI/UiRectTransform.h"

namespace hh
{

/// Places the user-interface element on the same object by `rect` instead of its own while the screen is
/// taller than wide: panels that stand side by side on a landscape screen go one above the other on a
/// phone held upright.
class UIPortraitRect : public Component
{
public:
    UiRectTransform rect = UiRectTransform::Fill();
};

} // namespace hh
