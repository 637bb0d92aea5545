/*
 * Parses the command line into one command and hands it to the function that runs it, whose result
 * becomes the exit code. A parse error ends the program before any command runs.
 */
#include "Apps/handhold/CheckLevelCommand.h"
#include "Apps/handhold/CommandLine.h"
#include "Apps/handhold/Game.h"
#include "Apps/handhold/ReplayCommand.h"
#include "Apps/handhold/SimCommand.h"

#include <iostream>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const hh::ParsedCommand command = hh::CommandLine::Parse(arguments);
    if (!command.error.empty())
    {
        // A bad command line writes to the error stream and returns 2, while requested help goes
        // to standard output and returns 0, so a script can tell them apart.
        std::cerr << "handhold: " << command.error << "\n" << hh::CommandLine::Synopsis();
        return 2;
    }
    switch (command.kind)
    {
    case hh::ParsedCommand::Kind::Sim:
        return hh::RunSimCommand(command.sim, std::cout, std::cerr);
    case hh::ParsedCommand::Kind::CheckLevel:
        return hh::RunCheckLevelCommand(command.levelFile, std::cout, {command.reach, command.reachPicture});
    case hh::ParsedCommand::Kind::ReplayRecord:
        return hh::RunReplayRecordCommand(command.replay, std::cout, std::cerr);
    case hh::ParsedCommand::Kind::ReplayVerify:
        return hh::RunReplayVerifyCommand(command.replay, std::cout, std::cerr);
    case hh::ParsedCommand::Kind::RecordSubmit:
        return hh::RunRecordSubmitCommand(command.submit, std::cout, std::cerr);
    case hh::ParsedCommand::Kind::Help:
        std::cout << hh::CommandLine::Usage();
        return 0;
    // Leaves the switch for the RunGame call below, where the other kinds have already returned.
    case hh::ParsedCommand::Kind::Game:
        break;
    }
    return hh::RunGame(command.gameArguments);
}
