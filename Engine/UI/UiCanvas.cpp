/*
 * Draws text and simple shapes into ImGui's foreground draw list. The drawing calls get that list
 * through OpenDrawList, whose null result outside an open frame turns them into no-ops. TextFitted
 * picks a scale and hands over to TextCentered, which measures the text and hands over to Text.
 * TopLayer redirects whatever is drawn during its lifetime by switching the list's current
 * channel, so it relies on the split made in UiContext::BeginFrame.
 */
#include "Engine/UI/UiCanvas.h"

#include "Engine/UI/UiContext.h"

#include <imgui.h>

namespace hh::UiCanvas
{

namespace
{

ImDrawList* OpenDrawList()
{
    const UiContext* context = UiContext::Current();
    if (context == nullptr || !context->IsFrameOpen())
    {
        return nullptr;
    }
    return ImGui::GetForegroundDrawList();
}

ImU32 Pack(const Rgba& color)
{
    return ImGui::ColorConvertFloat4ToU32(ImVec4(color.r, color.g, color.b, color.a));
}

} // namespace

void Text(Vec2 position, std::string_view text, const Rgba& color, float scale)
{
    ImDrawList* list = OpenDrawList();
    if (list == nullptr)
    {
        return;
    }
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // The shadow fades with the text: a colour of alpha 0.5 gets a shadow of alpha 0.4. It is
    // drawn first so that the text covers it.
    const ImU32 shadow = Pack({0.0f, 0.0f, 0.0f, color.a * 0.8f});
    const float size = ImGui::GetFontSize() * scale;
    list->AddText(ImGui::GetFont(), size, ImVec2(position.x + 1.0f, position.y + 1.0f), shadow, begin, end);
    list->AddText(ImGui::GetFont(), size, ImVec2(position.x, position.y), Pack(color), begin, end);
}

void TextCentered(Vec2 position, std::string_view text, const Rgba& color, float scale)
{
    const Vec2 size = TextSize(text, scale);
    Text(position - size * 0.5f, text, color, scale);
}

void TextFitted(const UiRect& rect, std::string_view text, const Rgba& color, float scale)
{
    if (OpenDrawList() == nullptr)
    {
        return;
    }
    const float width = TextSize(text, scale).x;
    const float room = rect.Size().x;
    // Width grows in proportion to scale, so text 300 wide at scale 1.5 in a room of 200 is drawn
    // at 1.0. The test for a positive width keeps empty text from dividing by zero.
    const float fitted = width > room && width > 0.0f ? scale * room / width : scale;
    TextCentered(rect.Center(), text, color, fitted);
}

Vec2 TextSize(std::string_view text, float scale)
{
    if (UiContext::Current() == nullptr)
    {
        return Vec2::Zero();
    }
    // The end pointer is passed because a string_view need not be null-terminated. ImGui measures
    // at its current font size, hence the scaling afterwards.
    const ImVec2 size = ImGui::CalcTextSize(text.data(), text.data() + text.size());
    return {size.x * scale, size.y * scale};
}

void FilledRect(const UiRect& rect, const Rgba& color)
{
    if (ImDrawList* list = OpenDrawList())
    {
        list->AddRectFilled(ImVec2(rect.min.x, rect.min.y), ImVec2(rect.max.x, rect.max.y), Pack(color));
    }
}

void Line(Vec2 from, Vec2 to, const Rgba& color, float thickness)
{
    if (ImDrawList* list = OpenDrawList())
    {
        list->AddLine(ImVec2(from.x, from.y), ImVec2(to.x, to.y), Pack(color), thickness);
    }
}

void FilledCircle(Vec2 centre, float radius, const Rgba& color)
{
    if (ImDrawList* list = OpenDrawList())
    {
        list->AddCircleFilled(ImVec2(centre.x, centre.y), radius, Pack(color));
    }
}

void Circle(Vec2 centre, float radius, const Rgba& color, float thickness)
{
    if (ImDrawList* list = OpenDrawList())
    {
        // A segment count of 0 lets ImGui choose one from the radius.
        list->AddCircle(ImVec2(centre.x, centre.y), radius, Pack(color), 0, thickness);
    }
}

TopLayer::TopLayer()
{
    if (ImDrawList* list = OpenDrawList())
    {
        // Channel 1 is merged after channel 0 when the frame ends, which puts it on top whatever
        // the call order.
        list->ChannelsSetCurrent(1);
        _open = true;
    }
}

TopLayer::~TopLayer()
{
    // The frame may have closed meanwhile, which merged the layers already.
    if (_open && OpenDrawList() != nullptr)
    {
        ImGui::GetForegroundDrawList()->ChannelsSetCurrent(0);
    }
}

} // namespace hh::UiCanvas
