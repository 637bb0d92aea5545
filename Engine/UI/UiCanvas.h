#pragma once

#include "Engine/Core/Rgba.h"
#include "Engine/Core/Vec2.h"
#include "Engine/UI/UiRect.h"

#include <string_view>

namespace hh
{

/// Free drawing over everything else in the open UI frame, in screen pixels: labels at projected world
/// points, outlines, markers. Each call does nothing when no UI frame is open.
namespace UiCanvas
{

/// Text with its top-left corner at position; a thin dark outline keeps it readable on any background.
/// scale multiplies the UI font's size (headings, full-screen notices).
void Text(Vec2 position, std::string_view text, const Rgba& color, float scale = 1.0f);
/// Text centred on position.
void TextCentered(Vec2 position, std::string_view text, const Rgba& color, float scale = 1.0f);
/// Text centred in the rectangle at that scale, or smaller where it would be wider than the rectangle.
void TextFitted(const UiRect& rect, std::string_view text, const Rgba& color, float scale = 1.0f);
/// Size of the text in pixels with the UI font at that scale (zero when no UI context exists).
Vec2 TextSize(std::string_view text, float scale = 1.0f);
void FilledRect(const UiRect& rect, const Rgba& color);
void Line(Vec2 from, Vec2 to, const Rgba& color, float thickness = 1.0f);
void FilledCircle(Vec2 centre, float radius, const Rgba& color);
void Circle(Vec2 centre, float radius, const Rgba& color, float thickness = 1.0f);

/// While one lives, the drawing goes to the top layer, above everything else drawn in the frame, before
/// or after (a full-screen ad above every panel).
class TopLayer
{
public:
    TopLayer();
    ~TopLayer();
    TopLayer(const TopLayer&) = delete;
    TopLayer& operator=(const TopLayer&) = delete;

private:
    bool _open = false;
};

} // namespace UiCanvas
} // namespace hh
