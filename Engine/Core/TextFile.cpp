#include "Engine/Core/TextFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace hh::TextFile
{

std::optional<std::string> Read(const std::string& file, std::string& error)
{
    std::error_code ignored;
    // Opening a folder as a stream succeeds on Linux; only the reads fail, with no reason given.
    if (std::filesystem::is_directory(file, ignored))
    {
        error = "it is a folder";
        return std::nullopt;
    }
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
    {
        error = std::filesystem::exists(file, ignored) ? "no permission to read it" : "it does not exist";
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << stream.rdbuf();
    if (stream.bad())
    {
        error = "reading it failed";
        return std::nullopt;
    }
    return std::move(buffer).str();
}

} // namespace hh::TextFile
