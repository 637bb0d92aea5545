#pragma once

#include "Engine/Animation/AnimationAsset.h"
#include "Engine/Animation/AnimationMotion.h"

#include <cstdint>
#include <span>
#include <vector>

namespace hh
{

/// One state playing on a layer: its own time and, for this frame, its weight and clip blend.
struct PlayingState
{
    int state = -1;
    /// Tells apart two plays of the same state (target matching ends when the instance changes).
    uint64_t serial = 0;
    /// Normalised time now and at the start of the last advance.
    float time = 0.0f;
    float previousTime = 0.0f;
    /// Share of the layer this frame, 0 to 1.
    float weight = 0.0f;
    /// Share at the start of the running transition (for the states being faded out).
    float share = 1.0f;
    std::vector<ClipWeight> clips;
    /// Seconds per pass at the current blend, and the playback rate (speed times speed parameter).
    float length = 1.0f;
    float speed = 1.0f;
    bool mirrored = false;
};

/// An event that a clip raised during the last advance, with the clip's weight in the layer.
struct FiredEvent
{
    const AnimationEventKey* event = nullptr;
    float weight = 0.0f;
};

/// The runtime of one layer: the current state, the state a transition goes to, and the states still
/// fading out after an interrupted transition. Advances times, runs transitions (requested and automatic
/// exits), and blends poses, root motion and parameter curves of everything that plays.
class AnimationLayerPlayback
{
public:
    /// Starts the layer in its default state at time 0.
    AnimationLayerPlayback(const AnimationAsset& asset, int layerIndex, std::span<const float> parameters);

    const AnimationLayerDef& Definition() const { return _asset->layers[static_cast<size_t>(_layerIndex)]; }

    /// Cross-fade over duration seconds; the state starts offsetSeconds in. Ignored (false) when the running
    /// transition already goes to that state; duration 0 switches at once.
    bool CrossFade(int state, float duration, float offsetSeconds, std::span<const float> parameters);
    /// Switches at once to the state at a normalised time; transitions and fading states end.
    void Play(int state, float normalizedTime, std::span<const float> parameters);
    /// Advances every playing state by deltaTime seconds, finishes or starts transitions, collects events.
    void Advance(float deltaTime, std::span<const float> parameters);

    const PlayingState& Current() const { return _current; }
    /// The destination of the running transition, or nullptr.
    const PlayingState* Next() const { return _hasNext ? &_next : nullptr; }
    bool IsInTransition() const { return _hasNext; }
    const std::vector<FiredEvent>& FiredEvents() const { return _fired; }

    /// The blended pose of everything that plays, relative to the root.
    AnimationPose BlendedPose() const;
    /// The blended root motion of the last advance, in the character's frame at its start.
    RootDelta BlendedRootMotion() const;
    /// The blended value of a curve-driven parameter; clips without that curve give defaultValue.
    float BlendedCurve(int parameter, float defaultValue) const;

    /// Root motion of one playing state from normalised time from to to (to >= from), across loops.
    RootDelta StateRootMotion(const PlayingState& playing, float from, float to) const;
    /// Pose of one playing state at normalised time t.
    AnimationPose StatePose(const PlayingState& playing, float t) const;

private:
    PlayingState NewInstance(int state, std::span<const float> parameters);
    void Refresh(PlayingState& playing, std::span<const float> parameters) const;
    void DropFaintFading();
    void UpdateWeights();
    void FinishTransition();
    void StartExitIfDue(std::span<const float> parameters);
    void CollectEvents(const PlayingState& playing);
    const AnimationStateDef& StateDef(const PlayingState& playing) const;
    template <class Visit> void ForEachPlaying(Visit visit) const;

    const AnimationAsset* _asset;
    int _layerIndex;
    PlayingState _current;
    PlayingState _next;
    bool _hasNext = false;
    float _transitionElapsed = 0.0f;
    float _transitionDuration = 0.0f;
    std::vector<PlayingState> _fading;
    std::vector<FiredEvent> _fired;
    uint64_t _nextSerial = 1;
};

} // namespace hh
