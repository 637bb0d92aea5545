#pragma once

#include "Engine/Core/Vec3.h"
#include "Engine/Scene/Component.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hh
{

/// The ghost of a course run beside the player: from the frame after `Play`, its object stands each frame
/// where the recorded character stood after the same frame of its run, turned as it was, and stays at the
/// last place once the recording ends. Drawn by a `GhostFigure` on the same object (added when the level
/// gives none), which shows only while a ghost plays. `CoursePlay` plays the best run's ghost (or a record
/// fetched from a leaderboard) at each start of a course.
class CourseGhost : public hh::Component
{
public:
    struct Place
    {
        hh::Vec3 position;
        /// Degrees about +Y.
        float yaw = 0.0f;
    };

    /// Plays the frames ("x y z yaw" each, as a course run keeps them); false (and nothing shown) when one is
    /// not four numbers.
    bool Play(const std::vector<std::string>& frames);
    /// Shows no ghost.
    void Hide();
    bool IsPlaying() const { return !_places.empty(); }
    /// The place of the frame shown now, or nothing.
    std::optional<Place> Current() const;

    static std::optional<Place> Parse(const std::string& frame);

protected:
    void Awake() override;
    void Update() override;

private:
    void ShowFigure(bool shown);

    std::vector<Place> _places;
    std::uint64_t _beganAt = 0;
    size_t _shown = 0;
};

} // namespace hh
