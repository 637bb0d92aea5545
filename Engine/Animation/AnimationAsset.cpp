/*
 * Finds states, parameters and clips by walking their lists, answering an index or -1, and gives
 * the skeleton its default rest pose.
 */
#include "Engine/Animation/AnimationAsset.h"

#include "Engine/Core/StringHash.h"

namespace hh
{

// Two passes let an exact match later in the list win over an earlier short name: with states
// "Climb.Idle" and "Idle", the hash of "Idle" finds index 1, not 0.
int AnimationLayerDef::FindState(int stateHash) const
{
    for (size_t index = 0; index < states.size(); ++index)
    {
        if (states[index].fullPathHash == stateHash || states[index].nameHash == stateHash)
        {
            return static_cast<int>(index);
        }
    }
    for (size_t index = 0; index < states.size(); ++index)
    {
        if (states[index].shortNameHash == stateHash)
        {
            return static_cast<int>(index);
        }
    }
    return -1;
}

// These defaults stand for each point that an asset's rest pose leaves out.
AnimationSkeleton::AnimationSkeleton()
{
    rest[PosePoint::LeftFoot] = {-0.1f, 0.0f, 0.0f};
    rest[PosePoint::RightFoot] = {0.1f, 0.0f, 0.0f};
    rest[PosePoint::LeftHand] = {-0.22f, 0.9f, 0.0f};
    rest[PosePoint::RightHand] = {0.22f, 0.9f, 0.0f};
    rest[PosePoint::Hips] = {0.0f, 0.95f, 0.0f};
    rest[PosePoint::Head] = {0.0f, 1.62f, 0.02f};
}

int AnimationAsset::FindParameter(int hash) const
{
    for (size_t index = 0; index < parameters.size(); ++index)
    {
        if (parameters[index].hash == hash)
        {
            return static_cast<int>(index);
        }
    }
    return -1;
}

int AnimationAsset::FindParameter(std::string_view name) const
{
    // The cast must match the one used when the loader stores `hash`.
    return FindParameter(static_cast<int>(StringHash(name)));
}

int AnimationAsset::FindClip(std::string_view name) const
{
    for (size_t index = 0; index < clips.size(); ++index)
    {
        if (clips[index].name == name)
        {
            return static_cast<int>(index);
        }
    }
    return -1;
}

} // namespace hh
