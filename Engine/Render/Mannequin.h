#pragma once

#include "Engine/Animation/HumanBodyBones.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec3.h"

#include <array>
#include <functional>
#include <vector>

namespace hh
{

/// World positions of a character's humanoid bones (the joints), and the character's rotation.
struct HumanoidPose
{
    std::array<Vec3, HumanBodyBoneCount> positions{};
    std::array<bool, HumanBodyBoneCount> present{};
    Quat rotation;

    void Set(HumanBodyBones bone, const Vec3& position)
    {
        positions[static_cast<size_t>(bone)] = position;
        present[static_cast<size_t>(bone)] = true;
    }
    bool Has(HumanBodyBones bone) const { return present[static_cast<size_t>(bone)]; }
    const Vec3& operator[](HumanBodyBones bone) const { return positions[static_cast<size_t>(bone)]; }
};

/// Segment lengths of the limbs in metres (the skeleton's).
struct LimbLengths
{
    float upperArm = 0.32f;
    float lowerArm = 0.3f;
    float upperLeg = 0.46f;
    float lowerLeg = 0.46f;
};

/// One solid of the mannequin: a capsule from `from` to `to`, a sphere at `from`, or a box at `from`.
struct MannequinPart
{
    enum class Kind
    {
        Capsule,
        Sphere,
        Box
    };

    Kind kind = Kind::Sphere;
    Vec3 from;
    Vec3 to;
    float radius = 0.0f;
    /// Box only: full edge lengths and rotation.
    Vec3 size;
    Quat rotation;
    /// Drawn in a darker shade (the face, so the facing reads at a glance).
    bool accent = false;
    /// The bone the part starts from (a forearm's is the lower arm), so a part can be named.
    HumanBodyBones bone = HumanBodyBones::Count;
    /// Capsule only: whether its end spheres need drawing. Where a chain of capsules meets at a joint, or a
    /// bigger sphere sits on an end, one sphere is enough; the part's solid is still the whole capsule.
    bool drawStart = true;
    bool drawEnd = true;
};

/// The character drawn as a mannequin of capsules and spheres from its humanoid bones. Each arm and leg
/// is solved again with two-bone IK from its root joint (shoulder, hip) to its end bone (hand, foot),
/// which the animation's IK pass has already moved towards its goal, keeping the skeleton's segment
/// lengths and bending the elbow or knee to the side where the animation put it. So a hand pinned to a
/// ledge reaches the ledge with an arm of the right length, and a limb never stretches.
namespace Mannequin
{

/// Whether a sphere (centre, radius in metres) would sit inside something solid of the scene.
using SolidTest = std::function<bool(const Vec3& center, float radius)>;

/// The solids for a pose; bones the pose lacks leave out the parts that need them. Clears out first. With a
/// solid test, an elbow or knee that would bend into something solid (a knee into the wall the feet are
/// braced on) turns about its limb's line to the nearest side that is free, so the limb is drawn whole.
void Build(const HumanoidPose& pose, const LimbLengths& limbs, std::vector<MannequinPart>& out,
           const SolidTest& solid = {});

} // namespace Mannequin
} // namespace hh
