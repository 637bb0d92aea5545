#pragma once

#include "Assets/Scripts/Components/Course.h"
#include "Engine/Input/InputScript.h"

#include <string>
#include <vector>

namespace hh
{

class SimRunner;

/// A scripted run of a course in the headless runner: what `handhold sim --course` and the course tests
/// play. The level is loaded in the runner; the character is put at the course's spawn, the course's timer
/// watches it, and the run ends at the finish or when the frames are used up.
class CourseSim
{
public:
    struct Result
    {
        bool finished = false;
        /// Seconds from the start gate to the finish (when finished).
        double time = 0.0;
        CourseMedal medal = CourseMedal::None;
        /// Seconds since the start at each checkpoint passed.
        std::vector<double> splits;
        /// One line per event of the timer, in order ("checkpoint 1: 3.250 s").
        std::vector<std::string> events;
        /// Frames run.
        int frames = 0;
    };

    /// Puts the character at the course's spawn, facing the spawn's forward; false without a character.
    static bool PlaceAtSpawn(SimRunner& runner, const Course& course);
    /// Times a run of the course (which must have no problems) with the script from now on, at frames of
    /// deltaTime seconds, for at most maxFrames frames.
    static Result Play(SimRunner& runner, Course& course, InputScript script, float deltaTime, int maxFrames);
    /// Frames of deltaTime that play the whole script and a few seconds more for the run to end.
    static int FramesFor(const InputScript& script, float deltaTime);
    /// The course's route script path, found relative to the level file; empty when it has none.
    static std::string RoutePath(const Course& course, const std::string& levelFile);
};

} // namespace hh
