/*
 * Chooses the grab point to hold near a hit, and applies the ledge's settings for hiding and fixed
 * rotation. The choice has two stages: a scan finds the nearest live point, then a direction test
 * accepts or refuses that one alone. Awake saves the world rotation that Update writes back while
 * alwaysKeepRotation is set.
 */
#include "Assets/Scripts/Components/Ledge.h"

#include "Engine/Render/RenderVisibility.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/SceneNode.h"

namespace hh
{

namespace
{

/// Squared length below which a normal counts as "none given".
constexpr float NoNormalSqr = 1e-10f;

} // namespace

hh::SceneNode* Ledge::GetClosestPoint(const hh::Vec3& hitPoint, const hh::Vec3& normal) const
{
    // A grab point whose object is gone cannot be held; it is passed over rather than chosen.
    hh::SceneNode* best = nullptr;
    float bestDistance = 0.0f;
    for (const hh::Ref<hh::GameObject>& grabPoint : grabPoints)
    {
        if (!grabPoint)
        {
            continue;
        }
        hh::SceneNode& node = grabPoint->Node();
        const float distance = hh::Vec3::Distance(node.Position(), hitPoint);
        // bestDistance starts at 0, so the null test is what admits the first live point.
        if (best == nullptr || distance < bestDistance)
        {
            best = &node;
            bestDistance = distance;
        }
    }
    if (best == nullptr || best->Owner().CompareTag(LedgeLimitTag) || bestDistance <= GrabPointReach)
    {
        return best;
    }
    if (normal.SqrLength() < NoNormalSqr)
    {
        return best;
    }
    // A refusal ends the search: with the nearest point at 0.4 m and a dot product of 0.9 the
    // answer is nullptr, even if another point at 0.5 m would pass.
    return hh::Vec3::Dot(best->Forward(), normal) > SameDirectionDot ? nullptr : best;
}

hh::SceneNode* Ledge::GetClosestPoint(const hh::Vec3& hitPoint) const
{
    return GetClosestPoint(hitPoint, hh::Vec3::Zero());
}

void Ledge::Awake()
{
    if (invisible)
    {
        HideShapes();
    }
    _startRotation = Node().Rotation();
}

void Ledge::HideShapes()
{
    auto* visibility = GetGameObject().GetComponent<hh::RenderVisibility>();
    if (visibility == nullptr)
    {
        visibility = &GetGameObject().AddComponent<hh::RenderVisibility>();
    }
    visibility->visible = false;
}

void Ledge::Update()
{
    if (alwaysKeepRotation)
    {
        Node().SetRotation(_startRotation);
    }
}

} // namespace hh
