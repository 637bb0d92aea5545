#pragma once

#include "Tests/Gameplay/ClimbScene.h"

#include <algorithm>
#include <ostream>

namespace hh
{

/// Watches a hanging climber frame by frame through a move that must keep hold of the wall (a corner turn, a
/// hop): the climb ability never ends, never starts again (its start time and its start animation stay those
/// of the first grab) and the body never drops below its hanging height. Sample it after every frame.
class OneGrabWatch
{
public:
    explicit OneGrabWatch(const ClimbScene& world)
        : _world(world), _startTime(world.climb->StartTime), _hangingHeight(world.Position().y),
          _lowest(_hangingHeight), _playsStart(PlaysStartClimb())
    {
    }

    void Sample()
    {
        const ClimbAbility& climb = *_world.climb;
        _ended = _ended || !climb.IsAbilityRunning;
        _restarted = _restarted || climb.StartTime != _startTime;
        // The first grab's start animation may still be playing when the watch begins: only entering it again
        // counts.
        const bool playsStart = PlaysStartClimb();
        _replayedStart = _replayedStart || (playsStart && !_playsStart);
        _playsStart = playsStart;
        _lowest = std::min(_lowest, _world.Position().y);
    }

    /// Runs the world for seconds, sampling after every frame.
    void Run(ClimbScene& world, float seconds)
    {
        world.RunUntil(
            [this]
            {
                Sample();
                return false;
            },
            seconds);
    }

    /// Metres the body came below the height it hung at when the watch began.
    float Drop() const { return _hangingHeight - _lowest; }
    bool KeptOneGrab() const { return !_ended && !_restarted && !_replayedStart; }

    friend std::ostream& operator<<(std::ostream& out, const OneGrabWatch& watch)
    {
        return out << (watch._ended ? " the climb ended;" : "")
                   << (watch._restarted ? " it started again;" : "")
                   << (watch._replayedStart ? " the start animation played again;" : "")
                   << " the body dropped " << watch.Drop() << " m";
    }

private:
    bool PlaysStartClimb() const
    {
        const hh::AnimationController& animator = *_world.animator;
        return animator.GetCurrentStateInfo(0).IsName(StartClimb) ||
               (animator.IsInTransition(0) && animator.GetNextStateInfo(0).IsName(StartClimb));
    }

    static constexpr const char* StartClimb = "Climb.Start Climb";

    const ClimbScene& _world;
    float _startTime;
    float _hangingHeight;
    float _lowest;
    bool _ended = false;
    bool _restarted = false;
    bool _playsStart;
    bool _replayedStart = false;
};

} // namespace hh
