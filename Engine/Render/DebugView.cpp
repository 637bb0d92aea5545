/*
 * Draws the debug view in two passes: the scene's debug records go to the renderer or, for text,
 * to the UI canvas, and then a panel of text lines is drawn in the current UI context. Draw runs
 * both and leaves early while hidden. OverlayLines builds the panel's text afresh on each call
 * without changing the view, and DrawOverlay stores the result in the panel just before drawing
 * it.
 */
#include "Engine/Render/DebugView.h"

#include "Engine/Animation/AnimationController.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/DebugOverlay.h"
#include "Engine/UI/UiCanvas.h"
#include "Engine/UI/UiContext.h"

#include <cstdio>

namespace hh
{

namespace
{

constexpr Rgba OverlayText{0.92f, 0.96f, 0.92f, 1.0f};
constexpr Rgba FrameTimeText{1.0f, 0.85f, 0.4f, 1.0f};
constexpr Rgba ParameterText{0.6f, 0.85f, 1.0f, 1.0f};
constexpr float OverlayMargin = 10.0f;

} // namespace

DebugView::DebugView() : _overlay("Debug overlay")
{
    _overlay.rect =
        UiRectTransform::At({0.0f, 0.0f}, {0.0f, 0.0f}, {OverlayMargin, OverlayMargin}, {0.0f, 0.0f});
    _overlay.fitContent = true;
}

void DebugView::Draw(Scene& scene, Renderer& renderer, Vec2 screenSize, float frameSeconds)
{
    // The scene's debug store is told the state before the early return, so it also learns when
    // the view is hidden.
    scene.Debug().SetShown(_visible);
    if (!_visible)
    {
        return;
    }
    DrawRecords(scene, renderer, screenSize);
    DrawOverlay(scene, frameSeconds);
}

void DebugView::DrawRecords(Scene& scene, Renderer& renderer, Vec2 screenSize) const
{
    scene.Debug().ForEach(
        [&](const DebugRecord& record)
        {
            switch (record.kind)
            {
            case DebugRecord::Kind::Line:
                renderer.DrawLine(record.from, record.to, record.color);
                break;
            case DebugRecord::Kind::WireSphere:
                renderer.DrawWireSphere(record.from, record.radius, record.color);
                break;
            case DebugRecord::Kind::Text:
                // WorldToScreen reports whether it found a screen position; without one the label
                // is skipped and point goes unused.
                if (Vec2 point; renderer.WorldToScreen(record.from, screenSize, point))
                {
                    UiCanvas::TextCentered(point, record.text, record.color);
                }
                break;
            }
        });
}

std::vector<UiLabel> DebugView::OverlayLines(const Scene& scene, float frameSeconds) const
{
    std::vector<UiLabel> lines;
    char text[96];
    const double milliseconds = static_cast<double>(frameSeconds) * 1000.0;
    // A frame time of zero shows 0 fps instead of dividing by zero; 0.02 s gives 20.0 ms and 50
    // fps.
    const double perSecond = frameSeconds > 0.0f ? 1.0 / static_cast<double>(frameSeconds) : 0.0;
    std::snprintf(text, sizeof(text), "Frame %.1f ms (%.0f fps)", milliseconds, perSecond);
    lines.push_back({text, FrameTimeText});
    if (const auto* overlay = scene.FindSystem<DebugOverlay>())
    {
        for (const std::string& line : overlay->Lines())
        {
            lines.push_back({line, OverlayText});
        }
    }
    const GameObject* watched = scene.FindWithTag(watchedTag);
    const auto* animator =
        watched != nullptr ? watched->GetComponentInChildren<AnimationController>() : nullptr;
    if (animator == nullptr)
    {
        return lines;
    }
    for (const std::string& parameter : watchedParameters)
    {
        if (animator->HasParameter(AnimationController::StringToHash(parameter)))
        {
            // snprintf cuts the line at 95 characters plus the terminator, so a very long
            // parameter name pushes its value out.
            std::snprintf(text, sizeof(text), "%s %.2f", parameter.c_str(),
                          static_cast<double>(animator->GetFloat(parameter)));
            lines.push_back({text, ParameterText});
        }
    }
    return lines;
}

void DebugView::DrawOverlay(Scene& scene, float frameSeconds)
{
    const UiContext* ui = UiContext::Current();
    if (ui == nullptr)
    {
        return;
    }
    // Replaces the last frame's lines, so nothing piles up in the panel.
    _overlay.labels = OverlayLines(scene, frameSeconds);
    _overlay.Draw(ui->GetSafeArea().Rect());
}

} // namespace hh
