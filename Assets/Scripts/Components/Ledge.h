#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Core/Rgba.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <vector>

namespace hh
{

class GameObject;
class SceneNode;

/// Marks a climbable edge in a level and lets its author pin the exact grab points along it. A grab point's
/// position is where the hands hold; its forward axis points out of the wall. A grab point whose object is
/// tagged "LedgeLimit" marks an end of the edge and is always accepted as the closest point.
class Ledge : public hh::Component
{
public:
    /// The tag of a grab point that marks an end of the edge.
    static constexpr const char* LedgeLimitTag = "LedgeLimit";
    /// Metres: a grab point this near is taken whatever its direction.
    static constexpr float GrabPointReach = 0.25f;
    /// A farther grab point is refused when its forward . the given normal exceeds this.
    static constexpr float SameDirectionDot = 0.7f;

    /// Explicit grab points along the edge (objects, usually children of the ledge).
    std::vector<hh::Ref<hh::GameObject>> grabPoints;
    /// Set this parameter to true if you want to allow your character to jump without find another ledge.
    bool canFreelyJump = false;
    /// Hide the object's meshes: the renderer leaves out the object and its children.
    bool invisible = false;
    /// Keep the object's world rotation fixed at its creation value.
    bool alwaysKeepRotation = false;
    /// Editor colour of the grab points; nothing reads it.
    hh::Rgba grabPointColor{1.0f, 0.0f, 1.0f, 1.0f};
    /// Editor colour of the grab points' direction arrows; nothing reads it.
    hh::Rgba arrowColor{1.0f, 0.0f, 1.0f, 1.0f};

    /// The grab point nearest to hitPoint (ties keep the earlier in the list), or nullptr: none when the list
    /// is empty, or when the nearest is farther than 0.25 m, is no "LedgeLimit" and faces along normal
    /// (forward . normal > 0.7). A zero normal skips that direction test.
    hh::SceneNode* GetClosestPoint(const hh::Vec3& hitPoint, const hh::Vec3& normal) const;
    /// The same with no normal: the nearest grab point.
    hh::SceneNode* GetClosestPoint(const hh::Vec3& hitPoint) const;
    bool CanFreelyJump() const { return canFreelyJump; }

    /// World rotation at creation.
    const hh::Quat& StartRotation() const { return _startRotation; }

protected:
    void Awake() override;
    void Update() override;

private:
    /// Switches off the drawing of the ledge object's shapes and its children's.
    void HideShapes();

    hh::Quat _startRotation = hh::Quat::Identity();
};

} // namespace hh
