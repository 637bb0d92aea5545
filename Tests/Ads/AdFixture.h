#pragma once

#include "Assets/Scripts/Ads/MediationManager.h"
#include "Engine/Ads/AdNetworkSettings.h"
#include "Engine/Ads/LocalAdNetwork.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace hh::test
{

inline std::string ShippedAdSettingsFile()
{
    return std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Ads/AdNetwork.json";
}

/// The shipped settings, which every test starts from and changes where it needs to.
inline AdNetworkSettings ShippedAdSettings()
{
    std::string error;
    std::optional<AdNetworkSettings> settings = AdNetworkSettings::Load(ShippedAdSettingsFile(), error);
    EXPECT_TRUE(settings) << error;
    return settings.value_or(AdNetworkSettings{});
}

/// A scene with the local ad network and, once placed, a mediation manager on an object of its own, as a
/// level would have it.
struct AdScene
{
    static constexpr float Frame = 1.0f / 60.0f;

    explicit AdScene(const AdNetworkSettings& settings = ShippedAdSettings())
        : network(scene.AddSystem<LocalAdNetwork>(settings))
    {
    }

    MediationManager& PlaceManager(const std::string& name = "Ads")
    {
        return scene.CreateObject(name).AddComponent<MediationManager>();
    }

    /// Runs frames for about that many seconds of game clock (a frame longer than the clock's clamp advances
    /// it by the clamp only).
    void Run(float seconds, float frame = Frame)
    {
        const float simulated = std::min(frame, scene.Clock().MaximumDeltaTime());
        const int frames = static_cast<int>(seconds / simulated + 0.5f);
        for (int index = 0; index < frames; ++index)
        {
            scene.Tick(frame);
        }
    }

    /// Runs until both ads of the manager are loaded (the shipped load delay is half a second).
    void RunUntilLoaded() { Run(ShippedAdSettings().loadDelaySeconds + 0.1f); }

    Scene scene;
    LocalAdNetwork& network;
};

} // namespace hh::test
