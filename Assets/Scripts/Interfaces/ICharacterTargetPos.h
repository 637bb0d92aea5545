#pragma once

namespace hh
{

class SceneNode;

/// Where a character stands, and which way it faces, while it holds something.
class ICharacterTargetPos
{
public:
    virtual ~ICharacterTargetPos() = default;

    /// The node whose world position and rotation the holding character takes, or nullptr.
    virtual hh::SceneNode* GetTarget() const = 0;
};

} // namespace hh
