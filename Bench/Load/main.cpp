// handhold-load: drives room servers on the loopback interface with players that behave as the game's do
// (a socket each, 20 stream records a second at a random phase, in rooms of 15) and reports what arrived,
// how late, and how much CPU the servers took. `handhold-load relay` is the bare ENet relay it compares
// against. See docs/net.md for the conditions of the committed figures.

#include "BareRelay.h"
#include "LatencyHistogram.h"
#include "LoadPlan.h"
#include "LoadWorker.h"

#include <charconv>
#include <cstdio>
#include <enet/enet.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

using namespace hh;

namespace
{

using hh::load::LoadPlan;

const char* const Usage =
    "usage: handhold-load --server 127.0.0.1:PORT [--server ...] [--rooms N] [--players 15] [--rate 20]\n"
    "                     [--seconds 10] [--warmup 2] [--threads 4] [--pid PID ...] [--other-pid PID ...]\n"
    "                     [--bare]\n"
    "                     [--room-prefix load] [--game-version 0.01b]\n"
    "       handhold-load relay --port PORT [--max-peers 4095]\n"
    "Rooms go to the servers in turn; --pid names server processes whose CPU time is reported, --other-pid\n"
    "other processes of the run (a room directory's Redis) whose CPU time is reported beside theirs;\n"
    "--bare speaks to `handhold-load relay` instead of handhold-server. Loopback addresses only.\n";

bool ParseNumber(const std::string& text, double low, double high, double& out)
{
    // The whole text has to be a number, so "20x" is refused. The value is stored before the range
    // test, so out may have changed even when the answer is false.
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), out);
    return fault == std::errc{} && end == text.data() + text.size() && out >= low && out <= high;
}

/// "127.x.y.z:port"; anything off the loopback interface is refused, so the tool cannot load a host
/// it does not run on.
bool ParseTarget(const std::string& text, hh::load::LoadTarget& target)
{
    const size_t colon = text.rfind(':');
    double port = 0;
    if (colon == std::string::npos || text.rfind("127.", 0) != 0 ||
        !ParseNumber(text.substr(colon + 1), 1, 65535, port))
    {
        return false;
    }
    target.host = text.substr(0, colon);
    target.port = static_cast<uint16_t>(port);
    ENetAddress address{};
    // The prefix test alone would let "127.abc" through; ENet's parser refuses what is not a
    // numeric address.
    return enet_address_set_host_ip(&address, target.host.c_str()) == 0;
}

/// User plus system CPU seconds of a process, from /proc/PID/stat.
double ProcessCpuSeconds(int pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The process name stands in parentheses and may itself hold spaces or parentheses, so fields
    // are counted from the last closing one.
    const size_t close = text.rfind(')');
    // A process that has ended, or whose file cannot be read, counts as 0 seconds.
    if (close == std::string::npos)
    {
        return 0.0;
    }
    // Skips the parenthesis and the space after it, so the first word read is field 3.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double user = 0;
    double system = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int index = 3; index <= 15 && fields >> field; ++index)
    {
        if (index == 14)
            user = std::stod(field);
        if (index == 15)
            system = std::stod(field);
    }
    // The fields count clock ticks: 250 ticks at 100 a second are 2.5 s.
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double OwnCpuSeconds()
{
    // RUSAGE_SELF covers all threads of the process, so the workers' time is included.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time)
    { return static_cast<double>(time.tv_sec) + time.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int RunRelay(const std::vector<std::string>& arguments)
{
    double port = 0;
    double maxPeers = 4095;
    // Argument 0 is the word "relay", so flags stand at odd positions, each followed by its value.
    for (size_t index = 1; index + 1 < arguments.size(); index += 2)
    {
        const bool ok = arguments[index] == "--port" ? ParseNumber(arguments[index + 1], 1, 65535, port)
                        : arguments[index] == "--max-peers"
                            ? ParseNumber(arguments[index + 1], 1, 4095, maxPeers)
                            : false;
        if (!ok)
        {
            std::cerr << "handhold-load relay: bad argument '" << arguments[index] << " "
                      << arguments[index + 1] << "'\n"
                      << Usage;
            return 2;
        }
    }
    // The port range starts at 1, so 0 means that none was given. An even count means a flag
    // without its value, which the loop above passes over: "relay --port" has two arguments,
    // "relay --port 7000" three.
    if (port == 0 || arguments.size() % 2 == 0)
    {
        std::cerr << Usage;
        return 2;
    }
    return hh::load::BareRelay::Run(static_cast<uint16_t>(port), static_cast<size_t>(maxPeers));
}

/// What a process calls itself (/proc/PID/comm), for the report.
std::string ProcessName(int pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(file, name);
    // The name is empty when the process is gone, and the report still needs a word to print.
    return name.empty() ? "process" : name;
}

/// Processes whose CPU time over the measured window is reported: the servers, and the others of the run.
struct WatchedProcesses
{
    // Kept in the order given; the CPU readings are matched to these ids by index.
    std::vector<int> servers;
    std::vector<int> others;
};

bool ParsePlan(const std::vector<std::string>& arguments, LoadPlan& plan, WatchedProcesses& watched,
               std::string& error)
{
    // Flags may come in any order, and a repeated single-value flag keeps its last value, while
    // --server, --pid and --other-pid add to their lists. What is not named keeps LoadPlan's
    // default. On false, error holds the reason and the plan may be partly filled.
    for (size_t index = 0; index < arguments.size(); ++index)
    {
        const std::string& flag = arguments[index];
        // Handled before the test for a following value, because it takes none and may stand last.
        if (flag == "--bare")
        {
            plan.bare = true;
            continue;
        }
        if (index + 1 >= arguments.size())
        {
            error = flag + " needs a value";
            return false;
        }
        // Steps over the value, so the loop's own increment lands on the next flag.
        const std::string& value = arguments[++index];
        double number = 0;
        bool ok = true;
        if (flag == "--server")
            ok = ParseTarget(value, plan.targets.emplace_back());
        else if (flag == "--rooms")
            ok = ParseNumber(value, 1, 100000, number), plan.rooms = static_cast<int>(number);
        else if (flag == "--players")
            ok = ParseNumber(value, 2, 64, number), plan.playersPerRoom = static_cast<int>(number);
        else if (flag == "--rate")
            ok = ParseNumber(value, 1, 120, plan.recordsPerSecond);
        else if (flag == "--seconds")
            ok = ParseNumber(value, 1, 600, plan.measureSeconds);
        else if (flag == "--warmup")
            ok = ParseNumber(value, 0, 60, plan.warmupSeconds);
        else if (flag == "--threads")
            ok = ParseNumber(value, 1, 64, number), plan.threads = static_cast<int>(number);
        else if (flag == "--pid")
            ok = ParseNumber(value, 1, 1e9, number), watched.servers.push_back(static_cast<int>(number));
        else if (flag == "--other-pid")
            ok = ParseNumber(value, 1, 1e9, number), watched.others.push_back(static_cast<int>(number));
        else if (flag == "--room-prefix")
            plan.roomPrefix = value;
        else if (flag == "--game-version")
            plan.gameVersion = value;
        else
        {
            error = "unknown argument '" + flag + "'";
            return false;
        }
        if (!ok)
        {
            error = flag + " '" + value + "' is not valid" +
                    (flag == "--server" ? " (a loopback address 127.x.y.z:PORT)" : "");
            return false;
        }
    }
    // Workers pick a target by room number modulo the number of targets, so the list must not be
    // empty.
    if (plan.targets.empty())
    {
        error = "no --server";
        return false;
    }
    return true;
}

void Report(const LoadPlan& plan, const hh::load::WorkerResult& total, const WatchedProcesses& watched,
            const std::vector<double>& serverCpu, const std::vector<double>& otherCpu, double generatorCpu)
{
    // With nothing expected the share is reported as 0 rather than dividing by zero.
    const double delivered = total.expected == 0 ? 0.0
                                                 : 100.0 * static_cast<double>(total.delivered) /
                                                       static_cast<double>(total.expected);
    double serverSum = 0;
    std::printf(
        "%d rooms of %d players, %g records/s each at random phases, %g s warm-up, %g s measured, %zu %s\n",
        plan.rooms, plan.playersPerRoom, plan.recordsPerSecond, plan.warmupSeconds, plan.measureSeconds,
        plan.targets.size(), plan.bare ? "bare relays" : "servers");
    std::printf("delivered %.3f %% (%llu of %llu); latency ms p50 %.1f p90 %.1f p99 %.1f p99.9 %.1f\n",
                delivered, static_cast<unsigned long long>(total.delivered),
                static_cast<unsigned long long>(total.expected), total.latency.Percentile(0.5),
                total.latency.Percentile(0.9), total.latency.Percentile(0.99),
                total.latency.Percentile(0.999));
    // The CPU vectors hold seconds used within the window: 3.2 s over a 10 s window prints as 32 %
    // of a core. A process with several busy threads can pass 100 %.
    for (size_t index = 0; index < watched.servers.size(); ++index)
    {
        std::printf("server pid %d: %.1f %% of a core\n", watched.servers[index],
                    100.0 * serverCpu[index] / plan.measureSeconds);
        serverSum += serverCpu[index];
    }
    for (size_t index = 0; index < watched.others.size(); ++index)
    {
        std::printf("%s pid %d: %.1f %% of a core\n", ProcessName(watched.others[index]).c_str(),
                    watched.others[index], 100.0 * otherCpu[index] / plan.measureSeconds);
    }
    std::printf("generator: %.1f cores\n", generatorCpu / plan.measureSeconds);
    // Repeats the main figures on one line of key=value pairs. Here server_cpu is the sum over all
    // --pid processes; the --other-pid ones are not in it.
    std::printf("RESULT rooms=%d delivered=%.3f p50=%.1f p99=%.1f p999=%.1f server_cpu=%.1f\n", plan.rooms,
                delivered, total.latency.Percentile(0.5), total.latency.Percentile(0.99),
                total.latency.Percentile(0.999), 100.0 * serverSum / plan.measureSeconds);
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!arguments.empty() && (arguments[0] == "--help" || arguments[0] == "-h"))
    {
        std::cout << Usage;
        return 0;
    }
    // Has to come before the workers are built, since their constructors create ENet hosts.
    enet_initialize();
    if (!arguments.empty() && arguments[0] == "relay")
    {
        return RunRelay(arguments);
    }
    LoadPlan plan;
    WatchedProcesses watched;
    std::string error;
    if (!ParsePlan(arguments, plan, watched, error))
    {
        std::cerr << "handhold-load: " << error << "\n" << Usage;
        return 2;
    }
    // Workers keep references to plan and shared, so both are declared before them and outlive
    // them.
    hh::load::LoadShared shared;
    std::vector<std::unique_ptr<hh::load::LoadWorker>> workers;
    int firstRoom = 0;
    for (int thread = 0; thread < plan.threads; ++thread)
    {
        // The remainder goes to the first threads, one room each: 10 rooms on 4 threads give 3, 3,
        // 2 and 2, starting at rooms 0, 3, 6 and 8. With more threads than rooms, some workers
        // have no players.
        const int rooms = plan.rooms / plan.threads + (thread < plan.rooms % plan.threads ? 1 : 0);
        // The constructor runs on this thread and already starts the connections. Each worker gets
        // a seed of its own, so phases differ between threads yet repeat from run to run.
        workers.push_back(std::make_unique<hh::load::LoadWorker>(plan, shared, firstRoom, rooms,
                                                                 static_cast<uint32_t>(20270103 + thread)));
        firstRoom += rooms;
    }
    std::vector<std::thread> threads;
    for (auto& worker : workers)
    {
        // The lambda holds a reference to the vector's element, so workers must not grow or shrink
        // while the threads run.
        threads.emplace_back([&worker] { worker->Run(); });
    }
    const size_t players = static_cast<size_t>(plan.rooms * plan.playersPerRoom);
    // Each worker adds all its players to the two counters once its set-up is over, at the latest
    // after its time limit, so this wait ends.
    while (shared.ready + shared.failed < players)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (shared.failed > 0)
    {
        std::cerr << "handhold-load: " << shared.failed << " of " << players << " players could not join\n";
        // Must be set before the joins: workers stay in their waiting loop until the start is no
        // longer 0, and a negative value makes them return.
        shared.startUs = -1;
        for (std::thread& thread : threads)
            thread.join();
        return 1;
    }
    // Lies 300 ms ahead, so that the workers, which look for it between waits of about 5 ms, see
    // it before the first record is due.
    const int64_t startUs = shared.NowUs() + 300000;
    shared.startUs = startUs;
    // Turns seconds after the start into a point on the workers' own clock, so the CPU readings
    // line up with their window.
    const auto at = [&](double seconds)
    { return shared.epoch + std::chrono::microseconds(startUs + static_cast<int64_t>(seconds * 1e6)); };
    std::this_thread::sleep_until(at(plan.warmupSeconds));
    const auto cpuOf = [](const std::vector<int>& pids)
    {
        std::vector<double> seconds;
        for (const int pid : pids)
            seconds.push_back(ProcessCpuSeconds(pid));
        return seconds;
    };
    // Read after the warm-up, so that connecting and warming up are not charged to the servers.
    std::vector<double> serverCpu = cpuOf(watched.servers);
    std::vector<double> otherCpu = cpuOf(watched.others);
    const double ownBefore = OwnCpuSeconds();
    std::this_thread::sleep_until(at(plan.warmupSeconds + plan.measureSeconds));
    const auto since = [&cpuOf](const std::vector<int>& pids, std::vector<double>& seconds)
    {
        const std::vector<double> now = cpuOf(pids);
        // Replaces each first reading with the difference: 4.0 s before and 7.2 s now leave 3.2 s.
        for (size_t index = 0; index < pids.size(); ++index)
            seconds[index] = now[index] - seconds[index];
    };
    since(watched.servers, serverCpu);
    since(watched.others, otherCpu);
    // Taken before the joins, so the workers' extra second of waiting for late records is not
    // included.
    const double generatorCpu = OwnCpuSeconds() - ownBefore;
    // The results have no lock and still change during the drain, so they may be read only after
    // every thread has ended.
    for (std::thread& thread : threads)
        thread.join();
    hh::load::WorkerResult total;
    for (const auto& worker : workers)
    {
        total.expected += worker->Result().expected;
        total.delivered += worker->Result().delivered;
        // Percentiles cannot be averaged across workers, so the bucket counts are added and the
        // percentiles taken from the sum.
        total.latency.Merge(worker->Result().latency);
    }
    Report(plan, total, watched, serverCpu, otherCpu, generatorCpu);
    return 0;
}
