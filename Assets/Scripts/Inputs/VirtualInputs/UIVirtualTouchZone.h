#pragma once

#include "Engine/Core/Vec2.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/LevelEvent.h"
#include "Engine/UI/UiRectTransform.h"

namespace hh
{
class UiTouchInput;
}

namespace hh
{

/// A screen area for looking around: every frame it reports how far the first finger inside it moved since
/// the last frame, in screen pixels (y up). Fingers that came down on another control (a button drawn
/// over the zone) are not the zone's. A delta holds for its frame only: once no finger in the zone reports
/// (it slid out, was lifted or cancelled, or the zone was switched off) the zone reports (0, 0) once.
class UIVirtualTouchZone : public hh::Component
{
public:
    /// The zone, placed in the screen's safe area (heading "Rect References").
    hh::UiRectTransform containerRect;
    /// Heading "Settings".
    bool invertXOutputValue = false;
    bool invertYOutputValue = false;
    /// Position of the tracked finger at the last report, screen pixels from the bottom left.
    hh::Vec2 lastTouchPosition;
    /// Raised with the look delta (heading "Output").
    hh::LevelEvent touchZoneOutputEvent;

protected:
    /// The touches list lives in the scene's touch input, which the zone brings along if nothing else has.
    void Awake() override;
    void Update() override { TouchLook(); }
    void OnDisable() override { StopLooking(); }

private:
    void TouchLook();
    /// Reports for the first finger inside the zone; answers whether anything was reported.
    bool ReportFirstTouchInside();
    void StopLooking();
    bool IsInside(const hh::UiTouchInput& input, hh::Vec2 touchPosition) const;
    hh::Vec2 ApplyInversionFilter(hh::Vec2 position) const;
    static float InvertValue(float value) { return -value; }
    void OutputPointerEventValue(hh::Vec2 pointerPosition);

    hh::Vec2 _lastOutput;
};

} // namespace hh
