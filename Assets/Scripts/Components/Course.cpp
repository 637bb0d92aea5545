/*
 * Holds the rules of a course as level data: whether it can be played, which medal a time earns
 * and in which order its gates stand. Problems builds on GatesInOrder to find a gate used twice,
 * and Named searches the list that AllIn gathers from the scene. The fields are read afresh at
 * each call and no result is kept, so a changed course shows at the next call.
 */
#include "Assets/Scripts/Components/Course.h"

#include "Assets/Scripts/Components/CourseGate.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>
#include <cstdio>

namespace hh
{

namespace
{

// "%g" drops trailing zeros, so 30.0f reads "30" in a message where std::to_string would give
// "30.000000".
std::string Seconds(float seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(seconds));
    return text;
}

} // namespace

std::string_view CourseMedalName(CourseMedal medal)
{
    switch (medal)
    {
    case CourseMedal::Gold:
        return "gold";
    case CourseMedal::Silver:
        return "silver";
    case CourseMedal::Bronze:
        return "bronze";
    case CourseMedal::None:
        break;
    }
    return "none";
}

// Collects every problem instead of stopping at the first, so a level can be mended in one go.
// CoursePlay offers a course only when this list is empty, and relies on that to use the spawn
// unchecked.
std::vector<std::string> Course::Problems() const
{
    std::vector<std::string> problems;
    if (courseName.empty())
    {
        problems.emplace_back("has no courseName");
    }
    if (!startGate)
    {
        problems.emplace_back("has no start gate");
    }
    if (!finishGate)
    {
        problems.emplace_back("has no finish");
    }
    if (!spawn)
    {
        problems.emplace_back("has no spawn");
    }
    // Equal times fail too (30, 30, 60 leaves silver out of reach), and the negated form also
    // reports a NaN, for which each comparison is false.
    if (!(goldTime < silverTime && silverTime < bronzeTime))
    {
        problems.push_back("medal times must increase from gold to silver to bronze, got " +
                           Seconds(goldTime) + ", " + Seconds(silverTime) + ", " + Seconds(bronzeTime));
    }
    std::vector<CourseGate*> gates = GatesInOrder();
    for (size_t index = 0; index < checkpoints.size(); ++index)
    {
        if (!checkpoints[index])
        {
            problems.push_back("checkpoint " + std::to_string(index + 1) + " is no gate");
        }
    }
    // Empty references go first, or two missing gates would count as one gate passed twice.
    // Sorting by address then puts equal pointers side by side for adjacent_find.
    std::erase(gates, nullptr);
    std::sort(gates.begin(), gates.end());
    if (std::adjacent_find(gates.begin(), gates.end()) != gates.end())
    {
        problems.emplace_back(
            "passes one gate twice: each start, checkpoint and finish needs a gate of its own");
    }
    return problems;
}

CourseMedal Course::MedalFor(double seconds) const
{
    if (seconds <= goldTime)
    {
        return CourseMedal::Gold;
    }
    if (seconds <= silverTime)
    {
        return CourseMedal::Silver;
    }
    return seconds <= bronzeTime ? CourseMedal::Bronze : CourseMedal::None;
}

std::vector<CourseGate*> Course::GatesInOrder() const
{
    std::vector<CourseGate*> gates{startGate.Get()};
    for (const hh::Ref<CourseGate>& checkpoint : checkpoints)
    {
        gates.push_back(checkpoint.Get());
    }
    gates.push_back(finishGate.Get());
    return gates;
}

std::vector<Course*> Course::AllIn(const hh::Scene& scene)
{
    std::vector<Course*> courses;
    for (const hh::GameObject* root : scene.RootObjects())
    {
        for (Course* course : root->GetComponentsInChildren<Course>(true))
        {
            courses.push_back(course);
        }
    }
    return courses;
}

// When two courses share a name, the first in scene order is taken.
Course* Course::Named(const hh::Scene& scene, std::string_view name)
{
    for (Course* course : AllIn(scene))
    {
        if (course->courseName == name)
        {
            return course;
        }
    }
    return nullptr;
}

} // namespace hh
