#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <string>
#include <string_view>
#include <vector>

namespace hh
{

class CourseGate;

/// What a finish time earns, worst first (the order the prefs store).
enum class CourseMedal
{
    None,
    Bronze,
    Silver,
    Gold,
};

/// "gold", "silver", "bronze" or "none".
std::string_view CourseMedalName(CourseMedal medal);

/// A timed course: the gates the character must pass in order (the start, the checkpoints, the finish),
/// the medal times and where a run begins. Level data on the course's root object, its gates below it;
/// `CourseRun` times a run of it. Nothing here moves or touches the character.
class Course : public hh::Component
{
public:
    /// The name players see and `handhold sim --course` takes ("First Steps").
    std::string courseName;
    /// Seconds: the longest finish time that earns each medal; they increase from gold to bronze.
    float goldTime = 30.0f;
    float silverTime = 45.0f;
    float bronzeTime = 60.0f;
    /// Crossing it starts the clock.
    hh::Ref<CourseGate> startGate;
    /// Passed in this order between the start and the finish; one missed keeps the finish from counting.
    std::vector<hh::Ref<CourseGate>> checkpoints;
    /// Crossing it after every checkpoint stops the clock.
    hh::Ref<CourseGate> finishGate;
    /// Where a run puts the character, facing the object's forward; before the start gate.
    hh::Ref<hh::GameObject> spawn;
    /// A scripted run of the course (an input script, relative to the level file), which
    /// `handhold sim --course` plays when given no script of its own; empty for none.
    std::string route;

    /// What keeps the course from being played, one sentence each ("has no finish"); empty when nothing.
    std::vector<std::string> Problems() const;
    /// The medal a finish time in seconds earns.
    CourseMedal MedalFor(double seconds) const;
    /// The gates in the order they are passed: start, checkpoints, finish (empty references kept).
    std::vector<CourseGate*> GatesInOrder() const;

    /// Every course below the scene's root objects, active or not, in the order of the objects.
    static std::vector<Course*> AllIn(const hh::Scene& scene);
    /// The course of that name, or nullptr.
    static Course* Named(const hh::Scene& scene, std::string_view name);
};

} // namespace hh
