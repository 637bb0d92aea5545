/*
 * Takes the player through courses: it picks one by index, builds the character at its spawn,
 * starts the run, the recorder and the ghost, and turns timer events into notices, splits, results
 * and stored bests. Awake must find the CourseRun and subscribe to it before a course can start.
 * StartCourse sets a run up, OnCourseEvent leads it to OnFinished, and a death schedules a respawn
 * that Update hands to Restart. The shared _index counts into Courses(), with -1 for no course.
 * Commands and the death event arrive by name through ReceiveMessage.
 */
#include "Assets/Scripts/Components/CoursePlay.h"

#include "Assets/Scripts/Components/CourseBests.h"
#include "Assets/Scripts/Components/CourseGate.h"
#include "Assets/Scripts/Components/CourseGhost.h"
#include "Assets/Scripts/Components/CourseGhostFile.h"
#include "Assets/Scripts/Components/CourseRecorder.h"
#include "Assets/Scripts/Components/CourseRun.h"
#include "Assets/Scripts/Components/Health.h"
#include "Assets/Scripts/Components/RequirePart.h"
#include "Assets/Scripts/Interfaces/ICameraFollow.h"
#include "Assets/Scripts/Interfaces/IPlayerUI.h"
#include "Assets/Scripts/Network/NetworkManager.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Prefs.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneNode.h"

#include <array>
#include <utility>

namespace hh
{

namespace
{

/// The operation the character's death calls on the course's object.
constexpr const char* DeathOperation = "OnCourseDeath";
/// The player template's on-screen controls, below its root.
constexpr const char* TouchControls = "Touch Controls";

// CourseBests holds a reference to the prefs, so callers keep the result in a local of their own
// instead of passing it on as a temporary.
hh::Prefs OpenPrefs()
{
    return hh::Prefs(NetworkManager::prefsFolder);
}

/// Where a run goes back to at a gate: the middle of the gate's floor, turned as the gate is.
hh::Vec3 FloorOf(const CourseGate& gate)
{
    // The box is centred on the object, so its floor is half the height down: a gate 3 high gives
    // the local point (0, -1.5, 0).
    return gate.Node().TransformPoint({0.0f, -gate.size.y * 0.5f, 0.0f});
}

} // namespace

hh::Ref<CoursePlay> CoursePlay::instance;

// A missing CourseRun leaves _run empty, and StartCourse then does nothing. A missing recorder is
// tolerated: courses still run, but no record is kept.
void CoursePlay::Awake()
{
    instance = hh::Ref<CoursePlay>(this);
    _recorder = GetGameObject().GetComponent<CourseRecorder>();
    RequirePart(*this, "CoursePlay", _recorder, "CourseRecorder");
    _run = GetGameObject().GetComponent<CourseRun>();
    if (!_run)
    {
        hh::Log::Error("CoursePlay on '", GetGameObject().Name(),
                       "': no CourseRun on the object; courses cannot be timed");
        return;
    }
    _run->onCourseEvent.Add(this, &CoursePlay::OnCourseEvent);
}

// Unsubscribes while the run still exists, so that it cannot call into a destroyed component. The
// reference may be empty already when the run went first or was never found.
void CoursePlay::OnDestroy()
{
    if (CourseRun* run = _run.Get())
    {
        run->onCourseEvent.Remove(this, &CoursePlay::OnCourseEvent);
    }
}

// Course numbers are places in this list. A course with problems takes no number, so mending or
// breaking one shifts those after it.
std::vector<Course*> CoursePlay::Courses() const
{
    std::vector<Course*> playable;
    for (Course* course : Course::AllIn(GetScene()))
    {
        if (course->Problems().empty())
        {
            playable.push_back(course);
        }
    }
    return playable;
}

// Looks the course up anew at each call, so a course that has gone, or an _index of -1, gives
// nullptr instead of a stale pointer.
Course* CoursePlay::CurrentCourse() const
{
    const std::vector<Course*> courses = Courses();
    return _index >= 0 && _index < static_cast<int>(courses.size()) ? courses[static_cast<size_t>(_index)]
                                                                    : nullptr;
}

// Starts the course from nothing, also when it is already being played, which is what Retry uses.
// An index outside the list changes nothing, so the current course goes on.
void CoursePlay::StartCourse(int index)
{
    const std::vector<Course*> courses = Courses();
    if (!_run || index < 0 || index >= static_cast<int>(courses.size()))
    {
        return;
    }
    // A course is no room game: a connection the course board opens must not start one.
    if (NetworkManager* manager = NetworkManager::instance.Get())
    {
        manager->currentMode = Mode::NONE;
    }
    Course& course = *courses[static_cast<size_t>(index)];
    _index = index;
    // What the former run left behind is dropped, above all a pending respawn, which would
    // otherwise strike in the new run. _watched stays, so a retry shows the same ghost again.
    _lastSplit.reset();
    _lastResult.reset();
    _respawnAt.reset();
    _notice.clear();
    _lastRecord.reset();
    // The run begins before the character is built, because SpawnAt ends by telling that run to
    // forget the last position.
    _run->Begin(course);
    const hh::SceneNode& spawn = course.spawn->Node();
    SpawnAt(spawn.Position(), spawn.Rotation());
    if (CourseRecorder* recorder = _recorder.Get())
    {
        // Recording starts over with the character at the course's spawn, so a run broken by an
        // earlier respawn does not spoil this one.
        recorder->Begin(TimeStep);
    }
    StartGhost(course);
}

// A watched record goes before the player's own best, but only on the course it was made on;
// elsewhere it is kept and the best's ghost is shown.
void CoursePlay::StartGhost(const Course& course)
{
    CourseGhost* shown = ghost.Get();
    if (shown == nullptr)
    {
        return;
    }
    shown->Hide();
    if (_watched && _watched->course == course.courseName)
    {
        shown->Play(_watched->frames);
        return;
    }
    std::string message;
    const std::optional<hh::CourseRunRecord> best =
        CourseGhostFile(NetworkManager::prefsFolder)
            .Load(course.courseName, GetScene().LevelFile(), GameVersion(), message);
    if (!message.empty())
    {
        hh::Log::Warning("CoursePlay: ", message);
    }
    // With neither a message nor a record there is simply no best yet, and the ghost stays hidden.
    if (best)
    {
        shown->Play(best->frames);
    }
}

// Checks the record against the level and rules of now and keeps a copy for the next start of its
// course; nothing plays yet. A refused record leaves the one watched before in place.
bool CoursePlay::Watch(const hh::CourseRunRecord& record, std::string& message)
{
    if (!CourseGhostFile::Matches(record, GetScene().LevelFile(), GameVersion(), message))
    {
        return false;
    }
    _watched = record;
    return true;
}

std::string CoursePlay::GameVersion()
{
    const NetworkManager* manager = NetworkManager::instance.Get();
    // As `handhold sim --course` has it, so that a level without a manager records alike.
    return manager != nullptr ? manager->gameVersion : std::string();
}

// Goes back to the last gate passed while the run's time goes on. Before the start gate there is
// no such gate, so the whole course starts again, and after the finish nothing happens.
void CoursePlay::Restart()
{
    const CourseTimer* timer = _run ? _run->Timer() : nullptr;
    if (!IsPlaying() || timer == nullptr || timer->CurrentPhase() == CourseTimer::Phase::Finished)
    {
        return;
    }
    // Restarting by hand during the wait after a death must also cancel that respawn, or the
    // character would be put back a second time.
    _respawnAt.reset();
    if (timer->CurrentPhase() == CourseTimer::Phase::Waiting)
    {
        Retry();
        return;
    }
    const CourseGate* gate = timer->LastGatePassed();
    if (gate != nullptr)
    {
        SpawnAt(FloorOf(*gate), gate->Node().Rotation());
        // The inputs from here on would not play the run again from the course's spawn.
        if (CourseRecorder* recorder = _recorder.Get())
        {
            recorder->MarkBroken();
        }
    }
}

// Without a course _index is -1, which StartCourse ignores.
void CoursePlay::Retry()
{
    StartCourse(_index);
}

// Wraps from the last course to the first: of three, index 2 leads to (2 + 1) % 3 = 0. With no
// course chosen, -1 leads to 0 as well. The count is tested first because a remainder by zero is
// undefined.
void CoursePlay::NextCourse()
{
    const int count = static_cast<int>(Courses().size());
    if (count > 0)
    {
        StartCourse((_index + 1) % count);
    }
}

// Ends the course and clears the watched record, so a later start shows the player's own best
// again. The menu event comes last, so its listeners find the course already over.
void CoursePlay::LeaveCourse()
{
    DestroyPlayer();
    _watched.reset();
    if (CourseGhost* shown = ghost.Get())
    {
        shown->Hide();
    }
    if (CourseRecorder* recorder = _recorder.Get())
    {
        recorder->Stop();
    }
    _index = -1;
    _respawnAt.reset();
    _lastResult.reset();
    _lastSplit.reset();
    if (NetworkManager* manager = NetworkManager::instance.Get())
    {
        manager->onMainMenu.Invoke(true);
    }
}

// The timer wants the current clock time to work out the elapsed seconds; without a timer or a
// course the answer is 0.
double CoursePlay::ElapsedTime() const
{
    const CourseTimer* timer = _run ? _run->Timer() : nullptr;
    return timer != nullptr && IsPlaying() ? timer->Elapsed(GetScene().Clock().TimePrecise()) : 0.0;
}

// Before any run there is no timer, and that counts as waiting for the start.
CourseTimer::Phase CoursePlay::CurrentPhase() const
{
    const CourseTimer* timer = _run ? _run->Timer() : nullptr;
    return timer != nullptr ? timer->CurrentPhase() : CourseTimer::Phase::Waiting;
}

// The due respawn comes first, so that the test below it sees the new character. While a respawn
// is still pending, a missing character does not end the course.
void CoursePlay::Update()
{
    if (_respawnAt && GetScene().Clock().TimePrecise() >= *_respawnAt)
    {
        _respawnAt.reset();
        Restart();
    }
    // A player taken away by anything else (the pause panel's Main menu) ends the course.
    if (IsPlaying() && !_player && !_respawnAt)
    {
        _index = -1;
    }
}

// Builds a new character from the template instead of moving the old one, so nothing of its former
// state carries over. When the template cannot be built, _player stays empty and Update can end
// the course.
void CoursePlay::SpawnAt(const hh::Vec3& position, const hh::Quat& rotation)
{
    DestroyPlayer();
    hh::GameObject* player = playerTemplate.Instantiate(GetScene(), position, rotation);
    if (player == nullptr)
    {
        hh::Log::Error("CoursePlay: the player template \"", playerTemplate.name, "\" cannot be built");
        return;
    }
    _player = player;
    if (ICameraFollow* rig = player->GetComponentInChildren<ICameraFollow>())
    {
        rig->TakeOverCamera();
    }
    if (Health* health = player->GetComponentInChildren<Health>())
    {
        // Each new character needs its own listener; the event calls this object by operation name
        // and arrives in ReceiveMessage.
        health->OnCharacterDeath.AddListener(GetGameObject(), DeathOperation);
    }
    if (CourseRun* run = _run.Get())
    {
        // The jump from the old place to the new one is no move of the character and must not
        // count as passing the gates between.
        run->ForgetLastPosition();
    }
}

// Clears the reference at once, so that later code in the same frame does not take the old
// character for the current one.
void CoursePlay::DestroyPlayer()
{
    if (hh::GameObject* player = _player.Get())
    {
        GetScene().Destroy(*player);
    }
    _player = nullptr;
}

// Events that come when no course is current are dropped, which also lets OnFinished use
// CurrentCourse() without a test.
void CoursePlay::OnCourseEvent(const CourseTimer::Event& event)
{
    Course* course = CurrentCourse();
    if (course == nullptr)
    {
        return;
    }
    switch (event.kind)
    {
    case CourseTimer::Event::Kind::Started:
        Note("Go!");
        break;
    case CourseTimer::Event::Kind::Checkpoint:
    {
        hh::Prefs prefs = OpenPrefs();
        const std::optional<CourseBests::Best> best = CourseBests(prefs).Of(*course);
        Split split{event.checkpoint, event.time, std::nullopt, GetScene().Clock().TimePrecise()};
        const size_t index = static_cast<size_t>(event.checkpoint);
        // Without a best, or without a split kept for this checkpoint, the difference stays empty
        // instead of being measured against zero.
        if (best && index < best->splits.size() && best->splits[index])
        {
            // Negative means ahead of the best: 12.5 s now against 13.0 s then gives -0.5.
            split.delta = event.time - *best->splits[index];
        }
        _lastSplit = split;
        break;
    }
    case CourseTimer::Event::Kind::Finished:
        OnFinished(event.time);
        break;
    case CourseTimer::Event::Kind::MissedCheckpoint:
        // Checkpoints count from 0 in the event and from 1 in what the player reads.
        Note("Checkpoint " + std::to_string(event.checkpoint + 1) + " missed");
        break;
    }
}

void CoursePlay::OnFinished(double time)
{
    Course& course = *CurrentCourse();
    hh::Prefs prefs = OpenPrefs();
    CourseBests bests(prefs);
    // Must be read before Offer, which may overwrite the best; afterwards the previous time would
    // be lost to the result.
    const std::optional<CourseBests::Best> before = bests.Of(course);
    Result result;
    result.time = time;
    result.medal = course.MedalFor(time);
    result.previousBest = before ? std::optional<double>(before->time) : std::nullopt;
    result.isNewBest = bests.Offer(course, time, _run->Timer()->Splits());
    _lastResult = result;
    KeepRecord(course, time, result.isNewBest);
    ++_finishes;
    // The run is over: the on-screen controls would lie over the result panel's buttons.
    if (hh::GameObject* player = _player.Get())
    {
        if (hh::SceneNode* controls = player->Node().FindChild(TouchControls))
        {
            // The controls need no switching back on, since the next SpawnAt builds a new
            // character with its own.
            controls->Owner().SetActive(false);
        }
    }
}

// Turns the recording into a record for this finish. A run with a respawn at a gate is not whole
// and gives no record, though its time can still be a new best. Any whole run becomes _lastRecord,
// but a new best alone is also written to the ghost file.
void CoursePlay::KeepRecord(const Course& course, double time, bool isNewBest)
{
    CourseRecorder* recorder = _recorder.Get();
    if (recorder == nullptr)
    {
        return;
    }
    // Stopped before anything is read, so that the frames and the input end with the finish.
    recorder->Stop();
    if (!recorder->IsWhole())
    {
        return;
    }
    hh::CourseRunRecord record;
    std::string error;
    const std::string& level = GetScene().LevelFile();
    const std::optional<std::uint64_t> levelHash = hh::CourseRunRecord::LevelHash(level, error);
    const std::optional<std::uint64_t> rulesHash =
        levelHash ? hh::CourseRunRecord::RulesHash(level, GameVersion(), error) : std::nullopt;
    // One test covers both hashes: without a level hash the rules hash was never asked for.
    if (!rulesHash)
    {
        hh::Log::Warning("CoursePlay: the run cannot be kept as a ghost: ", error);
        return;
    }
    record.course = course.courseName;
    record.level = level;
    record.levelHash = *levelHash;
    record.rulesHash = *rulesHash;
    record.gameVersion = GameVersion();
    record.deltaTime = recorder->DeltaTime();
    record.claimedTime = time;
    record.input = recorder->Input();
    record.frames = recorder->Frames();
    if (isNewBest && !CourseGhostFile(NetworkManager::prefsFolder).Save(record, error))
    {
        hh::Log::Warning("CoursePlay: the best run's ghost is not kept: ", error);
    }
    // A failed save still leaves the record in memory. The move comes last because it empties
    // record.
    _lastRecord = std::move(record);
}

// Plans the respawn instead of doing it here, so that the fall can be seen for respawnDelay
// seconds; Update carries it out. Another death during the wait sets the time anew. After the
// finish a death is ignored, and the result stands.
void CoursePlay::OnCharacterDeath()
{
    if (!IsPlaying() || CurrentPhase() == CourseTimer::Phase::Finished)
    {
        return;
    }
    // In a course the fall costs time, not an ad: the game-over panel stays away.
    if (hh::GameObject* player = _player.Get())
    {
        if (IPlayerUI* ui = player->GetComponentInChildren<IPlayerUI>())
        {
            ui->GameOverScreen(false);
        }
    }
    _respawnAt = GetScene().Clock().TimePrecise() + respawnDelay;
    Note("Back to the last checkpoint");
}

// Stores the time with the text, so that a reader can tell how old the notice is.
void CoursePlay::Note(std::string text)
{
    _notice = std::move(text);
    _noticeAt = GetScene().Clock().TimePrecise();
}

// Answers true for an operation handled here, even when the called method finds nothing to do, and
// passes other names on to the base class. StartCourse stands apart from the table because it
// alone takes a number.
bool CoursePlay::ReceiveMessage(std::string_view operation, const hh::Message& message)
{
    if (operation == "StartCourse")
    {
        StartCourse(message.intValue);
        return true;
    }
    // The array size must equal the number of rows: a spare slot would hold an empty name and a
    // null method pointer, which an empty operation would then call.
    static constexpr std::array<std::pair<std::string_view, void (CoursePlay::*)()>, 5> plain{{
        {"Restart", &CoursePlay::Restart},
        {"Retry", &CoursePlay::Retry},
        {"NextCourse", &CoursePlay::NextCourse},
        {"LeaveCourse", &CoursePlay::LeaveCourse},
        {DeathOperation, &CoursePlay::OnCharacterDeath},
    }};
    for (const auto& [name, operationOf] : plain)
    {
        if (operation == name)
        {
            (this->*operationOf)();
            return true;
        }
    }
    return Component::ReceiveMessage(operation, message);
}

} // namespace hh
