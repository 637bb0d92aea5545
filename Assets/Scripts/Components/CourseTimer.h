#pragma once

#include "Engine/Core/Vec3.h"
#include "Engine/Scene/Ref.h"

#include <vector>

namespace hh
{

class Course;
class CourseGate;

/// The clock of one run of a course: fed the character's moves frame by frame, it starts when the move
/// enters the start gate, notes a split at each checkpoint passed in order, and stops at the finish once
/// every checkpoint has been passed. Crossing times are taken where along the frame's move the gate was
/// entered, so a run timed at 30 frames a second and at 120 gives the same time to a fraction of a frame.
/// A plain object: `CourseRun` owns one in play, `handhold sim --course` through it.
class CourseTimer
{
public:
    enum class Phase
    {
        /// Not yet through the start gate.
        Waiting,
        Running,
        Finished,
    };

    /// What one move did.
    struct Event
    {
        enum class Kind
        {
            Started,
            /// `checkpoint` (0-based) passed; `time` is the split.
            Checkpoint,
            Finished,
            /// Through the finish with `checkpoint` (0-based) not yet passed: the finish does not count.
            MissedCheckpoint,
        };
        Kind kind = Kind::Started;
        int checkpoint = 0;
        /// Seconds since the start (0 for the start itself).
        double time = 0.0;
    };

    /// The course's gates are taken as they are now.
    explicit CourseTimer(const Course& course);

    /// The character moved in a straight line from `from`, at game time `fromTime`, to `to` at `toTime`
    /// (seconds); answers what that did, in the order it happened.
    std::vector<Event> Advance(const hh::Vec3& from, const hh::Vec3& to, double fromTime, double toTime);
    /// Back to before the start: no time, no splits.
    void Reset();

    Phase CurrentPhase() const { return _phase; }
    /// Seconds since the start at game time `now` (the finish time once finished, 0 before the start).
    double Elapsed(double now) const;
    /// Seconds since the start at which each checkpoint was passed, in order.
    const std::vector<double>& Splits() const { return _splits; }
    int CheckpointCount() const { return static_cast<int>(_gates.size()) - 2; }
    /// The gate a run goes back to after a fall: the last checkpoint passed, or the start gate.
    CourseGate* LastGatePassed() const;

private:
    /// Index into `_gates` of the gate to pass next.
    size_t NextGate() const { return _passed; }
    bool IsFinishNext() const { return _passed + 1 == _gates.size(); }
    void Pass(double at, std::vector<Event>& events);

    std::vector<hh::Ref<CourseGate>> _gates;
    Phase _phase = Phase::Waiting;
    size_t _passed = 0;
    double _startTime = 0.0;
    double _finishTime = 0.0;
    std::vector<double> _splits;
};

} // namespace hh
