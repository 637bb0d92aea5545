/*
 * Replays a recorded run by frame count instead of by time. Play turns the text frames into places
 * and notes the frame it began on; Update picks the place for the current frame, moves the object
 * there and shows the figure. An empty list of places is what marks the ghost as not playing.
 */
#include "Assets/Scripts/Components/CourseGhost.h"

#include "Engine/Core/Quat.h"
#include "Engine/Render/GhostFigure.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneNode.h"

#include <sstream>

namespace hh
{

// Reading one more word catches a line that is too long: "1 2 3" and "1 2 3 90 5" are both
// refused.
std::optional<CourseGhost::Place> CourseGhost::Parse(const std::string& frame)
{
    std::istringstream text(frame);
    Place place;
    std::string rest;
    if (!(text >> place.position.x >> place.position.y >> place.position.z >> place.yaw) || (text >> rest))
    {
        return std::nullopt;
    }
    return place;
}

void CourseGhost::Awake()
{
    if (GetGameObject().GetComponent<hh::GhostFigure>() == nullptr)
    {
        GetGameObject().AddComponent<hh::GhostFigure>();
    }
    ShowFigure(false);
}

bool CourseGhost::Play(const std::vector<std::string>& frames)
{
    // The old ghost goes before the frames are read, and the new places are taken over once all
    // have parsed, so a bad frame leaves nothing playing.
    Hide();
    std::vector<Place> places;
    places.reserve(frames.size());
    for (const std::string& frame : frames)
    {
        const std::optional<Place> place = Parse(frame);
        if (!place)
        {
            return false;
        }
        places.push_back(*place);
    }
    _places = std::move(places);
    _beganAt = GetScene().Clock().FrameCount();
    _shown = 0;
    return true;
}

void CourseGhost::Hide()
{
    _places.clear();
    ShowFigure(false);
}

std::optional<CourseGhost::Place> CourseGhost::Current() const
{
    return _places.empty() ? std::nullopt : std::optional<Place>(_places[_shown]);
}

void CourseGhost::Update()
{
    const std::uint64_t frame = GetScene().Clock().FrameCount();
    // On the frame Play was called the difference is 0, and the index below would wrap around
    // under zero.
    if (_places.empty() || frame == _beganAt)
    {
        return;
    }
    // Begun at frame 100 with three places, frame 101 shows index 0 and frame 110 gives min(10, 3)
    // - 1 = 2, the last place.
    _shown = std::min(static_cast<size_t>(frame - _beganAt), _places.size()) - 1;
    const Place& place = _places[_shown];
    Node().SetPosition(place.position);
    Node().SetRotation(hh::Quat::Euler(0.0f, place.yaw, 0.0f));
    ShowFigure(true);
}

void CourseGhost::ShowFigure(bool shown)
{
    if (auto* figure = GetGameObject().GetComponent<hh::GhostFigure>())
    {
        figure->SetEnabled(shown);
    }
}

} // namespace hh
