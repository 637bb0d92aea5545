#pragma once

#include <iosfwd>
#include <string>

namespace hh
{

/// What `check-level --reach` adds.
struct ReachOptions
{
    bool run = false;
    /// Where the reach picture goes (a PNG), or "" for none.
    std::string picture;
};

/// `handhold check-level FILE`: runs every check of loading the level or template file and prints each
/// problem on its own line, or "ok". A level that loads is then built and its geometry checked for what
/// would trouble the player (a ledge made of flush colliders); each such warning gets its own line before
/// "ok". With `reach.run` a level's reach check (ReachCheck) adds its warnings too, and its picture is
/// written where asked. Answers the exit code: 0 when there is no problem (warnings included), 1 otherwise.
int RunCheckLevelCommand(const std::string& file, std::ostream& out, const ReachOptions& reach = {});

} // namespace hh
