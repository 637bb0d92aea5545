/*
 * Turns the free part of the screen into anchors on the object's UI element. Awake fits without
 * asking, while OnEnable and Update go through FitIfScreenChanged, which compares the current
 * screen with the one remembered in _fittedFor. CreateSafeArea does the fit and is what updates
 * that memory.
 */
#include "Assets/Scripts/UI/SafeAreaFitter.h"

#include "Engine/Scene/Scene.h"
#include "Engine/UI/SafeArea.h"
#include "Engine/UI/UIElement.h"
#include "Engine/UI/UiContext.h"
#include "Engine/UI/UiTouchInput.h"

namespace hh
{

SafeAreaFitter::Anchors SafeAreaFitter::AnchorsFor(hh::Vec2 safePosition, hh::Vec2 safeSize,
                                                   hh::Vec2 screenSize)
{
    if (screenSize.x <= 0.0f || screenSize.y <= 0.0f)
    {
        return {{0.0f, 0.0f}, {1.0f, 1.0f}};
    }
    return {{safePosition.x / screenSize.x, safePosition.y / screenSize.y},
            {(safePosition.x + safeSize.x) / screenSize.x, (safePosition.y + safeSize.y) / screenSize.y}};
}

hh::SafeArea SafeAreaFitter::CurrentScreen(hh::Scene& scene)
{
    // The UI context's safe area counts only once its screen has a width; until then the touch
    // input's screen stands in.
    const hh::UiContext* ui = hh::UiContext::Current();
    return ui != nullptr && ui->GetSafeArea().screenSize.x > 0.0f ? ui->GetSafeArea()
                                                                  : hh::UiTouchInput::Of(scene).Screen();
}

void SafeAreaFitter::Awake()
{
    CreateSafeArea();
}

void SafeAreaFitter::OnEnable()
{
    FitIfScreenChanged();
}

void SafeAreaFitter::Update()
{
    FitIfScreenChanged();
}

void SafeAreaFitter::FitIfScreenChanged()
{
    // An empty _fittedFor differs from every screen, so an object whose element was missing is
    // tried again each frame.
    if (_fittedFor != CurrentScreen(GetScene()))
    {
        CreateSafeArea();
    }
}

void SafeAreaFitter::CreateSafeArea()
{
    hh::UIElement* element = GetComponent<hh::UIElement>();
    if (element == nullptr)
    {
        return;
    }
    const hh::SafeArea screen = CurrentScreen(GetScene());
    _fittedFor = screen;
    // The UI's rectangles run from the top down; the platform's safe area from the bottom up.
    const hh::UiRect safe = screen.Rect();
    const hh::Vec2 size = safe.Size();
    const hh::Vec2 lowerLeft{safe.min.x, screen.screenSize.y - safe.max.y};
    const Anchors anchors = AnchorsFor(lowerLeft, size, screen.screenSize);
    // The vertical axis is flipped back, so lower and upper swap roles. On a screen 2000 high with
    // a safe area from 100 to 1950 measured from the top, the lower-left anchors are 0.025 and
    // 0.95, which gives anchorMin.y 0.05 and anchorMax.y 0.975.
    element->rect.anchorMin = {anchors.lowerLeft.x, 1.0f - anchors.upperRight.y};
    element->rect.anchorMax = {anchors.upperRight.x, 1.0f - anchors.lowerLeft.y};
    element->rect.anchoredPosition = {0.0f, 0.0f};
    element->rect.sizeDelta = {0.0f, 0.0f};
}

} // namespace hh
