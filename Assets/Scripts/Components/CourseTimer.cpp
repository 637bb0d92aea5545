/*
 * Follows a run as a count of gates passed, which is also the index of the next gate to look for.
 * Advance cuts a move at each gate it enters and lets Pass change the phase, the count and the
 * splits; once finished, moves change nothing until Reset.
 */
#include "Assets/Scripts/Components/CourseTimer.h"

#include "Assets/Scripts/Components/Course.h"
#include "Assets/Scripts/Components/CourseGate.h"

namespace hh
{

CourseTimer::CourseTimer(const Course& course)
{
    for (CourseGate* gate : course.GatesInOrder())
    {
        _gates.emplace_back(gate);
    }
}

std::vector<CourseTimer::Event> CourseTimer::Advance(const hh::Vec3& from, const hh::Vec3& to,
                                                     double fromTime, double toTime)
{
    std::vector<Event> events;
    // One long frame may carry the character through more than one gate; each is looked for in what is
    // left of the move after the one before.
    hh::Vec3 rest = from;
    double restTime = fromTime;
    while (_phase != Phase::Finished)
    {
        CourseGate* next = _gates[NextGate()].Get();
        const auto fraction = next != nullptr ? next->EntryFraction(rest, to) : std::nullopt;
        if (!fraction)
        {
            break;
        }
        // Time and place are cut at the same fraction: a move from 10.0 to 10.1 s entering a gate
        // halfway gives 10.05, and a second gate halfway along the rest gives 10.075.
        restTime += (toTime - restTime) * *fraction;
        rest = rest + (to - rest) * *fraction;
        Pass(restTime, events);
    }
    // Looks only at what is left after the last gate passed, and leaves the run going: the missed
    // checkpoint can still be taken.
    if (_phase == Phase::Running && !IsFinishNext())
    {
        CourseGate* finish = _gates.back().Get();
        if (finish != nullptr && finish->EntryFraction(rest, to))
        {
            events.push_back({Event::Kind::MissedCheckpoint, static_cast<int>(_passed) - 1, Elapsed(toTime)});
        }
    }
    return events;
}

void CourseTimer::Pass(double at, std::vector<Event>& events)
{
    if (_phase == Phase::Waiting)
    {
        _phase = Phase::Running;
        _startTime = at;
        _passed = 1;
        events.push_back({Event::Kind::Started, 0, 0.0});
        return;
    }
    const double time = at - _startTime;
    if (IsFinishNext())
    {
        _phase = Phase::Finished;
        _finishTime = at;
        events.push_back({Event::Kind::Finished, 0, time});
        return;
    }
    _splits.push_back(time);
    // The start gate is counted too, so with one gate passed this is checkpoint 0.
    events.push_back({Event::Kind::Checkpoint, static_cast<int>(_passed) - 1, time});
    ++_passed;
}

void CourseTimer::Reset()
{
    _phase = Phase::Waiting;
    _passed = 0;
    _startTime = 0.0;
    _finishTime = 0.0;
    _splits.clear();
}

double CourseTimer::Elapsed(double now) const
{
    switch (_phase)
    {
    case Phase::Waiting:
        return 0.0;
    case Phase::Running:
        return now - _startTime;
    case Phase::Finished:
        break;
    }
    return _finishTime - _startTime;
}

CourseGate* CourseTimer::LastGatePassed() const
{
    // Counts 0 and 1 both give the start gate.
    return _gates[_passed == 0 ? 0 : _passed - 1].Get();
}

} // namespace hh
