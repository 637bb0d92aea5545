/*
 * Builds the stb_image decoder into this file, PNG only and with static linkage, to read pictures
 * back for the tests, and makes scratch directories.
 */
#include "Tests/Render/PngFile.h"

#include <filesystem>
#include <unistd.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace hh::test
{

Image LoadPng(const std::string& path)
{
    Image image;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds, which the size below relies on; channels
    // receives the file's own count.
    unsigned char* pixels = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (pixels == nullptr)
    {
        return {};
    }
    // Widening the width first keeps the product out of int arithmetic. The copy lets the
    // decoder's buffer be freed.
    image.pixels.assign(pixels, pixels + static_cast<size_t>(image.width) * image.height * 4);
    stbi_image_free(pixels);
    return image;
}

std::string TemporaryDirectory(const std::string& name)
{
    // The process id keeps test runs at the same time apart; a second call with the same name in
    // one process empties the first directory.
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("handhold-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    return directory.string();
}

} // namespace hh::test
