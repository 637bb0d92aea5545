#pragma once

#include "Engine/Animation/AnimationAsset.h"
#include "Engine/Animation/AnimationAssetLoader.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hh::test
{

/// Loads an asset from text, failing the test with every loader message when it does not load.
inline std::shared_ptr<const AnimationAsset> AssetFromText(std::string_view text)
{
    AnimationAssetLoadResult result = AnimationAssetLoader::LoadText(text, "test.json");
    for (const AnimationAssetError& error : result.errors)
    {
        ADD_FAILURE() << error.ToString();
    }
    return result.asset;
}

/// The character's shipped asset.
inline std::shared_ptr<const AnimationAsset> LoadCharacterAsset()
{
    AnimationAssetLoadResult result =
        AnimationAssetLoader::LoadFile(std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Animation/Character.json");
    for (const AnimationAssetError& error : result.errors)
    {
        ADD_FAILURE() << error.ToString();
    }
    return result.asset;
}

/// Remembers every operation called on its object by name, with the message.
class MessageRecorder : public Component
{
public:
    struct Call
    {
        std::string operation;
        float weight = 0.0f;
        int intValue = 0;
    };

    bool ReceiveMessage(std::string_view operation, const Message& message) override
    {
        calls.push_back({std::string(operation), message.weight, message.intValue});
        return true;
    }

    int Count(std::string_view operation) const
    {
        int count = 0;
        for (const Call& call : calls)
        {
            count += call.operation == operation ? 1 : 0;
        }
        return count;
    }

    std::vector<Call> calls;
};

/// A scene with one character carrying an animation controller, run frame by frame.
class AnimatedCharacter
{
public:
    explicit AnimatedCharacter(std::shared_ptr<const AnimationAsset> asset)
        : object(scene.CreateObject("Character")), controller(object.AddComponent<AnimationController>())
    {
        controller.SetAsset(std::move(asset));
    }

    /// Runs frames of dt seconds until seconds have passed (rounded to whole frames).
    void Run(float seconds, float dt = 1.0f / 60.0f)
    {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int frame = 0; frame < frames; ++frame)
        {
            scene.Tick(dt);
        }
    }

    Scene scene;
    GameObject& object;
    AnimationController& controller;
};

} // namespace hh::test
