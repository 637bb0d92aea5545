#include "Apps/handhold/FlushLedgeCheck.h"

#include "Engine/Physics/BoxCollider.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/LayerNames.h"
#include "Engine/Scene/Scene.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

namespace hh
{
namespace
{

/// One upright side face of a box: its outward horizontal normal, its plane's offset along that normal, and
/// its extent along the horizontal direction it runs in.
struct SideFace
{
    Vec3 normal;
    float offset = 0.0f;
    Vec3 along;
    float centreAlong = 0.0f;
    float halfLength = 0.0f;
};

/// A climbable box in the world: its four side faces, its top's height and its footprint on the ground
/// (the horizontal bounds of its faces).
struct LedgeBox
{
    std::string path;
    std::array<SideFace, 4> faces;
    float top = 0.0f;
    float lowX = 0.0f;
    float highX = 0.0f;
    float lowZ = 0.0f;
    float highZ = 0.0f;
};

/// Metres: the side of the ground's cells that boxes are sorted into, about the size of a level's pieces.
constexpr float CellSize = 2.0f;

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

/// The faces across one horizontal axis of the box (half its extent along it), which run along the other.
void AddFacesAcross(const Vec3& centre, const Vec3& axis, float half, const Vec3& other, float otherHalf,
                    SideFace* faces)
{
    for (const float side : {-1.0f, 1.0f})
    {
        SideFace& face = *faces++;
        face.normal = axis * side;
        face.offset = Vec3::Dot(centre, face.normal) + half;
        face.along = other;
        face.centreAlong = Vec3::Dot(centre, other);
        face.halfLength = otherHalf;
    }
}

/// The box in world terms, or false for one with no level top (none of its axes upright), which makes no
/// ledge a seam could split. Any turn about the vertical, and any quarter turn that lays a box on its side,
/// keeps a level top.
bool ToLedgeBox(const BoxCollider& box, LedgeBox& out)
{
    const SceneNode& node = box.Node();
    const Quat rotation = node.Rotation();
    const Vec3 half = box.Size() * 0.5f;
    const std::array<Vec3, 3> axes{rotation * Vec3::Right(), rotation * Vec3::Up(),
                                   rotation * Vec3::Forward()};
    const std::array<float, 3> halves{std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
    for (size_t upright = 0; upright < axes.size(); ++upright)
    {
        if (std::fabs(Vec3::Dot(axes[upright], Vec3::Up())) < ParallelCosine)
        {
            continue;
        }
        const size_t first = (upright + 1) % 3;
        const size_t second = (upright + 2) % 3;
        const Vec3 centre = node.TransformPoint(box.Center());
        out.path = PathOf(box.GetGameObject());
        out.top = centre.y + halves[upright];
        AddFacesAcross(centre, axes[first], halves[first], axes[second], halves[second], &out.faces[0]);
        AddFacesAcross(centre, axes[second], halves[second], axes[first], halves[first], &out.faces[2]);
        const float reachX =
            std::fabs(axes[first].x) * halves[first] + std::fabs(axes[second].x) * halves[second];
        const float reachZ =
            std::fabs(axes[first].z) * halves[first] + std::fabs(axes[second].z) * halves[second];
        out.lowX = centre.x - reachX;
        out.highX = centre.x + reachX;
        out.lowZ = centre.z - reachZ;
        out.highZ = centre.z + reachZ;
        return true;
    }
    return false;
}

bool Near(float a, float b)
{
    return std::fabs(a - b) <= FlushLedgeCheck::Tolerance;
}

/// Whether two side faces lie in one plane, facing the same way, and touch or overlap along it; if so where
/// the seam lies: the end of a's face that falls on b's (or, when b's lies within a's, an end of b's).
bool ShareFace(const SideFace& a, const SideFace& b, float top, Vec3& seam)
{
    if (Vec3::Dot(a.normal, b.normal) < ParallelCosine || !Near(a.offset, b.offset))
    {
        return false;
    }
    const float centreB = Vec3::Dot(b.along, a.along) >= 0.0f ? b.centreAlong : -b.centreAlong;
    const float lowA = a.centreAlong - a.halfLength;
    const float highA = a.centreAlong + a.halfLength;
    const float lowB = centreB - b.halfLength;
    const float highB = centreB + b.halfLength;
    const auto within = [](float value, float low, float high)
    { return value >= low - FlushLedgeCheck::Tolerance && value <= high + FlushLedgeCheck::Tolerance; };
    for (const float end : {highA, lowA, lowB, highB})
    {
        const bool onA = within(end, lowA, highA);
        const bool onB = within(end, lowB, highB);
        if (onA && onB)
        {
            // The two directions are horizontal unit vectors at right angles, so these place the seam's foot.
            seam = a.along * end + a.normal * a.offset;
            seam.y = top;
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
    for (const SideFace& faceA : a.faces)
    {
        for (const SideFace& faceB : b.faces)
        {
            if (ShareFace(faceA, faceB, a.top, seam))
            {
                return true;
            }
        }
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

/// Climbable boxes sorted by height band and ground cell.
class BoxGrid
{
public:
    explicit BoxGrid(const std::vector<LedgeBox>& boxes) : _boxes(boxes)
    {
        for (size_t index = 0; index < boxes.size(); ++index)
        {
            ForEachCell(boxes[index], [&](const Cell& cell) { _cells[cell].push_back(index); });
        }
    }

    /// Calls `visit` once for each box after `index` (in the list) that may form a seam with it: tops in
    /// neighbouring bands, footprints within the tolerance of each other.
    template <class Visit> void ForEachNeighbour(size_t index, const Visit& visit) const
    {
        const LedgeBox& box = _boxes[index];
        const long band = BandOf(box);
        ForEachCell(box,
                    [&](const Cell& cell)
                    {
                        for (const long neighbour : {band - 1, band, band + 1})
                        {
                            const auto found = _cells.find({neighbour, cell.x, cell.z});
                            if (found == _cells.end())
                            {
                                continue;
                            }
                            for (const size_t other : found->second)
                            {
                                if (other > index && FirstSharedCell(box, _boxes[other], cell))
                                {
                                    visit(other);
                                }
                            }
                        }
                    });
    }

private:
    struct Cell
    {
        long band = 0;
        long x = 0;
        long z = 0;
        bool operator<(const Cell& other) const
        {
            return std::tie(band, x, z) < std::tie(other.band, other.x, other.z);
        }
    };

    static long BandOf(const LedgeBox& box) { return std::lround(box.top / FlushLedgeCheck::Tolerance); }
    static long CellOf(float coordinate) { return static_cast<long>(std::floor(coordinate / CellSize)); }

    /// The cells of the box's own band that its footprint, grown by the tolerance, covers.
    template <class Visit> static void ForEachCell(const LedgeBox& box, const Visit& visit)
    {
        const float grow = FlushLedgeCheck::Tolerance;
        const long band = BandOf(box);
        for (long x = CellOf(box.lowX - grow); x <= CellOf(box.highX + grow); ++x)
        {
            for (long z = CellOf(box.lowZ - grow); z <= CellOf(box.highZ + grow); ++z)
            {
                visit(Cell{band, x, z});
            }
        }
    }

    /// Whether the two grown footprints overlap and `cell` holds the low corner of their overlap: each pair
    /// that shares several cells is then compared in one of them only.
    static bool FirstSharedCell(const LedgeBox& a, const LedgeBox& b, const Cell& cell)
    {
        const float grow = FlushLedgeCheck::Tolerance;
        const float lowX = std::max(a.lowX, b.lowX) - grow;
        const float highX = std::min(a.highX, b.highX) + grow;
        const float lowZ = std::max(a.lowZ, b.lowZ) - grow;
        const float highZ = std::min(a.highZ, b.highZ) + grow;
        return lowX <= highX && lowZ <= highZ && CellOf(lowX) == cell.x && CellOf(lowZ) == cell.z;
    }

    const std::vector<LedgeBox>& _boxes;
    std::map<Cell, std::vector<size_t>> _cells;
};

} // namespace

std::vector<FlushLedgeCheck::Seam> FlushLedgeCheck::Find(const Scene& scene)
{
    const std::vector<LedgeBox> boxes = ClimbableBoxes(scene);
    // Only boxes whose tops share a centimetre band (or the one above) and whose footprints meet can form a
    // seam, so each box is sorted into the cells of its height band that its footprint covers, and compared
    // only with the boxes of those cells: a level of many boxes costs in proportion to its boxes.
    const BoxGrid grid(boxes);
    std::vector<Seam> seams;
    for (size_t index = 0; index < boxes.size(); ++index)
    {
        grid.ForEachNeighbour(index,
                              [&](size_t other)
                              {
                                  Vec3 point;
                                  if (FormSeam(boxes[index], boxes[other], point))
                                  {
                                      seams.push_back({boxes[index].path, boxes[other].path, point});
                                  }
                              });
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
