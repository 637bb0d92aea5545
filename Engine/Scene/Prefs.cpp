#include "Engine/Scene/Prefs.h"

#include "Engine/Core/Log.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <system_error>

namespace hh
{
namespace
{

constexpr std::string_view FileName = "prefs.txt";
constexpr std::string_view Header = "# handhold preferences v1";

bool IsStorableKey(std::string_view key)
{
    return !key.empty() && key.front() != '#' && key.find_first_of("=\r\n") == std::string_view::npos;
}

std::optional<int> ParseInt(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
    {
        return std::nullopt;
    }
    return value;
}

} // namespace

Prefs::Prefs(std::filesystem::path folder) : _file(std::move(folder) / FileName)
{
    Load();
}

std::filesystem::path Prefs::DefaultFolder()
{
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome != nullptr && dataHome[0] != '\0')
    {
        return std::filesystem::path(dataHome) / "handhold";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
    {
        return std::filesystem::path(home) / ".local" / "share" / "handhold";
    }
    return "handhold-data";
}

int Prefs::GetInt(std::string_view key, int fallback) const
{
    const auto found = _values.find(key);
    return found == _values.end() ? fallback : found->second;
}

bool Prefs::SetInt(std::string_view key, int value)
{
    if (!IsStorableKey(key))
    {
        Log::Error("Preferences: the key \"", key,
                   "\" cannot be stored (empty, or holds '=', a line break or a leading '#')");
        return false;
    }
    _values[std::string(key)] = value;
    return Save();
}

bool Prefs::HasKey(std::string_view key) const
{
    return _values.find(key) != _values.end();
}

bool Prefs::DeleteKey(std::string_view key)
{
    const auto found = _values.find(key);
    if (found == _values.end())
    {
        return false;
    }
    _values.erase(found);
    return Save();
}

void Prefs::Load()
{
    std::ifstream in(_file);
    if (!in)
    {
        return;
    }
    std::map<std::string, int, std::less<>> loaded;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line))
    {
        ++lineNumber;
        if (line.empty() || line.front() == '#')
        {
            continue;
        }
        const size_t equals = line.find('=');
        const std::optional<int> value =
            equals == std::string::npos ? std::nullopt : ParseInt(std::string_view(line).substr(equals + 1));
        if (!value || equals == 0)
        {
            Log::ReportOnce("prefs-damaged:" + _file.string(), LogLevel::Warning,
                            Log::Concat("Preferences file ", _file.string(), " is damaged at line ",
                                        lineNumber,
                                        " (expected name=whole number); starting with no preferences"));
            return;
        }
        loaded[line.substr(0, equals)] = *value;
    }
    _values = std::move(loaded);
}

bool Prefs::Save() const
{
    std::error_code error;
    std::filesystem::create_directories(_file.parent_path(), error);
    const std::filesystem::path temporary = _file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << Header << '\n';
        for (const auto& [key, value] : _values)
        {
            out << key << '=' << value << '\n';
        }
        out.flush();
        if (!out)
        {
            Log::Error("Preferences: cannot write ", temporary.string());
            return false;
        }
    }
    std::filesystem::rename(temporary, _file, error);
    if (error)
    {
        Log::Error("Preferences: cannot replace ", _file.string(), ": ", error.message());
        return false;
    }
    return true;
}

} // namespace hh
