/*
 * Turns load errors into text, leaving out a zero line and an empty path, so a whole-file error
 * reads "level.json: message".
 */
#include "Engine/Level/LoadResult.h"

namespace hh
{

std::string LoadError::ToString() const
{
    std::string text = file;
    if (line > 0)
    {
        text += ":" + std::to_string(line);
    }
    if (!path.empty())
    {
        text += ": " + path;
    }
    return text + ": " + message;
}

std::string LoadResult::ErrorText() const
{
    std::string text;
    for (const LoadError& error : errors)
    {
        text += error.ToString() + "\n";
    }
    return text;
}

} // namespace hh
