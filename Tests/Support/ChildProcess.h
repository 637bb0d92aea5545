#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

// Helpers for the tests that start one of our programs as a child process and read what it wrote.
namespace hh::test
{

/// The whole text of a file; empty when there is none.
inline std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

/// Waits at most the given time for the child to end and kills it if it does not. Answers its wait status,
/// or -1 when it had to be killed.
inline int WaitForExit(pid_t child, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
}

/// Whether a status from WaitForExit says the child ended by itself with exit code 0.
inline bool ExitedCleanly(int status)
{
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// What a finished program wrote and how it ended.
struct ProgramRun
{
    /// From WaitForExit: -1 when it had to be killed.
    int status = -1;
    std::string out;
    std::string err;
};

/// Runs a program with the arguments (the first is the program) and its environment less the variables named
/// in `unset`, waits at most `limit` for it, and answers what it wrote to its standard output and error.
inline ProgramRun RunProgram(std::vector<std::string> arguments, const std::vector<std::string>& unset,
                             std::chrono::milliseconds limit, const std::string& scratch)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string variable = *entry;
        bool dropped = false;
        for (const std::string& name : unset)
        {
            dropped = dropped || variable.rfind(name + "=", 0) == 0;
        }
        if (!dropped)
        {
            environment.push_back(variable);
        }
    }
    auto pointers = [](std::vector<std::string>& texts)
    {
        std::vector<char*> list;
        for (std::string& text : texts)
        {
            list.push_back(text.data());
        }
        list.push_back(nullptr);
        return list;
    };
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(environment);
    const std::string outPath = scratch + ".out";
    const std::string errPath = scratch + ".err";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t child = 0;
    ProgramRun run;
    if (posix_spawn(&child, argv[0], &files, nullptr, argv.data(), envp.data()) == 0)
    {
        run.status = WaitForExit(child, limit);
    }
    posix_spawn_file_actions_destroy(&files);
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return run;
}

} // namespace hh::test
