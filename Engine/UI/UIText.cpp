/*
 * Draws non-empty text fitted to the element's rectangle each LateUpdate.
 */
#include "Engine/UI/UIText.h"

#include "Engine/UI/UiCanvas.h"

namespace hh
{

void UIText::LateUpdate()
{
    if (!text.empty())
    {
        UiCanvas::TextFitted(ScreenRect(), text, color, scale * LayoutScale());
    }
}

} // namespace hh
