#include "Engine/Core/JsonReader.h"

#include "Engine/Core/JsonSyntax.h"
#include "Engine/Core/TextFile.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace hh::JsonReader
{
namespace
{

using Json = nlohmann::json;

/// Builds the document from the parser's events, refusing what the library's own builder accepts or
/// throws on. Every key lookup is one map search, so a document of N values costs N log N at worst.
class DocumentBuilder
{
public:
    explicit DocumentBuilder(std::string_view text) : _text(text) {}

    bool null() { return Put(nullptr) != nullptr; }
    bool boolean(bool value) { return Put(value) != nullptr; }
    bool number_integer(Json::number_integer_t value) { return Put(value) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t value) { return Put(value) != nullptr; }
    // A number no double holds never arrives here: the library reports it as a parse error first.
    bool number_float(Json::number_float_t value, const Json::string_t&) { return Put(value) != nullptr; }
    bool string(Json::string_t& value) { return Put(std::move(value)) != nullptr; }
    bool binary(Json::binary_t&) { return Fail(PathOfNextValue(), 0, "binary values are not JSON text"); }

    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(Json::string_t& key)
    {
        Frame& frame = _open.back();
        auto [slot, inserted] = frame.container->get_ref<Json::object_t&>().try_emplace(key, nullptr);
        if (!inserted)
        {
            return Fail(PathOfContainer(_open.size()) + JsonSyntax::PointerSegment(key), 0,
                        "this key appears twice in the same object");
        }
        frame.key = key;
        frame.slot = &slot->second;
        return true;
    }

    bool parse_error(std::size_t byte, const std::string& token, const nlohmann::detail::exception& error)
    {
        // The library reports a number that no double holds (its error 406) as a parse error; it is a fault
        // of one value, best named by its path.
        constexpr int NumberOverflow = 406;
        if (error.id == NumberOverflow)
        {
            return Fail(PathOfNextValue(), 0, "the number " + token + " is outside the range of numbers");
        }
        return Fail("", JsonSyntax::LineOfByte(_text, byte),
                    "bad JSON: " + JsonSyntax::Explanation(error.what()));
    }

    Json& Root() { return _root; }
    std::optional<JsonReadError>& Error() { return _error; }

private:
    struct Frame
    {
        Json* container;
        std::string key;
        Json* slot = nullptr;
    };

    /// Places a value where the document expects the next one and answers it.
    Json* Put(Json value)
    {
        if (_open.empty())
        {
            _root = std::move(value);
            return &_root;
        }
        Frame& frame = _open.back();
        if (frame.container->is_array())
        {
            frame.container->push_back(std::move(value));
            return &frame.container->back();
        }
        *frame.slot = std::move(value);
        return frame.slot;
    }

    bool Open(Json empty)
    {
        if (static_cast<int>(_open.size()) >= MaxNestingDepth)
        {
            return Fail("", 0,
                        "lists and objects nest more than " + std::to_string(MaxNestingDepth) +
                            " levels deep");
        }
        // An open container is never moved: its parent takes no other value until it is closed, and
        // objects keep their values in place.
        _open.push_back(Frame{Put(std::move(empty)), {}, nullptr});
        return true;
    }

    bool Close()
    {
        _open.pop_back();
        return true;
    }

    /// The path of the container open at `depth` (1 is the root).
    std::string PathOfContainer(size_t depth) const
    {
        std::string path;
        for (size_t index = 0; index + 1 < depth; ++index)
        {
            const Frame& frame = _open[index];
            path += frame.container->is_array() ? "/" + std::to_string(frame.container->size() - 1)
                                                : JsonSyntax::PointerSegment(frame.key);
        }
        return path;
    }

    std::string PathOfNextValue() const
    {
        if (_open.empty())
        {
            return "";
        }
        const Frame& frame = _open.back();
        return PathOfContainer(_open.size()) + (frame.container->is_array()
                                                    ? "/" + std::to_string(frame.container->size())
                                                    : JsonSyntax::PointerSegment(frame.key));
    }

    bool Fail(std::string path, int line, std::string message)
    {
        if (!_error)
        {
            _error = JsonReadError{std::move(path), line, std::move(message)};
        }
        return false;
    }

    std::string_view _text;
    Json _root;
    std::vector<Frame> _open;
    std::optional<JsonReadError> _error;
};

} // namespace

JsonReadResult Parse(std::string_view text)
{
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
    {
        return {nullptr, JsonReadError{"", JsonSyntax::LineOfByte(text, nul + 1),
                                       "bad JSON: the text holds a NUL byte, which JSON text never does"}};
    }
    DocumentBuilder builder(text);
    const bool parsed = Json::sax_parse(text, &builder, Json::input_format_t::json, true, true);
    if (!parsed || builder.Error())
    {
        return {nullptr, builder.Error() ? *builder.Error() : JsonReadError{"", 0, "bad JSON"}};
    }
    return {std::make_shared<const Json>(std::move(builder.Root())), std::nullopt};
}

JsonReadResult ReadFile(const std::string& file, size_t maxBytes)
{
    std::string error;
    const std::optional<std::string> text = TextFile::Read(file, error, maxBytes);
    if (!text)
    {
        return {nullptr, JsonReadError{"", 0, "cannot read the file: " + error}};
    }
    return Parse(*text);
}

std::string Describe(const std::string& file, const JsonReadError& error)
{
    return file + (error.line > 0 ? ":" + std::to_string(error.line) : "") + ": " +
           (error.path.empty() ? "" : error.path + ": ") + error.message;
}

std::string Describe(const std::string& file, const JsonProblem& problem)
{
    return Describe(file, JsonReadError{problem.path, 0, problem.message});
}

namespace
{

std::string Check(const JsonReadResult& document, const std::string& file, const JsonCheck& check)
{
    if (document.error)
    {
        return Describe(file, *document.error);
    }
    const std::optional<JsonProblem> problem = check(*document.root);
    return problem ? Describe(file, *problem) : "";
}

} // namespace

std::string ParseChecked(std::string_view text, const std::string& file, const JsonCheck& check)
{
    return Check(Parse(text), file, check);
}

std::string ReadChecked(const std::string& file, size_t maxBytes, const JsonCheck& check)
{
    return Check(ReadFile(file, maxBytes), file, check);
}

} // namespace hh::JsonReader
