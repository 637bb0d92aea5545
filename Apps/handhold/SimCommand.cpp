/*
 * Runs a level without a display from an input script and reports what came of it. RunSimCommand
 * sets up the preferences and then takes one of two paths: a named course goes to RunCourseSim,
 * which plays the course's route from its spawn and prints events, time and medal, and anything
 * else is a plain run with a summary and, on request, a trace, timing and network status. Both
 * attach the ad client before they load the level and give the script to the runner after it. A
 * finished course run can also be saved through WriteCourseRecord.
 */
#include "Apps/handhold/SimCommand.h"

#include "Apps/Sim/SimRunner.h"
#include "Apps/handhold/Components.h"
#include "Apps/handhold/CourseSim.h"
#include "Apps/handhold/OnlineSetup.h"
#include "Apps/handhold/RealTimePacer.h"
#include "Assets/Scripts/Network/NetworkManager.h"
#include "Engine/Ads/LocalAdNetwork.h"
#include "Engine/Core/FixedFormat.h"
#include "Engine/Core/Random.h"
#include "Engine/Net/NetSystem.h"
#include "Engine/Net/NetworkView.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Scene/Prefs.h"

#include <chrono>
#include <fstream>
#include <ostream>

namespace hh
{
namespace
{

// For the error message: the names quoted and parted by commas, or `none` for a level without
// courses.
std::string CourseNames(const Scene& scene)
{
    std::string names;
    for (const Course* course : Course::AllIn(scene))
    {
        names += (names.empty() ? "\"" : ", \"") + course->courseName + "\"";
    }
    return names.empty() ? "none" : names;
}

/// The record of a finished course run (a ghost file), for `sim --course NAME --record FILE`.
int WriteCourseRecord(const SimArguments& arguments, const Course& course, const std::string& level,
                      const InputScript& script, const CourseSim::Result& result, std::ostream& err)
{
    // A level may have no NetworkManager; the record then carries an empty game version.
    const NetworkManager* manager = NetworkManager::instance.Get();
    std::string error;
    const std::optional<CourseRunRecord> record =
        CourseSim::Record(course, level, manager != nullptr ? manager->gameVersion : "", script,
                          arguments.deltaTime, result, error);
    if (!record)
    {
        err << error << '\n';
        return 1;
    }
    std::ofstream file(arguments.record, std::ios::binary | std::ios::trunc);
    file << record->ToJson();
    // Pushes the buffered text out now, so that a full disk shows in the check below and not
    // unnoticed in the destructor. A file that failed to open is caught by the same check, since
    // its stream stays failed through the writes.
    file.flush();
    if (!file)
    {
        err << arguments.record << ": cannot write the course run's record\n";
        return 1;
    }
    return 0;
}

/// `sim --course NAME`: the course's scripted run, its events, time and medal.
int RunCourseSim(const SimArguments& arguments, std::ostream& out, std::ostream& err)
{
    const std::string level = arguments.level.empty()
                                  ? std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Levels/Park.json"
                                  : arguments.level;
    // Seeded before the level loads, so that random numbers drawn while loading repeat from run to
    // run too.
    Random::Shared().SetSeed(Random::DefaultSeed);
    ComponentRegistry registry;
    RegisterAllComponents(registry);
    SimRunner runner(registry);
    LocalAdNetwork::Attach(runner.GetScene(),
                           std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Ads/AdNetwork.json");
    const LoadResult loaded = runner.LoadLevel(level);
    if (!loaded.Ok())
    {
        err << loaded.ErrorText();
        return 1;
    }
    Course* course = Course::Named(runner.GetScene(), arguments.course);
    if (course == nullptr)
    {
        err << level << ": no course named \"" << arguments.course
            << "\" (courses: " << CourseNames(runner.GetScene()) << ")\n";
        return 1;
    }
    // All the problems are printed before the run is given up, so one try shows the whole list.
    for (const std::string& problem : course->Problems())
    {
        err << level << ": " << course->Node().Path() << ": course \"" << course->courseName << "\" "
            << problem << '\n';
    }
    // A script given with --input wins over the course's own route.
    const std::string input =
        arguments.input.empty() ? CourseSim::RoutePath(*course, level) : arguments.input;
    if (!course->Problems().empty() || input.empty())
    {
        // Only the missing route still needs a message here; the course's problems have been
        // printed above.
        err << (input.empty()
                    ? level + ": course \"" + course->courseName + "\" has no route: give --input SCRIPT\n"
                    : std::string());
        return 1;
    }
    std::string scriptError;
    std::optional<InputScript> script = InputScript::Load(input, scriptError);
    if (!script)
    {
        err << scriptError << '\n';
        return 1;
    }
    // A frame count given by the user holds even if it ends before the script does; otherwise the
    // script's length sets it.
    const int frames =
        arguments.framesGiven ? arguments.frames : CourseSim::FramesFor(*script, arguments.deltaTime);
    CourseSim::PlaceAtSpawn(runner, *course);
    // Play takes the script over by move, and the record needs it afterwards, so a copy stays
    // here.
    const InputScript routeScript = *script;
    const CourseSim::Result result =
        CourseSim::Play(runner, *course, std::move(*script), arguments.deltaTime, frames);
    out << "course: " << course->courseName << "\nlevel: " << level << "\ninput: " << input
        << "\nframe time: " << FormatFixed(arguments.deltaTime, 6) << " s\n";
    for (const std::string& event : result.events)
    {
        out << event << '\n';
    }
    // An unfinished run has its own exit code, 3, apart from the 1 of a failed load, and leaves
    // before any record is written.
    if (!result.finished)
    {
        out << "result: not finished after " << result.frames << " frames\n";
        return 3;
    }
    out << "time: " << FormatFixed(result.time, 3) << " s\nmedal: " << CourseMedalName(result.medal) << '\n';
    // The result is already printed, so a record that cannot be written changes the exit code but
    // does not hide the time and medal.
    return arguments.record.empty() ? 0
                                    : WriteCourseRecord(arguments, *course, level, routeScript, result, err);
}

} // namespace

int RunSimCommand(const SimArguments& arguments, std::ostream& out, std::ostream& err)
{
    // A scripted run neither depends on the user's preferences nor changes them, unless given a folder.
    NetworkManager::prefsFolder = arguments.dataDir;
    Prefs::ForgetMemory();
    if (!arguments.course.empty())
    {
        // The course run's codes pass through unchanged, 3 for an unfinished run among them.
        return RunCourseSim(arguments, out, err);
    }
    // Read before the level, so that a bad script fails without the cost of loading one.
    std::string scriptError;
    std::optional<InputScript> script = InputScript::Load(arguments.input, scriptError);
    if (!script)
    {
        err << scriptError << '\n';
        return 1;
    }
    if (arguments.hash)
    {
        // A hashed run starts where a fresh process does, so that runs in one process (tests) agree too.
        Random::Shared().SetSeed(Random::DefaultSeed);
    }
    ComponentRegistry registry;
    RegisterAllComponents(registry);
    SimRunner runner(registry);
    // Before the level: its ad manager looks for the client when it is created.
    LocalAdNetwork::Attach(runner.GetScene(),
                           std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Ads/AdNetwork.json");
    std::string onlineError;
    if (!AttachRoomClient(runner.GetScene(), arguments.server, onlineError))
    {
        err << onlineError << '\n';
        return 1;
    }
    const LoadResult loaded = runner.LoadLevel(arguments.level);
    if (!loaded.Ok())
    {
        err << loaded.ErrorText();
        return 1;
    }
    runner.SetInput(std::move(*script));
    runner.SetHashing(arguments.hash);
    std::vector<std::string> statuses;
    // May be null. That matters only when a mode is given, and the check below ends such a run, so
    // the later uses under the same condition have a manager.
    NetworkManager* manager = NetworkManager::instance.Get();
    if (!arguments.mode.empty())
    {
        if (manager == nullptr)
        {
            err << arguments.level << ": --mode needs a level with a NetworkManager\n";
            return 1;
        }
        // The online modes keep to the wall clock; an offline run goes as fast as the machine
        // allows.
        if (arguments.mode != "offline")
        {
            runner.GetScene().AddSystem<RealTimePacer>();
        }
        // Added before StartGame, so that the statuses it sends while starting are kept as well.
        // The vector's address and the 1 together name this handler, and the same pair removes it
        // after the run.
        manager->onInfoUpdate.Add(&statuses, 1,
                                  [&statuses](std::string text) { statuses.push_back(std::move(text)); });
        manager->StartGame(ModeNamed(arguments.mode));
    }

    // Opened before the run, so that a bad path fails before any frame is spent.
    std::ofstream traceFile;
    if (!arguments.trace.empty())
    {
        traceFile.open(arguments.trace, std::ios::binary | std::ios::trunc);
        if (!traceFile)
        {
            err << arguments.trace << ": cannot write the trace file\n";
            return 1;
        }
    }
    // The clock is read right around Run: loading is left out, but writing the trace and, in the
    // online modes, the pacer's waiting are counted.
    const auto started = std::chrono::steady_clock::now();
    runner.Run(arguments.frames, arguments.deltaTime, traceFile.is_open() ? &traceFile : nullptr);
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - started;
    if (traceFile.is_open())
    {
        // Late write errors surface only once the buffer is emptied, so the flush has to come
        // before the check.
        traceFile.flush();
        if (!traceFile)
        {
            err << arguments.trace << ": writing the trace failed\n";
            return 1;
        }
    }
    out << "level: " << arguments.level << "\ninput: " << arguments.input
        << "\nframe time: " << FormatFixed(arguments.deltaTime, 6) << " s\n"
        << runner.Summary().ToText();
    if (arguments.timing)
    {
        // `spent` is in microseconds: 600 frames in 30000 us print as 50.0 us a frame.
        out << "timing: " << arguments.frames << " frames, "
            << FormatFixed(spent.count() / arguments.frames, 1) << " us a frame\n";
    }
    if (!arguments.mode.empty())
    {
        manager->onInfoUpdate.Remove(&statuses, 1);
        for (const std::string& status : statuses)
        {
            out << "status: \"" << status << "\"\n";
        }
        // Asked after the last frame while the runner still holds the scene, so it shows where the
        // run ended.
        const RoomClient& client = NetSystem::ClientOf(runner.GetScene());
        out << "room: " << (client.IsInRoom() ? client.RoomName() : "none")
            << "\nremote players: " << RemotePlayers(runner.GetScene()) << '\n';
    }
    return 0;
}

} // namespace hh
