#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <vector>

/// The tutorial's checkpoints, in order: only the current one is active; touching it activates the next,
/// and touching the last completes the tutorial for good (the "Tutorial" preference, read again at every
/// launch, and the network manager, whose later spawns then use the second spawn point). On the
/// tutorial's root object, the checkpoints below it.
class Tutorial : public hh::Component
{
public:
    /// The preference that remembers a completed tutorial (1).
    static constexpr const char* PreferenceKey = "Tutorial";

    /// Each carries a collider tagged "Point"; all start inactive.
    std::vector<hh::Ref<hh::GameObject>> points;
    int currentPoint = 0;

    /// Moves on from the current checkpoint; answers whether the last one has been reached.
    bool NextPoint();

protected:
    void Start() override;

private:
    void Complete();
    void SetPointActive(int index, bool active);
};
