#pragma once

namespace hh
{

class SceneNode;

/// Where a character's hands go on something it holds (a block's grab side). Either hand may have no
/// target; the holder then leaves that hand to the animation.
class IHandIKTarget
{
public:
    virtual ~IHandIKTarget() = default;

    /// The left hand's target node (world position and rotation), or nullptr.
    virtual hh::SceneNode* GetLeftHandTarget() const = 0;
    /// The right hand's target node, or nullptr.
    virtual hh::SceneNode* GetRightHandTarget() const = 0;
};

} // namespace hh
