/*
 * Checks that JSON text turns into either a document or one error carrying a path, a line and a
 * message. A table of refused texts feeds one parameterised test, so a row states everything
 * expected of its error; separate tests cover accepted text, the deepest nesting allowed, and
 * reading from disk under a size limit. The disk tests put the process id into their temporary
 * names, so that test processes running side by side do not share a path.
 */
#include "Engine/Core/JsonReader.h"

#include "Engine/Core/TextFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace hh
{
namespace
{

struct RefusedText
{
    const char* name;
    /// ctest and failure messages name the case, not its bytes.
    friend void PrintTo(const RefusedText& row, std::ostream* out) { *out << row.name; }
    // A std::string rather than a C string, because one row holds a NUL byte in its middle, where
    // a C string would end.
    std::string text;
    const char* path;
    // Counted from 1. It is 0 in the rows whose error has no line, such as those placed by a path
    // instead.
    int line;
    const char* words;
};

const RefusedText RefusedTexts[] = {
    {"NumberAboveDoubleRange", R"({"a": [{"b": [1e999, 0]}]})", "/a/0/b/0", 0, "1e999 is outside the range"},
    {"NumberBelowDoubleRange", R"({"a": -1e999})", "/a", 0, "outside the range"},
    {"NulByteThenGarbage", std::string("{\"a\": 1}\n", 9) + std::string(1, '\0') + "garbage", "", 2, "NUL"},
    {"DuplicateKeyInANestedObject", R"({"steps": [{"time": 0}, {"time": 1, "time": 2}]})", "/steps/1/time", 0,
     "appears twice"},
    {"DuplicateKeyAfterANestedValue", R"({"a": {"x": [1, {"y": 2}]}, "a": 3})", "/a", 0, "appears twice"},
    {"SyntaxErrorNamesItsLine", "{\n\"a\": 1,\n}", "", 3, "bad JSON"},
    {"NestingBeyondTheLimit", std::string(200, '[') + std::string(200, ']'), "", 0, "nest more than"},
    {"TrailingText", R"({"a": 1} {"b": 2})", "", 1, "bad JSON"},
    {"Empty", "", "", 1, "bad JSON"},
};

class RefusedJson : public testing::TestWithParam<RefusedText>
{
};

TEST_P(RefusedJson, IsOneErrorWithItsPlaceAndNoDocument)
{
    const RefusedText& refused = GetParam();

    const JsonReadResult result = JsonReader::Parse(refused.text);

    // Fatal, since the checks below dereference the error.
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.root, nullptr);
    EXPECT_EQ(result.error->path, refused.path);
    EXPECT_EQ(result.error->line, refused.line);
    EXPECT_NE(result.error->message.find(refused.words), std::string::npos) << result.error->message;
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedJson, testing::ValuesIn(RefusedTexts),
                         [](const testing::TestParamInfo<RefusedText>& refused)
                         { return std::string(refused.param.name); });

TEST(JsonReader, ReadsWhatTheLibraryReadsWithCommentsAndKeepsValuesExact)
{
    // The two whole numbers are the largest unsigned and the smallest signed 64-bit values; a
    // detour through double would round the first one.
    const std::string text = R"({
        // a comment
        "objects": [{"name": "A", "position": [1.5, -2, 3e2]}, [], {}],
        /* another */ "big": 18446744073709551615, "small": -9223372036854775808, "text": "\u00e9"
    })";

    const JsonReadResult result = JsonReader::Parse(text);

    ASSERT_FALSE(result.error.has_value()) << result.error->message;
    // The last two arguments let the library throw on bad text and skip comments.
    EXPECT_EQ(*result.root, nlohmann::json::parse(text, nullptr, true, true));
}

TEST(JsonReader, DepthAtTheLimitIsRead)
{
    const int depth = JsonReader::MaxNestingDepth;
    const JsonReadResult result = JsonReader::Parse(std::string(depth, '[') + std::string(depth, ']'));

    EXPECT_FALSE(result.error.has_value());
}

TEST(JsonReader, AFolderOrAMissingFileIsNamedAsSuch)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("hh_json_reader_folder_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);

    EXPECT_EQ(JsonReader::ReadFile(folder.string(), TextFile::Limit::Settings).error->message,
              "cannot read the file: it is a folder");
    EXPECT_EQ(JsonReader::ReadFile((folder / "none.json").string(), TextFile::Limit::Settings).error->message,
              "cannot read the file: it does not exist");
    std::filesystem::remove_all(folder);
}

TEST(TextFile, AFileOrAnEndlessDevicePastTheLimitIsRefusedWithoutReadingIt)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("hh_text_file_limit_" + std::to_string(getpid()));
    // The temporary stream closes at the end of this statement, so all 1000 bytes are on disk
    // before the first read.
    std::ofstream(file) << std::string(1000, 'x');
    std::string error;

    // The limit is inclusive: 1000 bytes pass a limit of 1000 and fail one of 999.
    EXPECT_EQ(TextFile::Read(file.string(), error, 1000)->size(), 1000u);
    EXPECT_FALSE(TextFile::Read(file.string(), error, 999));
    EXPECT_EQ(error, "it holds more than 999 bytes, the most this kind of file may hold");
    // This device never reports an end, so a reader that waited for one would not return.
    EXPECT_FALSE(TextFile::Read("/dev/zero", error, TextFile::Limit::Settings));
    EXPECT_EQ(error, "it holds more than 1 MiB, the most this kind of file may hold");
    std::filesystem::remove(file);
}

} // namespace
} // namespace hh
