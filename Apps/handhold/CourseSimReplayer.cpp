#include "Apps/handhold/CourseSimReplayer.h"

#include "Apps/handhold/CourseSim.h"
#include "Assets/Scripts/UI/CourseBoard.h"
#include "Engine/Core/Random.h"

namespace hh
{

std::optional<std::vector<std::string>>
CourseSimReplayer::PathOf(const CourseRunRecord& record, const std::string& levelFile, std::string& error)
{
    // The headless run starts from the scripted seed; the game goes on with its own draws after it.
    const Random saved = Random::Shared();
    std::optional<std::vector<std::string>> path = CourseSim::PathOf(record, levelFile, error);
    Random::Shared() = saved;
    return path;
}

void CourseSimReplayer::Install()
{
    CourseBoard::replayer = std::make_shared<CourseSimReplayer>();
}

} // namespace hh
