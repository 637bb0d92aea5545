#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hh
{

class GameObject;
class Scene;

/// The state of a simulated frame that decides the frames after it, in parts: each part has a readable
/// value (floats written so that they read back exactly) and a hash of its canonical bytes, and the frame's
/// hash covers every part in a fixed order. Two runs whose digests agree frame by frame behaved the same.
struct StateDigest
{
    struct Part
    {
        std::string name;
        std::string value;
        std::uint64_t hash = 0;
    };

    std::vector<Part> parts;
    std::uint64_t hash = 0;

    /// The digest of the scene's frame as it stands, watching the character (nullptr: none this frame).
    /// Parts, in order: clock, position, rotation, velocity, capsule, ability, climb, health, animation,
    /// parameters, random (the shared generator).
    static StateDigest Of(Scene& scene, GameObject* character);
    /// The part of that name, or nullptr.
    const Part* Find(const std::string& name) const;
};

} // namespace hh
