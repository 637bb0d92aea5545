#pragma once

#include <vector>

namespace hh
{

class SceneNode;

/// The nodes of one scene whose pose or parent changed since the physics world last mirrored them. A node
/// is listed once however often it moves, and leaves the list when it goes, so that mirroring a level of a
/// hundred thousand resting colliders costs only what moved.
class PoseChanges
{
public:
    PoseChanges() = default;
    PoseChanges(const PoseChanges&) = delete;
    PoseChanges& operator=(const PoseChanges&) = delete;

    /// Hands the listed nodes over (into is replaced) and starts an empty list.
    void TakeAll(std::vector<SceneNode*>& into);

private:
    friend class SceneNode;

    void Note(SceneNode& node);
    void Forget(SceneNode& node);

    std::vector<SceneNode*> _nodes;
};

} // namespace hh
