/*
 * Derives one rectangle's press, release, click and drag from ImGui's mouse state. _holding
 * carries a press from one frame to the next, so Update has to see each frame in turn.
 */
#include "Engine/UI/UiPointer.h"

#include "Engine/UI/UiContext.h"

#include <imgui.h>
#include <utility>

namespace hh
{

PointerEvents UiPointer::Update(const UiRect& rect)
{
    PointerEvents events;
    const UiContext* context = UiContext::Current();
    if (context == nullptr || !context->IsFrameOpen())
    {
        return events;
    }
    const ImGuiIO& io = ImGui::GetIO();
    events.position = Vec2(io.MousePos.x, io.MousePos.y);
    const bool mine = context->PointerOwner() == nullptr || context->PointerOwner() == _owner;
    const bool inside = mine && rect.Contains(events.position);
    if (!mine)
    {
        // The exchange clears the hold while reading it, so the release is reported once, however
        // long the other owner keeps the pointer.
        events.released = std::exchange(_holding, false);
        return events;
    }
    if (io.MouseClicked[0] && inside)
    {
        _holding = true;
        events.pressed = true;
        // Starting from the press position makes the first dragDelta zero.
        _lastPosition = events.position;
    }
    if (_holding && !io.MouseDown[0])
    {
        _holding = false;
        events.released = true;
        events.clicked = inside;
    }
    if (_holding)
    {
        events.held = true;
        events.dragDelta = events.position - _lastPosition;
        _lastPosition = events.position;
    }
    return events;
}

} // namespace hh
