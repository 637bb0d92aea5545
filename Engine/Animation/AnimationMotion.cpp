/*
 * Walks a tree of blends down to its clips, splitting the incoming weight between at most two
 * children at each level.
 */
#include "Engine/Animation/AnimationMotion.h"

namespace hh
{

void AnimationMotion::CollectClipWeights(std::span<const float> parameters, float weight,
                                         std::vector<ClipWeight>& out) const
{
    if (weight <= 0.0f)
    {
        return;
    }
    if (children.empty())
    {
        out.push_back({clip, weight});
        return;
    }
    const float value = parameters[static_cast<size_t>(parameter)];
    if (value <= thresholds.front())
    {
        children.front().CollectClipWeights(parameters, weight, out);
        return;
    }
    for (size_t index = 1; index < children.size(); ++index)
    {
        if (value < thresholds[index])
        {
            // The scan has established thresholds[index - 1] <= value < thresholds[index], so span
            // is positive even if other thresholds repeat. A value of 2 between 1 and 4 gives s =
            // 1/3.
            const float span = thresholds[index] - thresholds[index - 1];
            const float s = (value - thresholds[index - 1]) / span;
            children[index - 1].CollectClipWeights(parameters, weight * (1.0f - s), out);
            children[index].CollectClipWeights(parameters, weight * s, out);
            return;
        }
    }
    children.back().CollectClipWeights(parameters, weight, out);
}

} // namespace hh
