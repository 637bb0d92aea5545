/*
 * Translates between a course's best run and the named integers in the prefs. Of reads a best back
 * and checks it, and Offer compares a finish with what Of returns before it writes. Both build
 * their names with Key, so renaming a course leaves its old best behind under the old name.
 */
#include "Assets/Scripts/Components/CourseBests.h"

#include "Engine/Core/Log.h"
#include "Engine/Scene/Prefs.h"

#include <cmath>

namespace hh
{

namespace
{

/// Milliseconds in a day: no course takes longer, and the prefs' integers hold it.
constexpr int LongestMilliseconds = 86'400'000;

// Rounds to the nearest, so 12.3456 s becomes 12346; cutting off would lose a millisecond whenever
// the product falls just below a whole number.
int Milliseconds(double seconds)
{
    return static_cast<int>(std::lround(seconds * 1000.0));
}

} // namespace

std::string CourseBests::Key(const Course& course, const std::string& entry)
{
    return "Course." + course.courseName + "." + entry;
}

std::optional<double> CourseBests::Seconds(const std::string& key) const
{
    if (!_prefs.HasKey(key))
    {
        return std::nullopt;
    }
    const int milliseconds = _prefs.GetInt(key);
    if (milliseconds <= 0 || milliseconds > LongestMilliseconds)
    {
        hh::Log::Warning("Prefs: ", key, " = ", milliseconds, " is no time (1 to ", LongestMilliseconds,
                         " ms); it is not shown");
        return std::nullopt;
    }
    return milliseconds / 1000.0;
}

std::optional<CourseBests::Best> CourseBests::Of(const Course& course) const
{
    const std::optional<double> time = Seconds(Key(course, "Best"));
    if (!time)
    {
        return std::nullopt;
    }
    Best best;
    best.time = *time;
    // The -1 stands for a missing medal and fails the range test below, so it is worked out from
    // the time just as a bad one is.
    const int medal = _prefs.GetInt(Key(course, "Medal"), -1);
    best.medal = medal >= 0 && medal <= static_cast<int>(CourseMedal::Gold) ? static_cast<CourseMedal>(medal)
                                                                            : course.MedalFor(*time);
    // Goes by the checkpoints the course has now and keeps a gap for a missing split, so that the
    // index still names the checkpoint.
    for (size_t index = 0; index < course.checkpoints.size(); ++index)
    {
        best.splits.push_back(Seconds(Key(course, "Split" + std::to_string(index + 1))));
    }
    return best;
}

bool CourseBests::Offer(const Course& course, double time, const std::vector<double>& splits)
{
    const std::optional<Best> best = Of(course);
    // Compared in whole milliseconds, as stored: 30.0004 s against a best of 30.000 s is 30000 to
    // 30000 and no improvement. Times that Seconds would refuse to read back are not written.
    if ((best && Milliseconds(time) >= Milliseconds(best->time)) || Milliseconds(time) <= 0 ||
        Milliseconds(time) > LongestMilliseconds)
    {
        return false;
    }
    // The time last, so that the best's time is never one whose splits were not kept.
    for (size_t index = 0; index < splits.size(); ++index)
    {
        _prefs.SetInt(Key(course, "Split" + std::to_string(index + 1)), Milliseconds(splits[index]));
    }
    _prefs.SetInt(Key(course, "Medal"), static_cast<int>(course.MedalFor(time)));
    return _prefs.SetInt(Key(course, "Best"), Milliseconds(time));
}

} // namespace hh
