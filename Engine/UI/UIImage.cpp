/*
 * Fills the element's resolved rectangle with one colour each LateUpdate.
 */
#include "Engine/UI/UIImage.h"

#include "Engine/UI/UiCanvas.h"

namespace hh
{

void UIImage::LateUpdate()
{
    UiCanvas::FilledRect(ScreenRect(), color);
}

} // namespace hh
