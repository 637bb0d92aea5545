#pragma once

namespace hh
{

/// The player's HUD, as the course play sees it: a fall in a course costs time, not an ad, so the course
/// takes the game-over panel away again.
class IPlayerUI
{
public:
    virtual ~IPlayerUI() = default;

    /// Shows (true) or hides (false) the game-over panel, and the play controls the other way round.
    virtual void GameOverScreen(bool state) = 0;
};

} // namespace hh
