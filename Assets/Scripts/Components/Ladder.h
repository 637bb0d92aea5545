#pragma once

#include "Engine/Core/Vec3.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <cstdint>

namespace hh
{

class GameObject;
class SceneNode;

/// Which climbing animation a ladder marker asks for.
enum class ClimbUpType : int32_t
{
    Ladder = 0,
    Pipe = 1
};

/// Marks a ladder or a vertical pipe that `ClimbLadderAbility` can grab. It sits on the climbable object,
/// which carries a collider on a ladder layer; its three nodes say where the climber hangs and between which
/// heights it may climb. It does nothing by itself but draw those nodes in the debug view.
class Ladder : public hh::Component
{
public:
    /// This transform is used to set character position on ladder and also set which direction to climb.
    /// Its forward axis points from the ladder towards the climber.
    hh::Ref<hh::GameObject> climbDirection;
    /// This transform is the limit on top. Character can't climb up over this. If find a ground after reach
    /// here, character will finish ladder and climb. Only its height counts: the climber's head stops there.
    hh::Ref<hh::GameObject> topLimit;
    /// This transform is the limit on bottom. Character can't climb down under this. Only its height counts:
    /// the climber's feet stop there.
    hh::Ref<hh::GameObject> bottomLimit;
    /// Whether the climber may climb off over the top.
    bool canClimbOnTop = false;
    ClimbUpType climbType = ClimbUpType::Ladder;

    ClimbUpType ClimbType() const { return climbType; }
    /// The limit nodes, or nullptr while unset or destroyed.
    hh::SceneNode* TopLimit() const;
    hh::SceneNode* BottomLimit() const;
    hh::SceneNode* PositionAndDirection() const;
    bool CanClimbTop() const { return canClimbOnTop; }

    /// Whether all three nodes are set and alive; a ladder missing one cannot be climbed.
    bool IsComplete() const;
    /// Heights of the limits (metres). Only meaningful on a complete ladder.
    float TopHeight() const;
    float BottomHeight() const;
    /// The climbing frame: its place and its forward axis, towards the climber. Only on a complete ladder.
    hh::Vec3 ClimbPosition() const;
    hh::Vec3 ClimbForward() const;

protected:
    void Update() override;
};

} // namespace hh
