/*
 * Checks the sound of animation events in two halves: which clip AudioEventsListener plays, at
 * what volume and where, and how AudioMixer turns a played clip into stereo samples. The listener
 * tests raise messages on a character in a scene and read the record kept by that scene's
 * AudioSystem. The mixer tests need no scene: they set the listener, start clips and compare the
 * gains or the mixed samples with hand-worked values.
 */
#include "Assets/Scripts/Player/AudioEventsListener.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioMixer.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace hh;

namespace
{

// The listener tests compare names and volumes, so the constant samples only make the clip a
// non-empty one.
std::shared_ptr<const hh::AudioClip> Clip(const std::string& name)
{
    return std::make_shared<const hh::AudioClip>(name, std::vector<float>(441, 0.5f));
}

/// A character object with its capsule and the listener holding named stand-in clips.
struct ListenerScene
{
    hh::Scene scene;
    hh::GameObject* character = nullptr;
    AudioEventsListener* listener = nullptr;

    // Without footsteps the list is left as the component creates it, which gives the rows that
    // expect silent steps.
    explicit ListenerScene(bool withFootsteps = true)
    {
        hh::PhysicsWorld::Of(scene);
        character = &scene.CreateObject("Player");
        // The yaw of 90 degrees turns the local +Z axis to world +X. The capsule centre (0, 0.9,
        // 0.2) thus becomes (0.2, 0.9, 0) from the character, or (2.2, 0.9, 3) in the world. A
        // listener that used the node's position or forgot the rotation would give other numbers.
        character->Node().SetPosition({2.0f, 0.0f, 3.0f});
        character->Node().SetRotation(hh::Quat::Euler(0.0f, 90.0f, 0.0f));
        character->AddComponent<hh::CharacterController>().SetCenter({0.0f, 0.9f, 0.2f});
        listener = &character->AddComponent<AudioEventsListener>();
        listener->LandingAudioClip = Clip("land");
        if (withFootsteps)
        {
            listener->FootstepAudioClips = {Clip("step a"), Clip("step b")};
        }
        listener->LadderAudioClip = {Clip("ladder")};
    }

    /// Raises the operation as an animation event from a clip of that weight; answers what was played.
    std::vector<hh::PlayedSound> Raise(const char* operation, float weight)
    {
        hh::Message event;
        event.weight = weight;
        // A message that nobody answers is reported here, so a misspelt operation cannot pass as
        // expected silence.
        EXPECT_TRUE(character->SendMessage(operation, event)) << operation;
        // This is the scene's whole record, not just the latest sound. Callers that expect a
        // single entry need a fresh ListenerScene for each event.
        std::vector<hh::PlayedSound> played(hh::AudioSystem::Of(scene).Played().begin(),
                                            hh::AudioSystem::Of(scene).Played().end());
        return played;
    }
};

struct EventCase
{
    const char* operation;
    float weight;
    bool withFootsteps;
    /// The kind of clip heard ("step", "ladder", "land"), or "" for silence.
    const char* heard;
    // Not looked at in the silent rows.
    float volume;
};

TEST(AudioEventsListener, PlaysTheClipOfEachEventAtItsVolumeOnlyFromTheDominantClip)
{
    // The rows at 0.5 and 0.51 enclose the limit: an even blend of two clips is silent, and a
    // slight majority is heard. Crouching steps have a third of the volume of normal ones, 0.5 / 3
    // or about 0.167.
    const EventCase cases[] = {
        {"OnFootstep", 1.0f, true, "step", 0.5f},
        {"OnFootstep", 0.51f, true, "step", 0.5f},
        {"OnFootstep", 0.5f, true, "", 0.0f},
        {"OnCrouching", 0.9f, true, "step", 0.5f / 3.0f},
        {"OnCrouching", 0.5f, true, "", 0.0f},
        {"OnLadder", 0.8f, true, "ladder", 0.25f},
        {"OnLadder", 0.5f, true, "", 0.0f},
        // A landing is asked for, not raised by a blended clip: its weight does not count.
        {"OnLand", 0.1f, true, "land", 0.5f},
        // Without footstep clips steps are silent, but ladders and landings are not.
        {"OnFootstep", 1.0f, false, "", 0.0f},
        {"OnCrouching", 1.0f, false, "", 0.0f},
        {"OnLadder", 1.0f, false, "ladder", 0.25f},
        {"OnLand", 1.0f, false, "land", 0.5f},
    };
    for (const EventCase& test : cases)
    {
        ListenerScene world(test.withFootsteps);
        const std::vector<hh::PlayedSound> played = world.Raise(test.operation, test.weight);
        SCOPED_TRACE(testing::Message() << test.operation << " at weight " << test.weight
                                        << (test.withFootsteps ? "" : " without footstep clips"));
        if (std::string(test.heard).empty())
        {
            EXPECT_TRUE(played.empty());
            continue;
        }
        // Fatal, because played[0] is read next; a failure here also ends the remaining rows.
        ASSERT_EQ(played.size(), 1u);
        // rfind with position 0 can match only at the start, so this is a prefix test: "step"
        // accepts both "step a" and "step b", whichever was picked.
        EXPECT_EQ(played[0].clip.rfind(test.heard, 0), 0u) << played[0].clip;
        EXPECT_FLOAT_EQ(played[0].volume, test.volume);
        // The capsule's centre, 0.2 m in front of the character, who faces +x.
        EXPECT_NEAR(played[0].position.x, 2.2f, 1e-5f);
        EXPECT_NEAR(played[0].position.y, 0.9f, 1e-5f);
        EXPECT_NEAR(played[0].position.z, 3.0f, 1e-5f);
    }
}

TEST(AudioEventsListener, StepsPickAmongAllTheirClips)
{
    ListenerScene world;
    std::set<std::string> heard;
    // With an even choice between two clips, the chance that 64 steps leave one out is 2 in 2^64,
    // so the test does not fail by bad luck.
    for (int step = 0; step < 64; ++step)
    {
        world.Raise("OnFootstep", 1.0f);
    }
    for (const hh::PlayedSound& sound : hh::AudioSystem::Of(world.scene).Played())
    {
        heard.insert(sound.clip);
    }
    EXPECT_EQ(heard, (std::set<std::string>{"step a", "step b"}));
}

TEST(AudioEventsListener, ACharacterWithoutItsCapsuleMakesNoSound)
{
    hh::Scene scene;
    auto& listener = scene.CreateObject("Player").AddComponent<AudioEventsListener>();
    // The clip is set, so silence can only come from the absent capsule and not from having
    // nothing to play.
    listener.LandingAudioClip = Clip("land");
    listener.OnLand();
    EXPECT_TRUE(hh::AudioSystem::Of(scene).Played().empty());
}

struct FallOffCase
{
    hh::Vec3 position;
    float left;
    float right;
};

// The gain is 1 / distance, held at 1 for nearer sounds: straight ahead at 4 it is 0.25 * 0.7071 =
// 0.17678 on each side, and at 0.5 it stays 0.7071. Fully to the right at 3, one side gets 1/3 and
// the other nothing. At 60 the sound is cut to zero.
TEST(AudioMixer, SoundsFallOffWithDistanceAndPanToTheirSide)
{
    // The listener at the origin, its right along +x; volume 1. Half power each side is 0.7071.
    const FallOffCase cases[] = {
        {{0.0f, 0.0f, 0.5f}, 0.70711f, 0.70711f}, {{0.0f, 0.0f, 4.0f}, 0.17678f, 0.17678f},
        {{3.0f, 0.0f, 0.0f}, 0.0f, 0.33333f},     {{-2.0f, 0.0f, 0.0f}, 0.5f, 0.0f},
        {{0.0f, 0.0f, 60.0f}, 0.0f, 0.0f},
    };
    hh::AudioMixer mixer;
    mixer.SetListener(hh::Vec3::Zero(), {1.0f, 0.0f, 0.0f});
    for (const FallOffCase& test : cases)
    {
        float left = 0.0f;
        float right = 0.0f;
        mixer.Gains(test.position, 1.0f, left, right);
        EXPECT_NEAR(left, test.left, 1e-4f) << test.position.x << ", " << test.position.z;
        EXPECT_NEAR(right, test.right, 1e-4f) << test.position.x << ", " << test.position.z;
    }
}

TEST(AudioMixer, AOneShotPlaysOnceToItsEndScaledByItsGain)
{
    hh::AudioMixer mixer;
    mixer.Play(std::make_shared<const hh::AudioClip>("ramp", std::vector<float>{0.2f, 0.4f, 0.6f}), {}, 0.5f);
    std::vector<float> out(8);
    // Four stereo frames fill the eight floats, one frame more than the clip has. The first pair
    // is 0.2 * 0.5 * 0.70711 = 0.0707, and the last must be zero because the clip does not loop.
    mixer.Mix(out.data(), 4);
    const float middle = 0.5f * 0.70711f;
    const std::vector<float> expected = {0.2f * middle, 0.2f * middle, 0.4f * middle, 0.4f * middle,
                                         0.6f * middle, 0.6f * middle, 0.0f,          0.0f};
    for (size_t index = 0; index < out.size(); ++index)
    {
        EXPECT_NEAR(out[index], expected[index], 1e-6f) << index;
    }
    // A voice that has reached its end is dropped by the mix itself, so finished sounds do not
    // pile up.
    EXPECT_EQ(mixer.VoiceCount(), 0u);
}

TEST(AudioMixer, ASoundAtTheListenerIsHeardInTheMiddleAtItsVolumeWhereverTheListenerStands)
{
    hh::AudioMixer mixer;
    // Far beyond hearing of anything placed in the world, and turned: the interface's click still sounds.
    mixer.SetListener({500.0f, 3.0f, -200.0f}, {0.0f, 0.0f, 1.0f});
    mixer.PlayAtListener(std::make_shared<const hh::AudioClip>("click", std::vector<float>{0.5f}), 0.6f);
    // This one is placed at the origin, over 500 units from the listener, and must add nothing:
    // the output is the click alone, 0.5 * 0.6 * 0.70711 = 0.2121 on each side.
    mixer.Play(std::make_shared<const hh::AudioClip>("far", std::vector<float>{0.5f}), {}, 0.6f);
    std::vector<float> out(2);
    mixer.Mix(out.data(), 1);
    EXPECT_NEAR(out[0], 0.5f * 0.6f * 0.70711f, 1e-5f);
    EXPECT_NEAR(out[1], 0.5f * 0.6f * 0.70711f, 1e-5f);
}

} // namespace
