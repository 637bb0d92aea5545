#pragma once

#include "Engine/Core/Rgba.h"
#include "Engine/Scene/DebugDraw.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneSystem.h"

#include <vector>

namespace hh
{

/// Stands in for the window's debug view, shown from the start: keeps the lines of one colour that the sink
/// holds at the last frame's rendering step.
class MarkerDebugView : public hh::SceneSystem
{
public:
    MarkerDebugView(hh::Scene& scene, hh::Rgba color) : _color(color) { scene.Debug().SetShown(true); }

    std::vector<hh::DebugRecord> lines;

    void OnRender(hh::Scene& scene) override
    {
        lines.clear();
        scene.Debug().ForEach(
            [this](const hh::DebugRecord& record)
            {
                if (record.kind == hh::DebugRecord::Kind::Line && record.color == _color)
                {
                    lines.push_back(record);
                }
            });
    }

private:
    hh::Rgba _color;
};

} // namespace hh
