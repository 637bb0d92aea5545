#pragma once

#include "Assets/Scripts/Components/Course.h"
#include "Engine/Input/CourseRunRecord.h"
#include "Engine/Input/InputScript.h"

#include <iosfwd>
#include <optional>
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
        /// Where the character was after each frame (`CourseRunRecord::FrameText`).
        std::vector<std::string> path;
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

    /// The record of a finished scripted run (the ghost of it), with the hashes of the level and rules as
    /// they are now; nothing (and `error`) when they cannot be read.
    static std::optional<CourseRunRecord> Record(const Course& course, const std::string& levelFile,
                                                 const std::string& gameVersion, const InputScript& script,
                                                 float deltaTime, const Result& result, std::string& error);
    /// Plays a record's input again in a fresh headless run of the level file, from the course's spawn, for
    /// at most maxFrames frames; nothing (and `error`) when the level has no such course.
    static std::optional<Result> PlayAgain(const CourseRunRecord& record, const std::string& levelFile,
                                           int maxFrames, std::string& error);
    /// The path of a record (a submission, which only names its path's hash) played again on the level file:
    /// what a ghost fetched from a leaderboard shows; nothing (and `error`) when it does not finish there on
    /// the path it names.
    static std::optional<std::vector<std::string>> PathOf(const CourseRunRecord& record,
                                                          const std::string& levelFile, std::string& error);
    /// Checks a course run against the game as it is: the level's and the rules' hashes, then the run played
    /// again frame for frame and its finish time. Prints "FILE: matches, ..." to `out` and answers 0, or
    /// the first thing that differs (the ghost is dropped) and answers 1.
    static int Verify(const std::string& file, std::ostream& out, std::ostream& err);
};

} // namespace hh
