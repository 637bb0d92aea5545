#pragma once

namespace hh
{

class Scene;

/// The two ways the game's level starts. A scripted run (the demo route, screenshots, headless) plays the
/// character the level places, as it always has, with the menu out of its way; the player's game opens on
/// the main menu, which spawns the player it starts, so the placed character goes; there the player's
/// settings turn the cameras too (a script keeps the template's, so that it plays as recorded).
void StartScripted(Scene& scene);
void StartOnMenu(Scene& scene);

/// Pauses the local player's game if one is in play (the browser asks when its tab is hidden); answers
/// whether a game is paused now.
bool RequestPause(Scene& scene);
/// Whether the menu offers Quit; a browser page cannot end itself, so it says false.
void SetQuitAllowed(Scene& scene, bool allowed);

} // namespace hh
