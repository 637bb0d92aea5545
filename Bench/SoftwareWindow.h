#pragma once

// The window the drawing benchmarks measure in: Mesa's software renderer (what their figures are compared
// against), no vsync, offscreen where no display shows it.

#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/Scene.h"

#include <cstdlib>
#include <string>

namespace bench
{

/// The scene's render system in such a window, or nullptr with the reason in error.
inline hh::RenderSystem* AttachSoftwareWindow(hh::Scene& scene, const char* title, std::string& error)
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    hh::WindowSettings settings;
    settings.title = title;
    settings.vsync = false;
    settings.resizable = false;
    settings.allowOffscreen = true;
    hh::RenderSystem* system = hh::RenderSystem::Attach(scene, settings, error);
    if (system != nullptr && !system->Error().empty())
    {
        error = system->Error();
        return nullptr;
    }
    return system;
}

} // namespace bench
