#pragma once

#include <string>

namespace hh
{

class Scene;
struct SimFrame;

/// The browser page's console report: twice a second a line with the frame rate and where the character
/// is ("handhold-page: fps 60.0 position [x, y, z] ability Locomotion"), which the page's test, and anyone
/// with the browser's console open, can read. The first report also says that the game runs. When the
/// buttons on the screen have changed since the last report (the menu opens, the pause panel shows), a line
/// names the showing ones and where their centres are in the page's pixels ("handhold-page: buttons
/// Singleplayer [195.0, 171.4], ..."), so that a test can tap them where a player would.
class PageStatus
{
public:
    void Report(Scene& scene, const SimFrame& frame, float frameSeconds);

private:
    void ReportButtons(Scene& scene);

    bool _announced = false;
    float _elapsed = 0.0f;
    int _frames = 0;
    std::string _lastButtons;
};

} // namespace hh
