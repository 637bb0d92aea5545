#include "Assets/Scripts/Components/CourseRecorder.h"

#include "Assets/Scripts/Inputs/MobileInputs.h"
#include "Engine/Input/CourseRunRecord.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneNode.h"

namespace hh
{

using hh::MobileInputs;

namespace
{

hh::ActionState ActionsOf(const MobileInputs& inputs)
{
    hh::ActionState actions;
    actions.move = inputs.Move;
    actions.look = inputs.Look;
    actions.jump = inputs.Jump;
    actions.sprint = inputs.Sprint;
    actions.crouch = inputs.Crouch;
    actions.drop = inputs.Drop;
    actions.crawl = inputs.Crawl;
    actions.roll = inputs.Roll;
    actions.interact = inputs.Interact;
    return actions;
}

} // namespace

void CourseRecorder::Begin(float deltaTime)
{
    _recording = true;
    _whole = true;
    _deltaTime = deltaTime;
    _beganAt = GetScene().Clock().FrameCount();
    _sampledFrame = _beganAt;
    _recordedFrame = _beganAt;
    _lastActions = {};
    _steps.clear();
    _frames.clear();
}

void CourseRecorder::SampleInput()
{
    const std::uint64_t frame = GetScene().Clock().FrameCount();
    if (!_recording || frame == _sampledFrame)
    {
        return;
    }
    _sampledFrame = frame;
    hh::GameObject* character = Character();
    const MobileInputs* inputs = character != nullptr ? character->GetComponent<MobileInputs>() : nullptr;
    const hh::ActionState actions = inputs != nullptr ? ActionsOf(*inputs) : hh::ActionState{};
    if (_steps.empty() || actions != _lastActions)
    {
        // Halfway into the frame: a replay's clock, stepped alike, reads this frame's step whatever the
        // rounding of its sums.
        const double index = static_cast<double>(frame - _beganAt) - 0.5;
        _steps.push_back({index * static_cast<double>(_deltaTime), actions, {}});
        _lastActions = actions;
    }
}

void CourseRecorder::Stop()
{
    if (!_recording)
    {
        return;
    }
    // The finish is seen in the frame's last moves, which may come before this recorder's own.
    RecordFrame();
    _recording = false;
    // A step at the last frame, though nothing changed: a replay runs its script's length and a little more,
    // so the script must reach the end of the run.
    const double last = static_cast<double>(_recordedFrame - _beganAt) - 0.5;
    if (!_steps.empty() && _steps.back().time < last * static_cast<double>(_deltaTime))
    {
        _steps.push_back({last * static_cast<double>(_deltaTime), _lastActions, {}});
    }
}

void CourseRecorder::RecordFrame()
{
    const std::uint64_t frame = GetScene().Clock().FrameCount();
    if (!_recording || frame == _recordedFrame)
    {
        return;
    }
    _recordedFrame = frame;
    SampleInput();
    if (GetScene().Clock().DeltaTime() != _deltaTime)
    {
        MarkBroken();
    }
    hh::GameObject* character = Character();
    if (character == nullptr)
    {
        MarkBroken();
        _frames.push_back(_frames.empty() ? "0 0 0 0" : _frames.back());
        return;
    }
    const hh::Vec3 at = character->Node().Position();
    _frames.push_back(
        hh::CourseRunRecord::FrameText(at.x, at.y, at.z, character->Node().Rotation().EulerAngles().y));
}

hh::GameObject* CourseRecorder::Character()
{
    if (!_character || !_character->IsActiveInHierarchy())
    {
        _character = GetScene().FindWithTag("Player");
    }
    return _character.Get();
}

} // namespace hh
