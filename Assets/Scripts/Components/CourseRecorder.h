#pragma once

#include "Engine/Input/ActionState.h"
#include "Engine/Input/InputScript.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hh
{

/// Keeps what a course run needs to be played again: the character's input in each frame, as the abilities
/// read it (keys, pad and the on-screen controls alike), and where the character was after the frame. Its
/// steps are timed from the run's first frame, in the middle of each frame, so that a replay at the same
/// time step gives every frame the same input whatever the clock read when the run began. On the level's
/// "Courses" object; `CoursePlay` begins and ends it.
class CourseRecorder : public hh::Component
{
public:
    /// Starts a recording at the time step the run is played at; the frames after this one are recorded.
    void Begin(float deltaTime);
    /// Ends the recording with this frame (kept, if it has not been yet); what it holds stays.
    void Stop();
    /// Marks the recording as not playable again (the character was put back at a checkpoint, or a frame
    /// ran at another time step): it still shows where the run went.
    void MarkBroken() { _whole = false; }

    bool IsRecording() const { return _recording; }
    /// Whether the recording plays back to the same run: every frame at its time step, no respawn.
    bool IsWhole() const { return _whole; }
    float DeltaTime() const { return _deltaTime; }
    /// The input steps, from the run's first frame (time 0) on.
    hh::InputScript Input() const { return hh::InputScript(_steps); }
    /// After each frame: "x y z yaw" (`CourseRunRecord::FrameText`).
    const std::vector<std::string>& Frames() const { return _frames; }

protected:
    void FixedUpdate() override { SampleInput(); }
    void Update() override { SampleInput(); }
    void LateUpdate() override { RecordFrame(); }

private:
    /// The character's input as its abilities see it at the start of this frame's moves.
    void SampleInput();
    /// Where the character is after this frame, once per frame.
    void RecordFrame();
    hh::GameObject* Character();

    bool _recording = false;
    bool _whole = false;
    float _deltaTime = 0.0f;
    std::uint64_t _beganAt = 0;
    std::uint64_t _sampledFrame = 0;
    std::uint64_t _recordedFrame = 0;
    hh::ActionState _lastActions;
    std::vector<hh::InputScript::Step> _steps;
    std::vector<std::string> _frames;
    hh::Ref<hh::GameObject> _character;
};

} // namespace hh
