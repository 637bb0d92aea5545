/*
 * Swaps the main menu for the course list and back, and starts the chosen course. Button
 * operations arrive by name in ReceiveMessage, which passes unknown ones to the base class. The
 * rows are filled afresh from the preferences each time ShowCourses runs, so a best set since the
 * last visit appears then.
 */
#include "Assets/Scripts/UI/CourseMenu.h"

#include "Assets/Scripts/Components/CourseBests.h"
#include "Assets/Scripts/Components/CoursePlay.h"
#include "Assets/Scripts/Network/NetworkManager.h"
#include "Assets/Scripts/UI/CourseHud.h"
#include "Assets/Scripts/UI/UIMenu.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Prefs.h"
#include "Engine/UI/UIButton.h"

namespace hh
{

std::string CourseMenu::RowLabel(const Course& course, std::optional<double> best, std::string_view medal)
{
    if (!best)
    {
        return course.courseName + "   no time yet";
    }
    return course.courseName + "   " + CourseHud::TimeText(*best) + "   " + std::string(medal);
}

void CourseMenu::ShowCourses()
{
    if (UIMenu* main = menu.Get())
    {
        main->ShowMainMenu(false);
    }
    // Without a CoursePlay the list is empty, and the loop below then hides every row.
    const std::vector<Course*> courses = coursePlay ? coursePlay->Courses() : std::vector<Course*>{};
    hh::Prefs prefs(NetworkManager::prefsFolder.empty() ? hh::Prefs::DefaultFolder()
                                                        : NetworkManager::prefsFolder);
    const CourseBests bests(prefs);
    for (size_t index = 0; index < rows.size(); ++index)
    {
        hh::UIButton* row = rows[index].Get();
        if (row == nullptr)
        {
            continue;
        }
        // Row and course share an index: with 3 courses and 5 rows, rows 0 to 2 show and rows 3
        // and 4 are hidden. Courses beyond the last row get no button.
        row->GetGameObject().SetActive(index < courses.size());
        if (index < courses.size())
        {
            const std::optional<CourseBests::Best> best = bests.Of(*courses[index]);
            row->label = RowLabel(*courses[index], best ? std::optional<double>(best->time) : std::nullopt,
                                  best ? CourseMedalName(best->medal) : "");
        }
    }
    if (hh::GameObject* panel = courseList.Get())
    {
        panel->SetActive(true);
    }
}

void CourseMenu::HideCourses()
{
    if (hh::GameObject* panel = courseList.Get())
    {
        panel->SetActive(false);
    }
    if (UIMenu* main = menu.Get())
    {
        main->ShowMainMenu(true);
    }
}

void CourseMenu::PlayCourse(int index)
{
    // Only the list is hidden; unlike HideCourses, this does not bring the main menu back, as a
    // course is about to start.
    if (hh::GameObject* panel = courseList.Get())
    {
        panel->SetActive(false);
    }
    if (CoursePlay* play = coursePlay.Get())
    {
        play->StartCourse(index);
    }
}

bool CourseMenu::ReceiveMessage(std::string_view operation, const hh::Message& message)
{
    if (operation == "ShowCourses")
    {
        ShowCourses();
        return true;
    }
    if (operation == "HideCourses")
    {
        HideCourses();
        return true;
    }
    if (operation == "PlayCourse")
    {
        PlayCourse(message.intValue);
        return true;
    }
    return Component::ReceiveMessage(operation, message);
}

} // namespace hh
