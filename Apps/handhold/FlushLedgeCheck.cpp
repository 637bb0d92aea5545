#include "Apps/handhold/FlushLedgeCheck.h"

#include "Engine/Physics/BoxCollider.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/LayerNames.h"
#include "Engine/Scene/Scene.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace hh
{
namespace
{

/// A climbable box in the world: its centre, its horizontal axes and half extents, and its top's height.
struct LedgeBox
{
    std::string path;
    Vec3 centre;
    Vec3 axisX;
    Vec3 axisZ;
    float halfX = 0.0f;
    float halfZ = 0.0f;
    float top = 0.0f;
};

/// Cosine of the largest angle between two axes that still counts as the same direction.
constexpr float ParallelCosine = 0.9999f;

std::string PathOf(const GameObject& object)
{
    const SceneNode* parent = object.Node().Parent();
    return parent != nullptr ? PathOf(parent->Owner()) + "/" + object.Name() : object.Name();
}

bool IsClimbableLayer(int layer)
{
    static const LayerNames names;
    return layer == names.IndexOf("Climbable") || layer == names.IndexOf("Ledge");
}

/// The box in world terms, or false for one that does not stand upright (a ledge seam needs level tops).
bool ToLedgeBox(const BoxCollider& box, LedgeBox& out)
{
    const SceneNode& node = box.Node();
    const Quat rotation = node.Rotation();
    if (Vec3::Dot(rotation * Vec3::Up(), Vec3::Up()) < ParallelCosine)
    {
        return false;
    }
    const Vec3 half = box.Size() * 0.5f;
    out.path = PathOf(box.GetGameObject());
    out.centre = node.TransformPoint(box.Center());
    out.axisX = rotation * Vec3::Right();
    out.axisZ = rotation * Vec3::Forward();
    out.halfX = std::fabs(half.x);
    out.halfZ = std::fabs(half.z);
    out.top = out.centre.y + std::fabs(half.y);
    return true;
}

bool Near(float a, float b)
{
    return std::fabs(a - b) <= FlushLedgeCheck::Tolerance;
}

/// Whether b continues a along the axis (one end meets the other) with a face across that axis in common,
/// and if so where the seam's shared edge lies.
bool MeetEndToEnd(const LedgeBox& a, const LedgeBox& b, const Vec3& along, float halfAlongA, float halfAlongB,
                  const Vec3& across, float halfAcrossA, float halfAcrossB, Vec3& seam)
{
    const float centreA = Vec3::Dot(a.centre, along);
    const float centreB = Vec3::Dot(b.centre, along);
    const float end = centreA < centreB ? centreA + halfAlongA : centreA - halfAlongA;
    const float start = centreA < centreB ? centreB - halfAlongB : centreB + halfAlongB;
    if (!Near(end, start))
    {
        return false;
    }
    const float acrossA = Vec3::Dot(a.centre, across);
    const float acrossB = Vec3::Dot(b.centre, across);
    for (const float side : {-1.0f, 1.0f})
    {
        const float faceA = acrossA + side * halfAcrossA;
        if (Near(faceA, acrossB + side * halfAcrossB))
        {
            // The axes are horizontal unit vectors, so these two coordinates place the seam's foot.
            seam = along * end + across * faceA;
            seam.y = a.top;
            return true;
        }
    }
    return false;
}

bool FormSeam(const LedgeBox& a, const LedgeBox& b, Vec3& seam)
{
    if (!Near(a.top, b.top))
    {
        return false;
    }
    const float alignedX = Vec3::Dot(a.axisX, b.axisX);
    if (std::fabs(alignedX) >= ParallelCosine)
    {
        return MeetEndToEnd(a, b, a.axisX, a.halfX, b.halfX, a.axisZ, a.halfZ, b.halfZ, seam) ||
               MeetEndToEnd(a, b, a.axisZ, a.halfZ, b.halfZ, a.axisX, a.halfX, b.halfX, seam);
    }
    // Turned a quarter turn against each other: b's x runs along a's z.
    if (std::fabs(Vec3::Dot(a.axisX, b.axisZ)) >= ParallelCosine)
    {
        return MeetEndToEnd(a, b, a.axisX, a.halfX, b.halfZ, a.axisZ, a.halfZ, b.halfX, seam) ||
               MeetEndToEnd(a, b, a.axisZ, a.halfZ, b.halfX, a.axisX, a.halfX, b.halfZ, seam);
    }
    return false;
}

std::vector<LedgeBox> ClimbableBoxes(const Scene& scene)
{
    std::vector<LedgeBox> boxes;
    for (const GameObject* root : scene.RootObjects())
    {
        for (const BoxCollider* box : root->GetComponentsInChildren<BoxCollider>(true))
        {
            LedgeBox ledgeBox;
            if (!box->IsTrigger() && IsClimbableLayer(box->GetGameObject().Layer()) &&
                ToLedgeBox(*box, ledgeBox))
            {
                boxes.push_back(std::move(ledgeBox));
            }
        }
    }
    return boxes;
}

} // namespace

std::vector<FlushLedgeCheck::Seam> FlushLedgeCheck::Find(const Scene& scene)
{
    const std::vector<LedgeBox> boxes = ClimbableBoxes(scene);
    // Only boxes whose tops share a centimetre band (or the one above) can meet at a seam, so a level of
    // many boxes is compared band by band instead of every box with every other.
    std::map<long, std::vector<size_t>> bands;
    for (size_t index = 0; index < boxes.size(); ++index)
    {
        bands[std::lround(boxes[index].top / Tolerance)].push_back(index);
    }
    std::vector<Seam> seams;
    for (size_t index = 0; index < boxes.size(); ++index)
    {
        const long band = std::lround(boxes[index].top / Tolerance);
        for (const long neighbour : {band - 1, band, band + 1})
        {
            const auto found = bands.find(neighbour);
            if (found == bands.end())
            {
                continue;
            }
            for (const size_t other : found->second)
            {
                Vec3 point;
                if (other > index && FormSeam(boxes[index], boxes[other], point))
                {
                    seams.push_back({boxes[index].path, boxes[other].path, point});
                }
            }
        }
    }
    return seams;
}

std::string FlushLedgeCheck::Describe(const Seam& seam)
{
    char where[96];
    std::snprintf(where, sizeof(where), "(%.2f, %.2f, %.2f)", seam.point.x, seam.point.y, seam.point.z);
    return "warning: ledge made of flush colliders '" + seam.first + "' and '" + seam.second + "' at " +
           where + ": a hanging character stops shimmying at the seam; make the ledge one collider";
}

} // namespace hh
