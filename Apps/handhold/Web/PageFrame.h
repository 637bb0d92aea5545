#pragma once

#include "Apps/handhold/Web/PageStatus.h"

namespace hh
{

class Scene;
struct SimFrame;

/// The page's part of the game: it takes what the page reports (`PageEvents`) as it comes, between frames:
/// new safe-area insets go to the UI, and a hidden tab pauses the game (the pause panel of the HUD being
/// played, the sound off, no simulation) until the tab shows again, where the game was. After each frame it
/// writes the page's console report (`PageStatus`).
class PageFrame
{
public:
    /// Listens to the page's news for `scene` while it exists.
    explicit PageFrame(Scene& scene);
    ~PageFrame();
    PageFrame(const PageFrame&) = delete;
    PageFrame& operator=(const PageFrame&) = delete;

    /// Answers whether the game steps this frame; `frameSeconds` becomes the time to step.
    bool Before(float& frameSeconds);
    void After(const SimFrame& frame, float frameSeconds);

private:
    void TakeNews();

    Scene& _scene;
    PageStatus _status;
    bool _shortenNextFrame = false;
};

} // namespace hh
