#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Scene/Scene.h"

#include <string>

namespace hh
{

/// A field naming an object template (a player to spawn, a networked object). The level loader checks that
/// the template exists; the holder instantiates it by name whenever it likes.
struct TemplateRef
{
    std::string name;

    bool IsEmpty() const { return name.empty(); }
    /// Builds the template at a world pose; nullptr when the name is empty or unknown to the scene.
    GameObject* Instantiate(Scene& scene, const Vec3& position, const Quat& rotation) const
    {
        return name.empty() ? nullptr : scene.Instantiate(name, position, rotation);
    }
};

} // namespace hh
