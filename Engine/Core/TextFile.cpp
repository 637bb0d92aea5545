#include "Engine/Core/TextFile.h"

#include <filesystem>
#include <fstream>

namespace hh::TextFile
{

std::string TooLong(size_t maxBytes)
{
    const bool wholeMiB = maxBytes % Limit::MiB == 0;
    return "it holds more than " +
           (wholeMiB ? std::to_string(maxBytes / Limit::MiB) + " MiB" : std::to_string(maxBytes) + " bytes") +
           ", the most this kind of file may hold";
}

std::optional<std::string> Read(const std::string& file, std::string& error, size_t maxBytes)
{
    std::error_code ignored;
    // Opening a folder as a stream succeeds on Linux; only the reads fail, with no reason given.
    if (std::filesystem::is_directory(file, ignored))
    {
        error = "it is a folder";
        return std::nullopt;
    }
    if (std::filesystem::is_regular_file(file, ignored) &&
        std::filesystem::file_size(file, ignored) > maxBytes)
    {
        error = TooLong(maxBytes);
        return std::nullopt;
    }
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
    {
        error = std::filesystem::exists(file, ignored) ? "no permission to read it" : "it does not exist";
        return std::nullopt;
    }
    // Read in pieces up to one byte past the limit: a device or a pipe has no size to check first.
    std::string text;
    constexpr size_t Piece = 64 * 1024;
    while (stream && text.size() <= maxBytes)
    {
        const size_t start = text.size();
        text.resize(start + Piece);
        stream.read(text.data() + start, static_cast<std::streamsize>(Piece));
        text.resize(start + static_cast<size_t>(stream.gcount()));
    }
    if (stream.bad())
    {
        error = "reading it failed";
        return std::nullopt;
    }
    if (text.size() > maxBytes)
    {
        error = TooLong(maxBytes);
        return std::nullopt;
    }
    return text;
}

} // namespace hh::TextFile
