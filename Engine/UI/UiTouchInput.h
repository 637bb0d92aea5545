#pragma once

#include "Engine/Core/Vec2.h"
#include "Engine/Input/Touch.h"
#include "Engine/Scene/SceneSystem.h"
#include "Engine/UI/SafeArea.h"
#include "Engine/UI/UiRect.h"

#include <vector>

namespace hh
{

class Scene;

/// Something on the screen that follows fingers (the on-screen controls): told once per frame, in the
/// input step, after this frame's touches have arrived.
class IUiTouchHandler
{
public:
    virtual void OnTouches(class UiTouchInput& input) = 0;

protected:
    ~IUiTouchHandler() = default;
};

/// The touches list for the on-screen controls (a `SceneSystem` after the input system): this frame's
/// fingers in the order they came down, the screen and safe area they are laid out on, and which control
/// a finger belongs to, so that a finger that came down on a button does not also steer the look zone
/// beneath it. Handlers registered here hear of every frame's touches in the input step, in the order they
/// were added.
///
/// The controls show on a device with a touch screen, once any finger has touched, or when asked for
/// (`SetMouseActsAsFinger`, the desktop's `--touch`); until then they leave every touch alone, so that the
/// desktop's mouse stays a mouse. Without a UI frame (headless) the screen is `HeadlessScreenSize`.
class UiTouchInput : public SceneSystem
{
public:
    /// The scene's touch input, added on first use (after the input system, if that is already there).
    static UiTouchInput& Of(Scene& scene);

    /// Touches in screen pixels from the bottom left, y up, as the input layer gives them.
    const std::vector<Touch>& Touches() const { return _touches; }
    /// A touch position in the UI's screen pixels (y down, as rectangles are).
    Vec2 ToUi(Vec2 touchPosition) const { return {touchPosition.x, _screen.screenSize.y - touchPosition.y}; }
    /// The screen the controls are laid out on.
    const SafeArea& Screen() const { return _screen; }
    /// How much the on-screen controls' pixel layout, written for a screen whose short side is
    /// `LayoutShortSide` pixels, is scaled to fit this one: a phone's 390-pixel-wide portrait screen draws
    /// them at about half size, a 4K desktop at up to three times.
    float LayoutScale() const;
    void SetHeadlessScreenSize(Vec2 size) { _headlessSize = size; }

    /// The desktop's left mouse button acts as a finger and the controls show from the start.
    void SetMouseActsAsFinger(bool acts) { _mouseActsAsFinger = acts; }
    bool ControlsShown() const { return _shown; }

    /// Takes the finger for `owner` unless another owner has it; answers whether `owner` has it now.
    bool Claim(long long fingerId, const void* owner);
    /// The owner of a finger, or nullptr.
    const void* OwnerOf(long long fingerId) const;

    /// Where a handler joins the list: the on-screen controls go last, buttons laid over them first, so that
    /// a finger on a button is the button's.
    enum class HandlerOrder
    {
        Last,
        First
    };
    void AddHandler(IUiTouchHandler& handler, HandlerOrder order = HandlerOrder::Last);
    void RemoveHandler(const IUiTouchHandler& handler);

    /// While a handler holds the capture (a full-screen ad), it alone hears the fingers; every other
    /// handler, and whoever reads `Touches` after it, finds none, so the controls let go of theirs.
    void Capture(IUiTouchHandler& handler) { _capture = &handler; }
    void ReleaseCapture(const IUiTouchHandler& handler);
    bool IsCaptured() const { return _capture != nullptr; }

    void OnInput(Scene& scene) override;

    static constexpr Vec2 HeadlessScreenSize{1280.0f, 720.0f};
    static constexpr float LayoutShortSide = 720.0f;

private:
    void UpdateScreen();
    void ForgetLiftedFingers();

    struct FingerClaim
    {
        long long fingerId = 0;
        const void* owner = nullptr;
    };

    std::vector<Touch> _touches;
    std::vector<FingerClaim> _claims;
    std::vector<IUiTouchHandler*> _handlers;
    IUiTouchHandler* _capture = nullptr;
    SafeArea _screen{HeadlessScreenSize};
    Vec2 _headlessSize = HeadlessScreenSize;
    bool _mouseActsAsFinger = false;
    bool _fingerSeen = false;
    bool _shown = false;
};

} // namespace hh
