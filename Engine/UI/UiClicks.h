#pragma once

#include "Engine/Core/Event.h"
#include "Engine/Scene/SceneSystem.h"

namespace hh
{

class Scene;

/// The scene's notice of every click of a panel's button, whatever it is bound to, so that feedback (a
/// click sound) needs no wiring on each button. A `SceneSystem` that takes no part in the frame.
class UiClicks : public SceneSystem
{
public:
    /// The scene's notice, added on first use.
    static UiClicks& Of(Scene& scene);

    /// Fired after each click's own listeners have run.
    Event<> onClick;
};

} // namespace hh
