#include "Engine/UI/UIText.h"

#include "Engine/UI/UiCanvas.h"

namespace hh
{

void UIText::LateUpdate()
{
    if (!text.empty())
    {
        UiCanvas::TextCentered(ScreenRect().Center(), text, color, scale);
    }
}

} // namespace hh
