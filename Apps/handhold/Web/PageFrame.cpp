/*
 * Applies the page's news to the running game and decides whether a frame may run. News comes in
 * through the listener, at once, and again through Before, which the frame loop calls ahead of
 * After; taking it clears it, so nothing is applied twice.
 */
#include "Apps/handhold/Web/PageFrame.h"

#include "Apps/handhold/GameStart.h"
#include "Apps/handhold/Web/PageEvents.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/UiContext.h"

#include <iostream>

namespace hh
{

namespace
{

// The first frame after the tab shows again would otherwise span the whole time it was hidden.
constexpr float ShownFrameSeconds = 1.0f / 60.0f;

void ApplySafeArea(const PageEvents::Insets& insets)
{
    if (UiContext* ui = UiContext::Current())
    {
        ui->SetSafeAreaInsets(insets.left, insets.top, insets.right, insets.bottom);
        std::cout << "handhold-page: safe area " << insets.left << " " << insets.top << " " << insets.right
                  << " " << insets.bottom << std::endl;
    }
}

} // namespace

PageFrame::PageFrame(Scene& scene) : _scene(scene)
{
    PageEvents::Current().SetListener([this] { TakeNews(); });
}

PageFrame::~PageFrame()
{
    // The listener holds a pointer to this object, so it must not outlive it.
    PageEvents::Current().SetListener({});
}

void PageFrame::TakeNews()
{
    PageEvents& page = PageEvents::Current();
    if (const std::optional<PageEvents::Insets> insets = page.TakeSafeArea())
    {
        ApplySafeArea(*insets);
    }
    // Hiding is handled before showing: if both came since the last look, the game is paused and
    // its next frame is shortened too.
    if (page.TakeHidden())
    {
        RequestPause(_scene);
        AudioSystem::Of(_scene).Silence();
        std::cout << "handhold-page: hidden, the game paused and its sound off" << std::endl;
    }
    if (page.TakeShown())
    {
        _shortenNextFrame = true;
        std::cout << "handhold-page: shown again" << std::endl;
    }
}

// False tells the caller to skip the frame. A shortened frame keeps its flag until one really
// runs.
bool PageFrame::Before(float& frameSeconds)
{
    // News that came before the game listened (the page's first insets).
    TakeNews();
    if (PageEvents::Current().IsHidden())
    {
        return false;
    }
    if (_shortenNextFrame)
    {
        _shortenNextFrame = false;
        frameSeconds = ShownFrameSeconds;
    }
    return true;
}

void PageFrame::After(const SimFrame& frame, float frameSeconds)
{
    _status.Report(_scene, frame, frameSeconds);
}

} // namespace hh
