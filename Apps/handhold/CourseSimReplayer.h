#pragma once

#include "Assets/Scripts/Interfaces/ICourseReplayer.h"

namespace hh
{

/// The game's replayer of fetched records: `CourseSim::PathOf` in a headless run of its own, leaving the
/// game's shared random generator as it found it. `Install` hands one to the course board.
class CourseSimReplayer : public ICourseReplayer
{
public:
    std::optional<std::vector<std::string>> PathOf(const CourseRunRecord& record,
                                                   const std::string& levelFile, std::string& error) override;

    /// Makes the course board watch records through a `CourseSimReplayer`.
    static void Install();
};

} // namespace hh
