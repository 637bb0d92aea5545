#pragma once

#include "Assets/Scripts/Components/Course.h"
#include "Assets/Scripts/Components/CourseTimer.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Input/CourseRunRecord.h"
#include "Engine/Registry/TemplateRef.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <optional>
#include <vector>

namespace hh
{

class CourseGhost;
class CourseRecorder;
class CourseRun;

/// A course played in the game: spawns the player at the course's spawn, times the run (through the
/// `CourseRun` on the same object), puts the character back at the last gate it passed after a fatal fall
/// or a Restart with the clock running on, and at the finish keeps a new best in the prefs. Each run is
/// recorded (the `CourseRecorder` on the same object); the best is kept as a ghost file (`CourseGhostFile`)
/// and played by the `ghost` beside the player on the next start. The course list and the course HUD
/// (`CourseMenu`, `CourseHud`) call its operations and read its state. On the level's "Courses" object, with
/// a `CourseRun` and a `CourseRecorder`.
class CoursePlay : public hh::Component
{
public:
    /// The split the HUD shows after a checkpoint.
    struct Split
    {
        /// 0-based.
        int checkpoint = 0;
        /// Seconds since the start.
        double time = 0.0;
        /// Seconds against the best run's split there (negative: ahead); nothing without one.
        std::optional<double> delta;
        /// Game time at which it was passed.
        double at = 0.0;
    };

    /// What the result panel shows.
    struct Result
    {
        double time = 0.0;
        CourseMedal medal = CourseMedal::None;
        /// The best before this run, if there was one.
        std::optional<double> previousBest;
        bool isNewBest = false;
    };

    /// Seconds of each frame of a course, whatever the screen's rate: the game steps a course at this, so
    /// that its recorded input plays the same run again.
    static constexpr float TimeStep = 1.0f / 60.0f;

    /// The level's course player, while one is loaded.
    static hh::Ref<CoursePlay> instance;

    /// The character the course spawns.
    hh::TemplateRef playerTemplate;
    /// Shows the best run (or a watched record) beside the player; none: no ghosts.
    hh::Ref<CourseGhost> ghost;
    /// Seconds from a fatal fall to the character's return to the last gate.
    float respawnDelay = 1.0f;

    /// The level's courses that can be played, in the order of the level.
    std::vector<Course*> Courses() const;
    /// Starts a course afresh from its spawn (index into `Courses`); an index out of range does nothing.
    void StartCourse(int index);
    /// Back to the last gate passed (the start gate before any checkpoint); the clock runs on.
    void Restart();
    /// The current course again from its spawn.
    void Retry();
    /// The course after the current one (after the last: the first).
    void NextCourse();
    /// Ends the course and goes back to the main menu.
    void LeaveCourse();

    bool IsPlaying() const { return _index >= 0; }
    /// The course being played, or nullptr.
    Course* CurrentCourse() const;
    int CurrentIndex() const { return _index; }
    /// Seconds on the clock now.
    double ElapsedTime() const;
    CourseTimer::Phase CurrentPhase() const;
    const std::optional<Split>& LastSplit() const { return _lastSplit; }
    const std::optional<Result>& LastResult() const { return _lastResult; }
    /// Finishes since the level was loaded: a new one is a new result to show.
    int Finishes() const { return _finishes; }
    /// The message of the last thing a run should know ("Checkpoint 2 missed"), and the game time it came.
    const std::string& Notice() const { return _notice; }
    double NoticeTime() const { return _noticeAt; }
    /// The record of the last finished run that can be played again (no respawn in it), or nothing.
    const std::optional<hh::CourseRunRecord>& LastRecord() const { return _lastRecord; }
    /// Plays a record as the ghost of the course being played (a leaderboard's run to watch), from the next
    /// start of that course on; false with `message` when it does not match the game.
    bool Watch(const hh::CourseRunRecord& record, std::string& message);
    /// The game version records are made for: the network manager's.
    static std::string GameVersion();

    bool ReceiveMessage(std::string_view operation, const hh::Message& message) override;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void SpawnAt(const hh::Vec3& position, const hh::Quat& rotation);
    void DestroyPlayer();
    void OnCourseEvent(const CourseTimer::Event& event);
    void OnFinished(double time);
    void OnCharacterDeath();
    void Note(std::string text);
    void StartGhost(const Course& course);
    void KeepRecord(const Course& course, double time, bool isNewBest);

    hh::Ref<CourseRun> _run;
    hh::Ref<CourseRecorder> _recorder;
    std::optional<hh::CourseRunRecord> _lastRecord;
    std::optional<hh::CourseRunRecord> _watched;
    hh::Ref<hh::GameObject> _player;
    int _index = -1;
    std::optional<double> _respawnAt;
    std::optional<Split> _lastSplit;
    std::optional<Result> _lastResult;
    int _finishes = 0;
    std::string _notice;
    double _noticeAt = 0.0;
};

} // namespace hh
