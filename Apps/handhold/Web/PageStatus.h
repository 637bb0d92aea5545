#pragma once

namespace hh
{

struct SimFrame;

/// The browser page's console report: twice a second a line with the frame rate and where the character
/// is ("handhold-page: fps 60.0 position [x, y, z] ability Locomotion"), which the page's test, and anyone
/// with the browser's console open, can read. The first report also says that the game runs.
class PageStatus
{
public:
    void Report(const SimFrame& frame, float frameSeconds);

private:
    bool _announced = false;
    float _elapsed = 0.0f;
    int _frames = 0;
};

} // namespace hh
