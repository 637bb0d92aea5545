#pragma once

#include <cstddef>
#include <optional>
#include <string>

/// Reading a whole file with a reason a person can act on when it cannot be read.
namespace hh::TextFile
{

/// The most each kind of file the game reads may hold, in bytes. Each is far above what such a file holds
/// (the park is 54 kB, the character's animation asset 150 kB, the demo's replay 330 kB), and low enough that
/// an endless input (`/dev/zero`, a pipe) or a wrong file is refused at once instead of filling the memory.
namespace Limit
{
constexpr size_t MiB = size_t{1} << 20;
/// Levels and templates.
constexpr size_t Level = 64 * MiB;
/// The character's animation asset.
constexpr size_t AnimationAsset = 16 * MiB;
/// Input scripts (`sim --input`, `replay record`).
constexpr size_t InputScript = 16 * MiB;
/// Replays: a few hundred bytes a frame, for runs of hours.
constexpr size_t Replay = 256 * MiB;
/// The small settings files (the room client's, the ad network's) and the preferences.
constexpr size_t Settings = 1 * MiB;
/// Sound clips, WAV: ten seconds of eight channels of 32-bit samples at 192 kHz fit.
constexpr size_t Sound = 64 * MiB;
} // namespace Limit

/// The whole content of a file (bytes as they are), or why not in `error`: "it does not exist", "it is a
/// folder", "no permission to read it", "reading it failed", "it holds more than N MiB, the most this kind of
/// file may hold". A file longer than `maxBytes` is refused before it is read when its size is known, and
/// once that many bytes have come otherwise (a device or a pipe), so it never takes more memory than that.
std::optional<std::string> Read(const std::string& file, std::string& error, size_t maxBytes);

/// The reason `Read` gives for a file longer than `maxBytes`.
std::string TooLong(size_t maxBytes);

} // namespace hh::TextFile
