/*
 * Reads the rendered frame back from OpenGL into memory and encodes it as a PNG. The capture turns
 * the bottom-up rows over and forces alpha to opaque, giving the tightly packed top-down RGBA
 * layout that the save step checks for and hands to stb. Capturing needs a current context; saving
 * touches no OpenGL state.
 */
#include "Engine/Render/Screenshot.h"

#include "Engine/Render/GlHeaders.h"

#include <algorithm>
#include <cstring>

// The one place that holds stb's PNG writer; kept private to this file so no other copy can clash.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace hh::Screenshot
{

Image CaptureBackBuffer(int width, int height)
{
    Image image;
    // A size without area gives an image with no pixels, which SavePng turns into an error
    // message.
    if (width <= 0 || height <= 0)
    {
        return image;
    }
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    // OpenGL's rows start at the bottom.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> row(rowBytes);
    // Swaps rows from the outside in: with height 5, rows 0 and 4, then 1 and 3, while row 2 stays
    // put.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
    {
        uint8_t* upper = image.pixels.data() + static_cast<size_t>(top) * rowBytes;
        uint8_t* lower = image.pixels.data() + static_cast<size_t>(bottom) * rowBytes;
        std::memcpy(row.data(), upper, rowBytes);
        std::memcpy(upper, lower, rowBytes);
        std::memcpy(lower, row.data(), rowBytes);
    }
    // The back buffer's alpha is whatever blending left there; a screenshot is opaque.
    for (size_t alpha = 3; alpha < image.pixels.size(); alpha += 4)
    {
        image.pixels[alpha] = 255;
    }
    return image;
}

std::string SavePng(const Image& image, const std::string& path)
{
    // The encoder gets only a raw pointer and trusts the dimensions, so a buffer of another length
    // would be read out of bounds or cut short.
    if (image.IsEmpty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4)
    {
        return "cannot write " + path + ": the picture is empty";
    }
    const int written =
        stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4);
    if (written == 0)
    {
        return "cannot write " + path + ": the file could not be created or written";
    }
    return "";
}

} // namespace hh::Screenshot
