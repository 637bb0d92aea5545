#pragma once

#include <span>
#include <vector>

namespace hh
{

/// A clip's share in what a state plays this frame.
struct ClipWeight
{
    int clip = -1;
    float weight = 0.0f;
};

/// What a state plays: one clip, or a blend of child motions by a float parameter. Children sit at
/// ascending thresholds of the parameter; a value between two thresholds blends those two children
/// linearly, a value outside the range plays the nearest end child alone. Blends nest, so two parameters
/// give a grid (the hanging blend: free or braced by "HangWeight", sideways by "Horizontal").
struct AnimationMotion
{
    /// The clip a leaf plays; -1 for a blend.
    int clip = -1;
    /// The float parameter a blend follows.
    int parameter = -1;
    std::vector<float> thresholds;
    std::vector<AnimationMotion> children;

    /// Appends the clips this motion plays with parameter values `parameters`, scaled by weight; clips of
    /// weight 0 are left out.
    void CollectClipWeights(std::span<const float> parameters, float weight,
                            std::vector<ClipWeight>& out) const;
};

} // namespace hh
