#pragma once

namespace hh
{

/// The character's camera rig, as a course's start sees it: the rig takes the level's camera over at once,
/// so that a run's first moves do not depend on where the camera last looked.
class ICameraFollow
{
public:
    virtual ~ICameraFollow() = default;

    /// Makes the level's follow camera follow the character and puts it behind it at once.
    virtual void TakeOverCamera() = 0;
};

} // namespace hh
