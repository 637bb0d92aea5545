#include "Engine/Level/JsonDocument.h"

#include "Engine/Core/JsonSyntax.h"

#include <set>
#include <vector>

namespace hh
{
namespace
{

using Json = nlohmann::json;

/// Follows the parser through the document to know the path of every key, so a repeated key can be named.
class DuplicateKeyFinder
{
public:
    bool OnEvent(Json::parse_event_t event, const Json& parsed)
    {
        switch (event)
        {
        case Json::parse_event_t::object_start:
            _stack.push_back(Frame{true, {}, {}, 0});
            break;
        case Json::parse_event_t::array_start:
            _stack.push_back(Frame{false, {}, {}, 0});
            break;
        case Json::parse_event_t::key:
            OnKey(parsed.get<std::string>());
            break;
        case Json::parse_event_t::object_end:
        case Json::parse_event_t::array_end:
            _stack.pop_back();
            ElementDone();
            break;
        case Json::parse_event_t::value:
            ElementDone();
            break;
        }
        return true;
    }

    const std::optional<std::string>& DuplicatePath() const { return _duplicatePath; }

private:
    struct Frame
    {
        bool isObject;
        std::set<std::string> keys;
        std::string currentKey;
        size_t index;
    };

    void OnKey(const std::string& key)
    {
        Frame& frame = _stack.back();
        if (!frame.keys.insert(key).second && !_duplicatePath)
        {
            _duplicatePath = PathOfCurrentContainer() + JsonPointerSegment(key);
        }
        frame.currentKey = key;
    }

    void ElementDone()
    {
        if (!_stack.empty() && !_stack.back().isObject)
        {
            ++_stack.back().index;
        }
    }

    std::string PathOfCurrentContainer() const
    {
        std::string path;
        for (size_t depth = 0; depth + 1 < _stack.size(); ++depth)
        {
            const Frame& frame = _stack[depth];
            path += frame.isObject ? JsonPointerSegment(frame.currentKey) : "/" + std::to_string(frame.index);
        }
        return path;
    }

    std::vector<Frame> _stack;
    std::optional<std::string> _duplicatePath;
};

} // namespace

JsonDocument JsonDocument::Parse(std::string_view text)
{
    JsonDocument document;
    DuplicateKeyFinder finder;
    try
    {
        auto root = std::make_shared<Json>(Json::parse(
            text,
            [&finder](int, Json::parse_event_t event, Json& parsed) { return finder.OnEvent(event, parsed); },
            true, true));
        document.root = std::move(root);
    }
    catch (const Json::parse_error& error)
    {
        document.error = JsonParseError{"", JsonSyntax::LineOfByte(text, error.byte),
                                        "bad JSON: " + JsonSyntax::Explanation(error.what())};
        return document;
    }
    if (finder.DuplicatePath())
    {
        document.error =
            JsonParseError{*finder.DuplicatePath(), 0, "this key appears twice in the same object"};
        document.root.reset();
    }
    return document;
}

std::string JsonPointerSegment(std::string_view key)
{
    std::string segment = "/";
    for (const char c : key)
    {
        if (c == '~')
        {
            segment += "~0";
        }
        else if (c == '/')
        {
            segment += "~1";
        }
        else
        {
            segment += c;
        }
    }
    return segment;
}

std::string JsonKindName(const Json& value)
{
    switch (value.type())
    {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a true/false value";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "a list";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "a number";
    default:
        return "a value of another kind";
    }
}

} // namespace hh
