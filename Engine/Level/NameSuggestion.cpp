#include "Engine/Level/NameSuggestion.h"

#include <algorithm>
#include <cctype>

namespace hh
{
namespace
{

/// Edits (insert, delete, replace, ignoring case) that turn a into b.
size_t EditDistance(std::string_view a, std::string_view b)
{
    std::vector<size_t> previous(b.size() + 1);
    std::vector<size_t> current(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
    {
        previous[j] = j;
    }
    for (size_t i = 1; i <= a.size(); ++i)
    {
        current[0] = i;
        for (size_t j = 1; j <= b.size(); ++j)
        {
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
        }
        std::swap(previous, current);
    }
    return previous[b.size()];
}

} // namespace

std::string DidYouMean(std::string_view word, const std::vector<std::string>& candidates)
{
    // Two mistakes in a long name, one in a short one: more would suggest names that merely look alike.
    const size_t allowed = word.size() > 5 ? 2 : 1;
    const std::string* best = nullptr;
    size_t bestDistance = allowed + 1;
    for (const std::string& candidate : candidates)
    {
        const size_t distance = EditDistance(word, candidate);
        if (distance < bestDistance)
        {
            best = &candidate;
            bestDistance = distance;
        }
    }
    return best != nullptr ? " (did you mean \"" + *best + "\"?)" : "";
}

} // namespace hh
