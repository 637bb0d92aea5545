/*
 * Decodes PNG files to RGBA through a file-local build of stb_image, and ties a scratch directory
 * on disk to the lifetime of one object.
 */
#include "Tests/Support/PngFile.h"

#include <cstdlib>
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
    // The final 4 forces four channels whatever the file holds, so a 2x3 picture always takes 2 *
    // 3 * 4 = 24 bytes.
    unsigned char* pixels = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (pixels == nullptr)
    {
        return {};
    }
    image.pixels.assign(pixels, pixels + static_cast<size_t>(image.width) * image.height * 4);
    stbi_image_free(pixels);
    return image;
}

TemporaryDirectory::TemporaryDirectory(const std::string& name)
    : _path((std::filesystem::temp_directory_path() / ("handhold-" + name + "-" + std::to_string(getpid())))
                .string())
{
    // Process ids get reused, so a directory kept by an earlier run may have this same name.
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
}

TemporaryDirectory::~TemporaryDirectory()
{
    if (std::getenv("HANDHOLD_KEEP_PICTURES") == nullptr)
    {
        // The error_code overload reports a failed removal without throwing, which would end the
        // program from a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
}

} // namespace hh::test
