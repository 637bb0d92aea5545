/*
 * Turns load errors into text in JsonReader's own format, so syntax errors and value errors look
 * the same.
 */
#include "Engine/Level/LoadResult.h"

#include "Engine/Core/JsonReader.h"

namespace hh
{

std::string LoadError::ToString() const
{
    return JsonReader::Describe(file, JsonReadError{path, line, message});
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
