#pragma once

#include <string>
#include <vector>

namespace hh
{

class Scene;

/// Finds what keeps a built level's courses from being played: each course's own problems
/// (`Course::Problems`: no finish, medal times that do not increase, ...), two courses of one name, and a
/// route script that does not load. `check-level` prints them as errors.
class CourseCheck
{
public:
    /// "Object/Path: course \"Name\" has no finish", one line each, in the order of the courses; routes are
    /// found relative to levelFile.
    static std::vector<std::string> Find(const Scene& scene, const std::string& levelFile);
};

} // namespace hh
