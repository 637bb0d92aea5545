/*
 * Paints the test ad for one frame and tells the caller whether its close button was clicked. Draw
 * lays the body out on the whole screen, then puts the button over it inside the safe area. The
 * texts are worked out anew from the content on each call; the view itself keeps just the button's
 * pointer state.
 */
#include "Engine/Ads/TestAdView.h"

#include "Engine/UI/UiCanvas.h"
#include "Engine/UI/UiContext.h"

#include <cmath>

namespace hh
{
namespace
{

// Opaque: a full-screen ad hides the game and its panels entirely.
const Rgba Backdrop{0.10f, 0.12f, 0.22f, 1.0f};
const Rgba Banner{0.95f, 0.75f, 0.10f, 1.0f};
const Rgba BannerText{0.10f, 0.08f, 0.02f, 1.0f};
const Rgba Text{0.95f, 0.95f, 0.97f, 1.0f};
const Rgba Earned{0.45f, 0.95f, 0.45f, 1.0f};
const Rgba ButtonFace{0.85f, 0.20f, 0.20f, 1.0f};
const Rgba ButtonPressed{0.60f, 0.12f, 0.12f, 1.0f};

constexpr float BannerHeight = 56.0f;
constexpr float ButtonMargin = 16.0f;
constexpr float TextMargin = 12.0f;
const Vec2 ButtonSize{200.0f, 44.0f};

// Rounds up, so that a countdown with time left does not read zero: 4.2 gives "5 s" and 0.3 gives
// "1 s".
std::string WholeSeconds(float seconds)
{
    return std::to_string(static_cast<int>(std::ceil(seconds))) + " s";
}

std::string CountdownLine(const TestAdContent& content)
{
    if (content.kind == AdKind::Interstitial)
    {
        return content.secondsLeft > 0.0f ? "Ad ends in " + WholeSeconds(content.secondsLeft) : "Ad finished";
    }
    if (content.rewardEarned)
    {
        return "Reward earned: " + std::to_string(content.reward.amount) + " " + content.reward.type;
    }
    return "Reward in " + WholeSeconds(content.secondsLeft);
}

std::string CloseLabel(const TestAdContent& content)
{
    const bool forfeits = content.kind == AdKind::Rewarded && !content.rewardEarned;
    return forfeits ? "Close (no reward)" : "Close";
}

void DrawBody(const TestAdContent& content, const UiRect& screen)
{
    UiCanvas::FilledRect(screen, Backdrop);
    UiCanvas::FilledRect({screen.min, {screen.max.x, screen.min.y + BannerHeight}}, Banner);
    // Each line shrinks to the screen's width, so that a phone held upright shows it whole.
    const auto line = [&screen](float centreY, float height)
    {
        return UiRect{{screen.min.x + TextMargin, centreY - height * 0.5f},
                      {screen.max.x - TextMargin, centreY + height * 0.5f}};
    };
    UiCanvas::TextFitted(line(screen.min.y + BannerHeight * 0.5f, BannerHeight), "TEST AD - NOT A REAL AD",
                         BannerText, 2.0f);
    const Vec2 centre = screen.Center();
    const std::string kind = content.kind == AdKind::Rewarded ? "Rewarded test ad" : "Interstitial test ad";
    UiCanvas::TextFitted(line(centre.y - 30.0f, 40.0f), kind, Text, 3.0f);
    UiCanvas::TextFitted(line(centre.y + 20.0f, 30.0f), CountdownLine(content),
                         content.rewardEarned ? Earned : Text, 2.0f);
    UiCanvas::TextFitted(line(centre.y + 60.0f, 20.0f), "unit " + content.unitId, Text, 1.0f);
}

} // namespace

// Y grows downwards. For a safe area from (0, 0) to (1280, 720) the button spans (1064, 72) to
// (1264, 116): 16 in from the right edge and 16 below a banner's height of 56.
UiRect TestAdView::CloseButtonRect(const UiRect& safeArea)
{
    const Vec2 topRight{safeArea.max.x - ButtonMargin, safeArea.min.y + BannerHeight + ButtonMargin};
    return {{topRight.x - ButtonSize.x, topRight.y}, {topRight.x, topRight.y + ButtonSize.y}};
}

bool TestAdView::Draw(const TestAdContent& content)
{
    const UiContext* context = UiContext::Current();
    // Without an open frame the button is not updated either, and the caller gets the same answer
    // as for no click.
    if (context == nullptr || !context->IsFrameOpen())
    {
        return false;
    }
    DrawBody(content, context->GetSafeArea().Screen());
    const UiRect button = CloseButtonRect(context->GetSafeArea().Rect());
    // Updated before it is painted, so that the face shows this frame's press; the same rectangle
    // is tested and drawn.
    const PointerEvents events = _closeButton.Update(button);
    UiCanvas::FilledRect(button, events.held ? ButtonPressed : ButtonFace);
    UiCanvas::TextCentered(button.Center(), CloseLabel(content), Text, 1.3f);
    return events.clicked;
}

} // namespace hh
