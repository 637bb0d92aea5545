#pragma once

#include "Assets/Scripts/Components/Course.h"

#include <optional>
#include <string>
#include <vector>

namespace hh
{

class Prefs;

/// The best run of each course, kept in the prefs (named integers): its time and its splits in
/// milliseconds and the medal it earned, under "Course.<name>.Best", "Course.<name>.Medal" and
/// "Course.<name>.Split<n>". An entry that is no time (not above 0 or beyond a day) is reported in the log
/// and not shown; a medal that is out of range is worked out again from the time. A best is only ever
/// replaced by a faster finish.
class CourseBests
{
public:
    struct Best
    {
        /// Seconds.
        double time = 0.0;
        CourseMedal medal = CourseMedal::None;
        /// Seconds since the start at each checkpoint; empty where none was kept.
        std::vector<std::optional<double>> splits;
    };

    /// The prefs must outlive this.
    explicit CourseBests(hh::Prefs& prefs) : _prefs(prefs) {}

    /// The course's best run, or nothing.
    std::optional<Best> Of(const Course& course) const;
    /// Keeps a finished run when it is the first or beats the best; answers whether it was kept.
    bool Offer(const Course& course, double time, const std::vector<double>& splits);

    /// "Course.<name>.<entry>".
    static std::string Key(const Course& course, const std::string& entry);

private:
    std::optional<double> Seconds(const std::string& key) const;

    hh::Prefs& _prefs;
};

} // namespace hh
