/*
 * Collects the faults of a scene's courses as lines of text, going on after each one so that a
 * single run reports them together; an empty list means none was found.
 */
#include "Apps/handhold/CourseCheck.h"

#include "Assets/Scripts/Components/Course.h"
#include "Engine/Input/InputScript.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/SceneNode.h"

#include <filesystem>
#include <set>

namespace hh
{
namespace
{

std::string Where(const Course& course)
{
    return course.Node().Path() + ": course \"" + course.courseName + "\" ";
}

} // namespace

std::vector<std::string> CourseCheck::Find(const Scene& scene, const std::string& levelFile)
{
    std::vector<std::string> problems;
    std::set<std::string> names;
    for (const Course* course : Course::AllIn(scene))
    {
        for (const std::string& problem : course->Problems())
        {
            problems.push_back(Where(*course) + problem);
        }
        // `insert` answers false for a name already in the set, so of two courses sharing a name
        // only the later is reported. Unnamed courses are not compared.
        if (!course->courseName.empty() && !names.insert(course->courseName).second)
        {
            problems.push_back(Where(*course) + "has the name of an earlier course");
        }
        std::string scriptError;
        // A course without a route skips the load.
        if (!course->route.empty() &&
            !InputScript::Load((std::filesystem::path(levelFile).parent_path() / course->route).string(),
                               scriptError))
        {
            problems.push_back(Where(*course) + "has a route that does not load: " + scriptError);
        }
    }
    return problems;
}

} // namespace hh
