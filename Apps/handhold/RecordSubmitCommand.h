#pragma once

#include <iosfwd>
#include <string>

namespace hh
{

/// `handhold record submit` options.
struct RecordSubmitArguments
{
    /// A course run's record, as `sim --course --record` or the game writes it.
    std::string file;
    /// The room server, "HOST:PORT".
    std::string server;
    /// The name the record is kept under on the board.
    std::string playerName = "Scripted Runner";
    /// How long to wait for the server's verdict, seconds of wall clock.
    float timeoutSeconds = 60.0f;
};

/// `handhold record submit`: sends a course run's record to a room server's leaderboard, as the course's
/// result panel does, and prints the server's verdict: "accepted: 12.345 s, rank 1 of 3" or "refused:
/// <reason>". Answers 0 when accepted, 3 when refused, 1 when the file cannot be read or no verdict came
/// (the reason goes to `err`).
int RunRecordSubmitCommand(const RecordSubmitArguments& arguments, std::ostream& out, std::ostream& err);

} // namespace hh
