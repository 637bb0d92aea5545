/*
 * Draws one text panel as an undecorated ImGui window that takes no input, and measures the size
 * its text needs. Draw resolves the anchors against the parent, fixes either the whole size or
 * just the pivot point, then prints the labels in order. ContentSize repeats ImGui's layout
 * arithmetic without opening a window, so a change to how Draw lays out text must be made in both.
 */
#include "Engine/UI/UiPanel.h"

#include "Engine/UI/UiContext.h"

#include <algorithm>
#include <imgui.h>

namespace hh
{

namespace
{

ImVec4 ToImGui(const Rgba& color)
{
    return {color.r, color.g, color.b, color.a};
}

constexpr ImGuiWindowFlags PanelFlags =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoMove;

} // namespace

Vec2 UiPanel::ContentSize() const
{
    if (UiContext::Current() == nullptr || labels.empty())
    {
        return Vec2::Zero();
    }
    float width = 0.0f;
    for (const UiLabel& label : labels)
    {
        width = std::max(width, ImGui::CalcTextSize(label.text.c_str()).x * textScale);
    }
    // As ImGui lays the lines out: each a line of the scaled font, the style's (unscaled) spacing between.
    const float line = ImGui::GetFontSize() * textScale;
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    const float count = static_cast<float>(labels.size());
    // Spacing falls between lines only: two lines at font size 13, textScale 2, spacing 4 and
    // padding 8 give 2 * 26 + 4 + 16 = 72 pixels of height.
    return {width + 2.0f * padding, count * line + (count - 1.0f) * spacing + 2.0f * padding};
}

void UiPanel::Draw(const UiRect& parent) const
{
    const UiContext* context = UiContext::Current();
    if (!_shown || context == nullptr || !context->IsFrameOpen())
    {
        return;
    }
    const UiRect placed = rect.Resolve(parent);
    ImGuiWindowFlags flags = PanelFlags;
    if (fitContent)
    {
        // The pivot stays where the anchors put it while the size follows the text.
        const Vec2 pivotPoint =
            placed.min + Vec2(placed.Size().x * rect.pivot.x, placed.Size().y * rect.pivot.y);
        // The window's own pivot is pinned here, so a panel with pivot (0.5, 1) grows upwards and
        // to both sides as its text grows.
        ImGui::SetNextWindowPos(ImVec2(pivotPoint.x, pivotPoint.y), ImGuiCond_Always,
                                ImVec2(rect.pivot.x, rect.pivot.y));
        flags |= ImGuiWindowFlags_AlwaysAutoResize;
    }
    else
    {
        ImGui::SetNextWindowPos(ImVec2(placed.min.x, placed.min.y), ImGuiCond_Always);
        ImGui::SetNextWindowSize(ImVec2(placed.Size().x, placed.Size().y), ImGuiCond_Always);
    }
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ToImGui(background));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(padding, padding));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    if (ImGui::Begin(_id.c_str(), nullptr, flags))
    {
        ImGui::SetWindowFontScale(textScale);
        for (const UiLabel& label : labels)
        {
            ImGui::TextColored(ToImGui(label.color), "%s", label.text.c_str());
        }
    }
    // ImGui needs End even when Begin returned false, and the pops must match the two variables
    // and one colour pushed above.
    ImGui::End();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();
}

} // namespace hh
