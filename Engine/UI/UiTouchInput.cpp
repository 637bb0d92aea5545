/*
 * Collects each frame's touches, decides whether the on-screen controls show, and hands the
 * touches to the handlers in list order. OnInput drops old claims first, then refreshes the screen
 * and the touch list, then calls a capturing handler and after it the others. A finger claimed by
 * one handler is refused to the handlers after it, so the list order decides who gets a contested
 * finger.
 */
#include "Engine/UI/UiTouchInput.h"

#include "Engine/Input/InputSystem.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/UiContext.h"

#include <algorithm>

namespace hh
{

UiTouchInput& UiTouchInput::Of(Scene& scene)
{
    if (UiTouchInput* existing = scene.FindSystem<UiTouchInput>())
    {
        return *existing;
    }
    return scene.AddSystem<UiTouchInput>();
}

// A repeated claim by the same owner succeeds without a second entry. The owner must not be null,
// because OwnerOf answers null for an unclaimed finger.
bool UiTouchInput::Claim(long long fingerId, const void* owner)
{
    if (const void* current = OwnerOf(fingerId))
    {
        return current == owner;
    }
    _claims.push_back({fingerId, owner});
    return true;
}

const void* UiTouchInput::OwnerOf(long long fingerId) const
{
    const auto found =
        std::find_if(_claims.begin(), _claims.end(),
                     [fingerId](const FingerClaim& claim) { return claim.fingerId == fingerId; });
    return found != _claims.end() ? found->owner : nullptr;
}

void UiTouchInput::AddHandler(IUiTouchHandler& handler, HandlerOrder order)
{
    // A handler added again keeps its first place, even when the other order is asked for.
    if (std::find(_handlers.begin(), _handlers.end(), &handler) != _handlers.end())
    {
        return;
    }
    if (order == HandlerOrder::First)
    {
        _handlers.insert(_handlers.begin(), &handler);
    }
    else
    {
        _handlers.push_back(&handler);
    }
}

void UiTouchInput::ReleaseCapture(const IUiTouchHandler& handler)
{
    if (_capture == &handler)
    {
        _capture = nullptr;
    }
}

void UiTouchInput::RemoveHandler(const IUiTouchHandler& handler)
{
    ReleaseCapture(handler);
    std::erase(_handlers, &handler);
    std::erase_if(_claims, [&handler](const FingerClaim& claim) { return claim.owner == &handler; });
}

void UiTouchInput::OnInput(Scene& scene)
{
    // This reads last frame's touches, so it must come before the list is cleared. A finger that
    // ends in frame 10 keeps its owner through frame 10 and loses it at the start of frame 11.
    ForgetLiftedFingers();
    UpdateScreen();
    _touches.clear();
    const InputSystem* input = InputSystem::Of(scene);
    if (input != nullptr)
    {
        for (const Touch& touch : input->Touches())
        {
            const bool isMouse = touch.fingerId == Touch::MouseFingerId;
            // Once set, this stays set, so the controls do not vanish when the finger lifts.
            _fingerSeen = _fingerSeen || !isMouse;
            if (!isMouse || _mouseActsAsFinger)
            {
                _touches.push_back(touch);
            }
        }
    }
    _shown = _mouseActsAsFinger || _fingerSeen || (input != nullptr && input->HasTouchScreen());
    if (!_shown)
    {
        _touches.clear();
    }
    if (IUiTouchHandler* capture = _capture)
    {
        capture->OnTouches(*this);
        // Cleared even if the handler released its capture during the call, so the touch that
        // closed it does not reach the controls beneath in the same frame.
        _touches.clear();
    }
    // A copy: a handler may switch others (or itself) off while it handles the touches.
    const std::vector<IUiTouchHandler*> handlers = _handlers;
    for (IUiTouchHandler* handler : handlers)
    {
        // The capturing handler has had its call already, and one removed during this loop is
        // skipped. One added during the loop waits for the next frame.
        if (handler != _capture && std::find(_handlers.begin(), _handlers.end(), handler) != _handlers.end())
        {
            handler->OnTouches(*this);
        }
    }
}

float UiTouchInput::LayoutScale() const
{
    const float shortSide = std::min(_screen.screenSize.x, _screen.screenSize.y);
    // A short side of 390 gives 390 / 720 = 0.54, while 200 would give 0.28 and is raised to 0.35.
    return std::clamp(shortSide / LayoutShortSide, 0.35f, 3.0f);
}

void UiTouchInput::UpdateScreen()
{
    const UiContext* ui = UiContext::Current();
    if (ui != nullptr && ui->GetSafeArea().screenSize.x > 0.0f && ui->GetSafeArea().screenSize.y > 0.0f)
    {
        _screen = ui->GetSafeArea();
    }
    else
    {
        _screen = SafeArea{_headlessSize};
    }
}

void UiTouchInput::ForgetLiftedFingers()
{
    std::erase_if(_claims,
                  [this](const FingerClaim& claim)
                  {
                      const auto touch =
                          std::find_if(_touches.begin(), _touches.end(),
                                       [&claim](const Touch& t) { return t.fingerId == claim.fingerId; });
                      return touch == _touches.end() || touch->phase == TouchPhase::Ended ||
                             touch->phase == TouchPhase::Cancelled;
                  });
}

} // namespace hh
