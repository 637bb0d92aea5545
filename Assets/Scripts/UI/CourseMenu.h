#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <optional>
#include <string>
#include <vector>

namespace hh
{

class UIButton;
class Course;
class CoursePlay;
class UIMenu;

/// The main menu's course list: one row per course with its best time and medal (from the prefs), each
/// row a button that starts its course, and Back. The menu's "Courses" button shows it in place of the
/// main menu. On the menu's object, beside `UIMenu`.
class CourseMenu : public hh::Component
{
public:
    hh::Ref<CoursePlay> coursePlay;
    hh::Ref<UIMenu> menu;
    /// The list's panel, hidden at the start.
    hh::Ref<hh::GameObject> courseList;
    /// One button per course, in the order of `CoursePlay::Courses`; rows beyond the courses are hidden.
    std::vector<hh::Ref<hh::UIButton>> rows;

    /// "First Steps   5.91 s   gold", or "First Steps   no time yet".
    static std::string RowLabel(const Course& course, std::optional<double> best, std::string_view medal);

    void ShowCourses();
    void HideCourses();
    void PlayCourse(int index);

    bool ReceiveMessage(std::string_view operation, const hh::Message& message) override;
};

} // namespace hh
