#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hh
{

/// An RGBA picture, 8 bits per channel, rows from the top down.
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    /// The pixel's four channels; x from the left, y from the top, both inside the image.
    const uint8_t* At(int x, int y) const { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

/// Reads back what was drawn and writes it as a PNG file.
namespace Screenshot
{

/// The current back buffer (call after drawing, before `Window::Present`), as an image of the given size
/// in pixels, flipped so that rows run from the top down.
Image CaptureBackBuffer(int width, int height);
/// Writes the image as a PNG file; answers an empty string, or a sentence naming the file and the fault.
std::string SavePng(const Image& image, const std::string& path);

} // namespace Screenshot
} // namespace hh
