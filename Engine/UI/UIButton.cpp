/*
 * Runs a button from two pointer sources and draws it. Fingers are read in OnTouches and the mouse
 * in LateUpdate; both end in Click, as does a "Click" message, and Click fires the button's own
 * event before the scene-wide one. OnEnable and OnDisable pair the button's entries in the touch
 * input and the focus. The two pointer paths share _clickedThisFrame, so OnTouches has to run
 * before LateUpdate in a frame.
 */
#include "Engine/UI/UIButton.h"

#include "Engine/Scene/Scene.h"
#include "Engine/UI/UiCanvas.h"
#include "Engine/UI/UiClicks.h"
#include "Engine/UI/UiFocus.h"

namespace hh
{
namespace
{

constexpr Rgba Face{0.12f, 0.14f, 0.18f, 0.85f};
constexpr Rgba Pressed{0.35f, 0.55f, 0.85f, 0.9f};
constexpr Rgba Rim{1.0f, 1.0f, 1.0f, 0.5f};
constexpr Rgba FocusRim{1.0f, 0.85f, 0.2f, 1.0f};
constexpr float LabelScale = 1.4f;
// Keeps a long label off the button's rim.
constexpr float LabelPadding = 6.0f;

void Outline(const UiRect& area, const Rgba& color, float thickness)
{
    const Vec2 topRight{area.max.x, area.min.y};
    const Vec2 bottomLeft{area.min.x, area.max.y};
    UiCanvas::Line(area.min, topRight, color, thickness);
    UiCanvas::Line(topRight, area.max, color, thickness);
    UiCanvas::Line(area.max, bottomLeft, color, thickness);
    UiCanvas::Line(bottomLeft, area.min, color, thickness);
}

} // namespace

void UIButton::Click()
{
    // Set for every route in, so a message handled between OnTouches and LateUpdate also holds
    // back a mouse click in that frame.
    _clickedThisFrame = true;
    onClick.Invoke();
    UiClicks::Of(GetScene()).onClick.Invoke();
}

bool UIButton::HasFocus() const
{
    const UiFocus* focus = GetScene().FindSystem<UiFocus>();
    return focus != nullptr && focus->IsShown() && focus->Focused() == this;
}

bool UIButton::ReceiveMessage(std::string_view operation, const Message& message)
{
    if (operation == "Click")
    {
        Click();
        return true;
    }
    return UIElement::ReceiveMessage(operation, message);
}

void UIButton::OnEnable()
{
    UiTouchInput::Of(GetScene()).AddHandler(*this, UiTouchInput::HandlerOrder::First);
    if (navigable)
    {
        UiFocus::Of(GetScene()).Add(*this);
    }
}

void UIButton::OnDisable()
{
    if (UiTouchInput* input = GetScene().FindSystem<UiTouchInput>())
    {
        input->RemoveHandler(*this);
    }
    // Done whatever navigable says now, as it may have been cleared since OnEnable added the
    // button.
    if (UiFocus* focus = GetScene().FindSystem<UiFocus>())
    {
        focus->Remove(*this);
    }
    // A press in progress belongs to this showing of the button only.
    _finger = UiTouchPointer(this);
    _mouse = UiPointer();
}

void UIButton::OnTouches(UiTouchInput& input)
{
    _clickedThisFrame = false;
    if (_finger.Update(input, ScreenRect()).clicked)
    {
        Click();
    }
}

void UIButton::LateUpdate()
{
    const float layoutScale = LayoutScale();
    const UiRect area = ScreenRect();
    const PointerEvents mouse = _mouse.Update(area);
    UiCanvas::FilledRect(area, _finger.IsHeld() || mouse.held ? Pressed : Face);
    const bool focused = HasFocus();
    Outline(area, focused ? FocusRim : Rim, (focused ? 3.0f : 1.0f) * layoutScale);
    // Only the sides are padded, since TextFitted shrinks by width alone: at layout scale 1 a
    // button 200 pixels wide leaves 188 for the label.
    const Vec2 padding{LabelPadding * layoutScale, 0.0f};
    UiCanvas::TextFitted({area.min + padding, area.max - padding}, label, Rgba::White(),
                         LabelScale * layoutScale);
    // Raised after the drawing, so nothing the listeners change can alter what was drawn above.
    if (mouse.clicked && !_clickedThisFrame)
    {
        Click();
    }
}

} // namespace hh
