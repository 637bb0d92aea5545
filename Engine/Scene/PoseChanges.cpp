#include "Engine/Scene/PoseChanges.h"

#include "Engine/Scene/SceneNode.h"

namespace hh
{

void PoseChanges::TakeAll(std::vector<SceneNode*>& into)
{
    into.clear();
    into.swap(_nodes);
    for (SceneNode* node : into)
    {
        node->_poseChangeIndex = SceneNode::NotListed;
    }
}

void PoseChanges::Note(SceneNode& node)
{
    node._poseChangeIndex = _nodes.size();
    _nodes.push_back(&node);
}

void PoseChanges::Forget(SceneNode& node)
{
    // The last node takes the place of the one that goes, so that tearing down a big level stays linear.
    SceneNode* last = _nodes.back();
    _nodes[node._poseChangeIndex] = last;
    last->_poseChangeIndex = node._poseChangeIndex;
    _nodes.pop_back();
    node._poseChangeIndex = SceneNode::NotListed;
}

} // namespace hh
