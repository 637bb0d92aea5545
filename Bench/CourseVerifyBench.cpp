// What the server's verifier costs per course record: a submitted record of the Walls And Rungs course read,
// its level and rules hashed and the whole run played again with the game's simulation (`CourseVerifier`),
// against the bare scripted run of the same course in the same iteration (the level loaded and the script
// played, nothing checked). No course takes 60 s yet; a run's cost grows with its frames after the level's
// load, so the course seconds verified per second of one core, over 60, is the rate for a 60 s course (a
// little low: each record pays the load once).

#include "Apps/Sim/SimRunner.h"
#include "Apps/handhold-server/CourseVerifier.h"
#include "Apps/handhold/CommandLine.h"
#include "Apps/handhold/Components.h"
#include "Apps/handhold/CourseSim.h"
#include "Apps/handhold/SimCommand.h"
#include "Assets/Scripts/Components/Course.h"
#include "Engine/Ads/LocalAdNetwork.h"
#include "Engine/Core/Random.h"
#include "Engine/Input/CourseRunRecord.h"
#include "Engine/Registry/ComponentRegistry.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <unistd.h>

using namespace hh;

namespace
{

const char* const CourseName = "Walls And Rungs";

std::string Levels()
{
    return std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Levels";
}

hh::CourseRunRecord RecordedRun()
{
    const std::string file =
        (std::filesystem::temp_directory_path() / ("hh_bench_run_" + std::to_string(getpid()) + ".json"))
            .string();
    hh::SimArguments arguments;
    arguments.course = CourseName;
    arguments.record = file;
    std::ostringstream out;
    std::ostringstream err;
    hh::RunSimCommand(arguments, out, err);
    std::string error;
    const std::optional<hh::CourseRunRecord> record = hh::CourseRunRecord::Read(file, error);
    std::filesystem::remove(file);
    return *record;
}

double BareRunSeconds(const hh::CourseRunRecord& run)
{
    const auto start = std::chrono::steady_clock::now();
    hh::Random::Shared().SetSeed(hh::Random::DefaultSeed);
    hh::ComponentRegistry registry;
    hh::RegisterAllComponents(registry);
    hh::SimRunner runner(registry);
    hh::LocalAdNetwork::Attach(runner.GetScene(),
                               std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Ads/AdNetwork.json");
    runner.LoadLevel(Levels() + "/Park.json");
    hh::CourseSim::PlaceAtSpawn(runner, *Course::Named(runner.GetScene(), CourseName));
    runner.SetInput(run.input);
    for (size_t frame = 0; frame < run.frames.size(); ++frame)
    {
        runner.Step(run.deltaTime);
    }
    benchmark::DoNotOptimize(runner.Character());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// Per iteration one verification and one bare run, each timed; printed: both per record, their ratio, the
/// course seconds verified per second of one core and what that makes for a 60 s course.
void BM_CourseVerifier_RecordAgainstBareRun(benchmark::State& state)
{
    const hh::CourseRunRecord run = RecordedRun();
    const std::string submission = run.ToSubmissionJson();
    const std::vector<uint8_t> bytes(submission.begin(), submission.end());
    hh::CourseVerifier verifier(Levels(), run.gameVersion, 600.0);
    double verifySeconds = 0.0;
    double bareSeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        const hh::RunVerdict verdict = verifier.Verify(bytes);
        verifySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!verdict.accepted)
        {
            state.SkipWithError(verdict.reason.c_str());
            return;
        }
        bareSeconds += BareRunSeconds(run);
    }
    const double iterations = static_cast<double>(state.iterations());
    const double courseSeconds = run.frames.size() * run.deltaTime;
    state.counters["course_s"] = courseSeconds;
    state.counters["verify_ms"] = verifySeconds / iterations * 1000.0;
    state.counters["bare_run_ms"] = bareSeconds / iterations * 1000.0;
    state.counters["ratio"] = bareSeconds > 0.0 ? verifySeconds / bareSeconds : 0.0;
    state.counters["course_s_per_core_s"] = courseSeconds * iterations / verifySeconds;
    state.counters["verifications_per_core_s_60s_course"] = courseSeconds * iterations / verifySeconds / 60.0;
}

} // namespace

BENCHMARK(BM_CourseVerifier_RecordAgainstBareRun)->Unit(benchmark::kMillisecond)->MinTime(3.0);
