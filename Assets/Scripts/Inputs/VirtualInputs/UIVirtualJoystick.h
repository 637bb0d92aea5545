#pragma once

#include "Engine/Core/Vec2.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/LevelEvent.h"
#include "Engine/UI/UiRectTransform.h"
#include "Engine/UI/UiTouchInput.h"
#include "Engine/UI/UiTouchPointer.h"

#include <memory>

namespace hh
{

/// An on-screen thumb-stick: while a finger holds it, the finger's offset from the stick's centre becomes a
/// vector of length at most 1 (times `magnitudeMultiplier`), and the handle follows the finger up to
/// `joystickRange` pixels; lifting the finger reports (0, 0) and re-centres the handle.
class UIVirtualJoystick : public hh::Component, public hh::IUiTouchHandler
{
public:
    UIVirtualJoystick() : _pointer(this) {}

    /// The stick's area, placed in the screen's safe area (heading "Rect References").
    hh::UiRectTransform containerRect;
    /// The handle graphic, placed in the stick's area; none draws no handle.
    std::unique_ptr<hh::UiRectTransform> handleRect;
    /// How far the handle moves at full deflection, in pixels (heading "Settings").
    float joystickRange = 50.0f;
    float magnitudeMultiplier = 1.0f;
    bool invertXOutputValue = false;
    bool invertYOutputValue = false;
    /// Raised with the stick's vector (heading "Output").
    hh::LevelEvent joystickOutputEvent;

    /// Where the handle sits: its anchored position in screen pixels, y down.
    hh::Vec2 HandlePosition() const { return handleRect ? handleRect->anchoredPosition : hh::Vec2::Zero(); }

    void OnTouches(hh::UiTouchInput& input) override;

    /// Where the stick's ring is on the screen this frame.
    hh::UiRect ScreenRect() const { return Container(hh::UiTouchInput::Of(GetScene())); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override { SetupHandle(); }
    void LateUpdate() override;

private:
    void SetupHandle();
    void OnPointerDownOrDrag(hh::Vec2 screenPosition, const hh::UiRect& container);
    void OnPointerUp();
    hh::Vec2 ApplySizeDelta(hh::Vec2 localPoint, const hh::UiRect& container) const;
    static hh::Vec2 ClampValuesToMagnitude(hh::Vec2 position);
    hh::Vec2 ApplyInversionFilter(hh::Vec2 position) const;
    static float InvertValue(float value) { return -value; }
    void OutputPointerEventValue(hh::Vec2 pointerPosition);
    void UpdateHandleRectPosition(hh::Vec2 newPosition);
    hh::UiRect Container(const hh::UiTouchInput& input) const;

    hh::UiTouchPointer _pointer;
};

} // namespace hh
