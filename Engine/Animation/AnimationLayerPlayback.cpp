/*
 * Runs the states of one animation layer on a normalised clock and blends what they play. Advance
 * fixes the order of a frame: it refreshes clips, length and rate from the parameters, moves
 * times, ends a due transition, sets weights, gathers events, and only then starts an automatic
 * exit. The blend queries read the times and weights that this leaves behind. CrossFade and Play
 * change the set of playing states between advances. Times count passes and are not wrapped, so
 * looping states take the fraction only when they sample.
 */
#include "Engine/Animation/AnimationLayerPlayback.h"

#include "Engine/Core/MathUtil.h"
#include "Engine/Core/Quat.h"

#include <algorithm>
#include <cmath>

namespace hh
{
namespace
{

/// Shortest pass length used when a blend's clips have no length, so that time never divides by zero.
constexpr float MinLength = 0.0001f;
/// A frame never covers more passes of a looping state than this; more is not meaningful motion.
constexpr int MaxPassesPerFrame = 4;
/// States fading out of an interrupted transition with less share than this are dropped, and at most
/// MaxFadingStates are kept.
constexpr float MinVisibleShare = 0.001f;
constexpr size_t MaxFadingStates = 8;

// A looping state at time 2.25 samples its third pass at 0.25, while a non-looping one is held at
// 1.
float PassTime(bool loop, float time)
{
    return loop ? time - std::floor(time) : MathUtil::Clamp01(time);
}

// Seen in a mirror, sideways movement and the sense of turning flip; forward and vertical movement
// stay.
RootDelta Mirror(RootDelta delta)
{
    return {{-delta.position.x, delta.position.y, delta.position.z}, -delta.yaw};
}

} // namespace

AnimationLayerPlayback::AnimationLayerPlayback(const AnimationAsset& asset, int layerIndex,
                                               std::span<const float> parameters)
    : _asset(&asset), _layerIndex(layerIndex)
{
    _current = NewInstance(Definition().defaultState, parameters);
    // New instances start at weight 0. Without this line a pose asked for before the first Advance
    // would have nothing to blend and come out as the rest pose.
    _current.weight = 1.0f;
}

bool AnimationLayerPlayback::CrossFade(int state, float duration, float offsetSeconds,
                                       std::span<const float> parameters)
{
    // Only the destination is compared, so a cross-fade from the current state to itself is
    // allowed and starts a second instance.
    if (_hasNext && _next.state == state)
    {
        return false;
    }
    PlayingState incoming = NewInstance(state, parameters);
    // The offset becomes a fraction of a pass: 0.5 seconds into a 2 second blend gives 0.25.
    // Refresh keeps length above zero, so the division is defined.
    incoming.time = std::max(0.0f, offsetSeconds) / incoming.length;
    // Equal times mean that the skipped part of the clip raises no events and adds no root motion.
    incoming.previousTime = incoming.time;
    // Written so that an undefined duration also switches at once. Beyond this branch the duration
    // is positive, which UpdateWeights needs for its division.
    if (!(duration > 0.0f))
    {
        _fading.clear();
        _hasNext = false;
        _current = std::move(incoming);
        _current.weight = 1.0f;
        return true;
    }
    if (_hasNext)
    {
        // An interrupted transition: everything that plays now fades out from its present share, and the
        // state the interrupted transition went to counts as current from here on.
        _current.share = _current.weight;
        _fading.push_back(std::move(_current));
        // Present weights become the shares the new fade starts from, so the blend does not jump.
        // With next at 0.25 and current at 0.75, the new current starts with share 0.25 and the
        // old one fades from 0.75.
        for (PlayingState& fading : _fading)
        {
            fading.share = fading.weight;
        }
        // Must follow the loop above, since it judges states by their fresh share.
        DropFaintFading();
        _current = std::move(_next);
        _current.share = _current.weight;
    }
    else
    {
        _current.share = 1.0f;
    }
    _next = std::move(incoming);
    _next.weight = 0.0f;
    _hasNext = true;
    _transitionElapsed = 0.0f;
    _transitionDuration = duration;
    return true;
}

void AnimationLayerPlayback::Play(int state, float normalizedTime, std::span<const float> parameters)
{
    _fading.clear();
    _hasNext = false;
    _current = NewInstance(state, parameters);
    // Negative, infinite and undefined times start the state at 0. Values above 1 are kept and
    // count as passes already played.
    _current.time = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f;
    _current.previousTime = _current.time;
    _current.weight = 1.0f;
}

void AnimationLayerPlayback::Advance(float deltaTime, std::span<const float> parameters)
{
    // Events last for one advance, so callers must read them before the next.
    _fired.clear();
    auto advance = [&](PlayingState& playing)
    {
        // Refreshed before time moves, so the step uses this frame's length and rate. In 0.1
        // seconds a 2 second blend at rate 1.5 moves by 0.075.
        Refresh(playing, parameters);
        playing.previousTime = playing.time;
        playing.time += deltaTime * playing.speed / playing.length;
    };
    advance(_current);
    if (_hasNext)
    {
        advance(_next);
    }
    for (PlayingState& fading : _fading)
    {
        advance(fading);
    }
    if (_hasNext)
    {
        _transitionElapsed += deltaTime;
        if (_transitionElapsed >= _transitionDuration)
        {
            // Done before weights and events, so the frame that completes a transition counts only
            // the destination, at full weight.
            FinishTransition();
        }
    }
    UpdateWeights();
    ForEachPlaying([this](const PlayingState& playing) { CollectEvents(playing); });
    // Comes last, so the state being left has already raised its events for this frame.
    StartExitIfDue(parameters);
}

AnimationPose AnimationLayerPlayback::BlendedPose() const
{
    AnimationPose pose;
    float total = 0.0f;
    ForEachPlaying(
        [&](const PlayingState& playing)
        {
            pose.AddWeighted(StatePose(playing, playing.time), playing.weight);
            total += playing.weight;
        });
    if (total <= 0.0f)
    {
        return _asset->skeleton.rest;
    }
    AnimationPose normalised;
    // Dropped faint states leave the weights short of 1, which would pull every point towards the
    // root if the sum were not scaled back up.
    normalised.AddWeighted(pose, 1.0f / total);
    return normalised;
}

RootDelta AnimationLayerPlayback::BlendedRootMotion() const
{
    RootDelta blended;
    ForEachPlaying(
        [&](const PlayingState& playing)
        {
            const RootDelta delta = StateRootMotion(playing, playing.previousTime, playing.time);
            blended.position += delta.position * playing.weight;
            blended.yaw += delta.yaw * playing.weight;
        });
    return blended;
}

float AnimationLayerPlayback::BlendedCurve(int parameter, float defaultValue) const
{
    float value = 0.0f;
    float total = 0.0f;
    ForEachPlaying(
        [&](const PlayingState& playing)
        {
            const float t = PassTime(StateDef(playing).loop, playing.time);
            for (const ClipWeight& clip : playing.clips)
            {
                const ParameterCurve* curve =
                    _asset->clips[static_cast<size_t>(clip.clip)].FindCurve(parameter);
                // A clip without the curve still counts in the total. Weight 0.25 at value 1
                // beside weight 0.75 without the curve gives 0.25 for a default of 0.
                const float clipValue = curve != nullptr ? curve->track.Evaluate(t) : defaultValue;
                value += clipValue * clip.weight * playing.weight;
                total += clip.weight * playing.weight;
            }
        });
    return total > 0.0f ? value / total : defaultValue;
}

RootDelta AnimationLayerPlayback::StateRootMotion(const PlayingState& playing, float from, float to) const
{
    // No division by a total is needed: Refresh hands out a weight of 1, and each blend splits its
    // share between two children without changing the sum.
    auto blendBetween = [&](float a, float b)
    {
        RootDelta delta;
        for (const ClipWeight& clip : playing.clips)
        {
            const RootDelta part = _asset->clips[static_cast<size_t>(clip.clip)].RootMotionBetween(a, b);
            delta.position += part.position * clip.weight;
            delta.yaw += part.yaw * clip.weight;
        }
        return delta;
    };

    RootDelta total;
    if (!StateDef(playing).loop)
    {
        // Once a state has run past its end both bounds are 1, and it stops moving the character.
        const float a = MathUtil::Clamp01(from);
        const float b = MathUtil::Clamp01(to);
        if (b > a)
        {
            total = blendBetween(a, b);
        }
        return playing.mirrored ? Mirror(total) : total;
    }
    // Across loop boundaries each pass's motion continues from where and how the previous one ended.
    float start = from;
    // From 1.8 to 3.1 this covers 0.8 to 1, 0 to 1 and 0 to 0.1. The one round above
    // MaxPassesPerFrame allows for partial passes at both ends.
    for (int pass = 0; start < to && pass <= MaxPassesPerFrame; ++pass)
    {
        const float passStart = std::floor(start);
        const float end = std::min(to, passStart + 1.0f);
        // Subtracting passStart lets the end be exactly 1, which PassTime would turn into 0.
        const RootDelta part = blendBetween(start - passStart, end - passStart);
        // The part is relative to the heading at which its pass began, so it is turned by the yaw
        // gathered so far. Its own yaw must be added afterwards.
        total.position += Quat::AngleAxis(total.yaw, Vec3::Up()) * part.position;
        total.yaw += part.yaw;
        start = end;
    }
    // Mirroring the sum once equals mirroring each pass, because negating yaw also reverses the
    // turns between passes.
    return playing.mirrored ? Mirror(total) : total;
}

AnimationPose AnimationLayerPlayback::StatePose(const PlayingState& playing, float t) const
{
    const float passTime = PassTime(StateDef(playing).loop, t);
    AnimationPose pose;
    float total = 0.0f;
    for (const ClipWeight& clip : playing.clips)
    {
        pose.AddWeighted(
            _asset->clips[static_cast<size_t>(clip.clip)].EvaluatePose(passTime, _asset->skeleton.rest),
            clip.weight);
        total += clip.weight;
    }
    // A state without clips shows the rest pose instead of collapsing all points onto the root.
    if (total <= 0.0f)
    {
        pose = _asset->skeleton.rest;
    }
    else if (total != 1.0f)
    {
        AnimationPose normalised;
        normalised.AddWeighted(pose, 1.0f / total);
        pose = normalised;
    }
    return playing.mirrored ? pose.Mirrored() : pose;
}

// The instance comes back at time 0 and weight 0 with clips, length and rate filled in. Callers
// can convert offsets at once but must set the weight.
PlayingState AnimationLayerPlayback::NewInstance(int state, std::span<const float> parameters)
{
    PlayingState playing;
    playing.state = state;
    playing.serial = _nextSerial++;
    Refresh(playing, parameters);
    return playing;
}

// Indices into parameters are not range-checked, so the span must cover those the state and its
// motion use.
void AnimationLayerPlayback::Refresh(PlayingState& playing, std::span<const float> parameters) const
{
    const AnimationStateDef& def = StateDef(playing);
    playing.clips.clear();
    def.motion.CollectClipWeights(parameters, 1.0f, playing.clips);
    float length = 0.0f;
    for (const ClipWeight& clip : playing.clips)
    {
        // Clips of different lengths stay in step by sharing one weighted length: 1 second at 0.25
        // and 2 seconds at 0.75 give 1.75.
        length += _asset->clips[static_cast<size_t>(clip.clip)].length * clip.weight;
    }
    playing.length = std::max(length, MinLength);
    float speed = def.speed;
    if (def.speedParameter >= 0)
    {
        speed *= parameters[static_cast<size_t>(def.speedParameter)];
    }
    // A negative or undefined rate (a bad value from the network, say) holds the state still.
    playing.speed = speed > 0.0f && std::isfinite(speed) ? speed : 0.0f;
    playing.mirrored = def.mirror;
    // The parameter toggles the definition's setting, so a state mirrored by default plays
    // unmirrored while it is non-zero.
    if (def.mirrorParameter >= 0 && parameters[static_cast<size_t>(def.mirrorParameter)] != 0.0f)
    {
        playing.mirrored = !playing.mirrored;
    }
}

void AnimationLayerPlayback::DropFaintFading()
{
    // Cross-fades interrupted frame after frame would otherwise pile up states that no one can see.
    std::erase_if(_fading, [](const PlayingState& fading) { return fading.share < MinVisibleShare; });
    while (_fading.size() > MaxFadingStates)
    {
        _fading.erase(std::min_element(_fading.begin(), _fading.end(),
                                       [](const PlayingState& a, const PlayingState& b)
                                       { return a.share < b.share; }));
    }
}

void AnimationLayerPlayback::UpdateWeights()
{
    if (!_hasNext)
    {
        _current.weight = 1.0f;
        return;
    }
    // At progress 0.25, a current share of 0.6 and a fading share of 0.4 give weights 0.25, 0.45
    // and 0.3, which add up to 1.
    const float progress = MathUtil::Clamp01(_transitionElapsed / _transitionDuration);
    _next.weight = progress;
    _current.weight = (1.0f - progress) * _current.share;
    for (PlayingState& fading : _fading)
    {
        fading.weight = (1.0f - progress) * fading.share;
    }
}

void AnimationLayerPlayback::FinishTransition()
{
    _current = std::move(_next);
    _hasNext = false;
    // _fading must be empty whenever _hasNext is false: UpdateWeights then returns early and would
    // leave old weights in the blend.
    _fading.clear();
}

void AnimationLayerPlayback::StartExitIfDue(std::span<const float> parameters)
{
    if (_hasNext)
    {
        return;
    }
    const std::optional<ExitTransition>& exit = StateDef(_current).exit;
    // Time counts passes, so an exit time of 2.5 lets a looping state play two and a half times
    // first.
    if (!exit || _current.time < exit->exitTime)
    {
        return;
    }
    CrossFade(exit->state, exit->duration, exit->offset, parameters);
}

void AnimationLayerPlayback::CollectEvents(const PlayingState& playing)
{
    const bool loop = StateDef(playing).loop;
    // The start is included and the end left to the next frame, so an event on the boundary fires
    // once.
    const float from = playing.previousTime;
    const float to = playing.time;
    if (!(to > from))
    {
        return;
    }
    for (const ClipWeight& clip : playing.clips)
    {
        for (const AnimationEventKey& event : _asset->clips[static_cast<size_t>(clip.clip)].events)
        {
            // An event at time e is crossed by the frame [from, to) once for every pass k with e + k in it.
            int crossings = from <= event.time && event.time < to ? 1 : 0;
            if (loop)
            {
                // For an event at 0.25, a frame from 0.9 to 1.3 gives first and last pass 1, so
                // one crossing; from 0.3 to 0.9 gives 1 and 0, so none.
                const float firstPass = std::ceil(from - event.time);
                const float lastPass = std::ceil(to - event.time) - 1.0f;
                crossings = static_cast<int>(
                    std::clamp(lastPass - firstPass + 1.0f, 0.0f, static_cast<float>(MaxPassesPerFrame)));
            }
            for (int crossing = 0; crossing < crossings; ++crossing)
            {
                // The entry points into the asset's clip, so it is valid only while the asset's
                // events stay in place.
                _fired.push_back({&event, clip.weight * playing.weight});
            }
        }
    }
}

const AnimationStateDef& AnimationLayerPlayback::StateDef(const PlayingState& playing) const
{
    return Definition().states[static_cast<size_t>(playing.state)];
}

// States of weight 0 are visited too. The template is defined in this source file, so its callers
// must stay here.
template <class Visit> void AnimationLayerPlayback::ForEachPlaying(Visit visit) const
{
    visit(_current);
    if (_hasNext)
    {
        visit(_next);
    }
    for (const PlayingState& fading : _fading)
    {
        visit(fading);
    }
}

} // namespace hh
