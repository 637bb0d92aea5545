#pragma once

#include "Assets/Scripts/GameRegistration.h"
#include "Engine/Animation/AnimationComponents.h"
#include "Engine/Input/InputComponents.h"
#include "Engine/Level/LevelLoader.h"
#include "Engine/Physics/PhysicsComponents.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace hh
{

/// The shipped player template (Assets/Templates/Player.json) registered with a test's scene, so that a
/// scenario drives the character the game builds (its priorities, masks, capsule, grab reference, the drop
/// into a hang, the IK) rather than a hand-built copy that drifts from it. A template that fails to load
/// fails the test with the loader's message.
class PlayerTemplate
{
public:
    static constexpr const char* Name = "Player";

    /// Registers the template with scene; the registry lives as long as this object, which must outlive
    /// the scene's use of the template.
    explicit PlayerTemplate(hh::Scene& scene) : _scene(scene)
    {
        hh::RegisterPhysicsComponents(_registry);
        hh::RegisterAnimationComponents(_registry);
        hh::RegisterInputComponents(_registry);
        RegisterGameComponents(_registry);
        const hh::LoadResult result =
            hh::LevelLoader(scene, _registry)
                .LoadTemplate(std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Templates/Player.json");
        _loaded = result.Ok();
        if (!_loaded)
        {
            ADD_FAILURE() << "the player template does not load: " << result.ErrorText();
        }
    }

    /// A new player at the pose, or nullptr (with a failure) when the template did not load.
    hh::GameObject* Instantiate(const hh::Vec3& position, float yaw) const
    {
        if (!_loaded)
        {
            return nullptr;
        }
        return _scene.Instantiate(Name, position, hh::Quat::Euler(0.0f, yaw, 0.0f));
    }

private:
    hh::Scene& _scene;
    hh::ComponentRegistry _registry;
    bool _loaded = false;
};

} // namespace hh
