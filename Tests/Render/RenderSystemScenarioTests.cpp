/*
 * Draws a small level through the render system, saves frames as PNG files and judges them by the
 * colours of their pixels. Build opens the window and fills the scene, and has to run before
 * WalkTo or OnScreen, because system and character are null until then. A picture takes three
 * steps in a fixed order: request the screenshot, tick the scene so that the frame is drawn and
 * written, then load the file. Tests then count the pixels of a colour class or read the pixel
 * under a world point. Several compare two pictures between which one thing changed, so the rest
 * of the scene cancels out. The event test takes no picture and works through SDL's queue instead.
 */
#include "Engine/Animation/AnimationAssetLoader.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Render/Palette.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Render/RenderTint.h"
#include "Engine/Render/RenderVisibility.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/DebugOverlay.h"
#include "Tests/Support/PngFile.h"
#include "Tests/Support/VirtualDisplay.h"

#include <SDL.h>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace hh
{
namespace
{

// Both the window's size and the size OnScreen projects into. The two must agree, or a projected
// point would address a different spot in the saved picture.
constexpr int Width = 480;
constexpr int Height = 320;
constexpr float Frame = 1.0f / 60.0f;

/// Pixels for which the test holds.
int CountPixels(const Image& image, const std::function<bool(const uint8_t*)>& test)
{
    // An image without pixels skips both loops and counts 0.
    int count = 0;
    for (int y = 0; y < image.height; ++y)
    {
        for (int x = 0; x < image.width; ++x)
        {
            count += test(image.At(x, y)) ? 1 : 0;
        }
    }
    return count;
}

bool IsCharacterGreen(const uint8_t* pixel)
{
    // The channels widen to int before the addition, so a bright red or blue plus 40 cannot wrap
    // around. Comparing channels with each other, not with fixed levels, lets both lit and shaded
    // parts of the mannequin pass.
    return pixel[1] > pixel[0] + 40 && pixel[1] > pixel[2] + 40;
}

bool IsLedgeYellow(const uint8_t* pixel)
{
    // This overlaps with the orange test: a pixel of (200, 150, 60) passes both, as 60 + 80 < 150
    // here and 200 > 150 + 40 there. Counts of the two classes are therefore not exclusive.
    return pixel[0] > 120 && pixel[1] > 100 && pixel[2] + 80 < pixel[1];
}

bool IsClimbableOrange(const uint8_t* pixel)
{
    return pixel[0] > 150 && pixel[0] > pixel[1] + 40 && pixel[1] > pixel[2] + 30;
}

/// The ragdoll colour the ragdoll test picks, unlike anything else in the scene.
constexpr Rgba RagdollMarker{0.55f, 0.1f, 0.95f, 1.0f};

bool IsRagdollViolet(const uint8_t* pixel)
{
    // RagdollMarker is about (140, 26, 242) in bytes, which clears both margins: 242 > 26 + 60 and
    // 140 > 26 + 30. Green has to be the lowest channel, so no pixel can pass this and the
    // character test together.
    return pixel[2] > pixel[1] + 60 && pixel[0] > pixel[1] + 30;
}

/// A small level with a ledge and a walking character, drawn by the render system into a window, seen
/// from a fixed main camera.
class RenderSystemScene : public ::testing::Test
{
protected:
    // A failed ASSERT only returns from this function, not from the test that called it. Wrapping
    // the call in ASSERT_NO_FATAL_FAILURE ends the test as well, before it uses a null system or
    // character.
    void Build()
    {
        WindowSettings settings;
        settings.width = Width;
        settings.height = Height;
        settings.vsync = false;
        settings.resizable = false;
        std::string error;
        system = RenderSystem::Attach(scene, settings, error);
        ASSERT_NE(system, nullptr) << error;
        ASSERT_EQ(system->Error(), "");
        PhysicsWorld::Of(scene);

        // The floor's centre lies half its thickness below zero, so its top is at y = 0 (-0.25 +
        // 0.25). The ledge then spans y from 0 to 2 and z from 3.5 to 4.5, numbers the tests below
        // rely on.
        Box("Floor", {0.0f, -0.25f, 0.0f}, {16.0f, 0.5f, 16.0f}, "Ground");
        Box("Ledge", {0.0f, 1.0f, 4.0f}, {6.0f, 2.0f, 1.0f}, "Ledge");
        Ramp({-4.5f, 0.0f, 2.0f});

        AnimationAssetLoadResult loaded = AnimationAssetLoader::LoadShared(
            std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Animation/Character.json");
        // The error list is checked before front(), which is undefined on an empty vector.
        ASSERT_TRUE(loaded.IsOk()) << (loaded.errors.empty() ? "" : loaded.errors.front().ToString());
        character = &scene.CreateObject("Player");
        character->SetLayer(scene.Layers().IndexOf("Player").value());
        // With a height of 1.8 and a centre at 0.9 the capsule reaches from 0 to 1.8, so the
        // object's position is at the feet and y = 0 stands on the floor.
        auto& capsule = character->AddComponent<CharacterController>();
        capsule.SetRadius(0.3f);
        capsule.SetHeight(1.8f);
        capsule.SetCenter({0.0f, 0.9f, 0.0f});
        auto& controller = character->AddComponent<AnimationController>();
        controller.SetAsset(loaded.asset);
        // WalkTo places the character itself, so the clips must not move the object too.
        controller.SetApplyRootMotion(false);

        GameObject& camera = scene.CreateObject("Main Camera");
        camera.SetTag("MainCamera");
        camera.Node().SetPosition({0.0f, 3.0f, -5.0f});
        camera.Node().SetRotation(Quat::LookRotation(Vec3(0.0f, 1.0f, 1.5f) - camera.Node().Position()));
    }

    void Box(const char* name, const Vec3& center, const Vec3& size, const char* layer)
    {
        GameObject& object = scene.CreateObject(name);
        object.SetLayer(scene.Layers().IndexOf(layer).value());
        object.Node().SetPosition(center);
        object.AddComponent<BoxCollider>().SetSize(size);
    }

    /// A climbable slab as a triangle mesh, rising from the floor towards +Z.
    void Ramp(const Vec3& position)
    {
        GameObject& object = scene.CreateObject("Ramp");
        object.SetLayer(scene.Layers().IndexOf("Climbable").value());
        object.Node().SetPosition(position);
        // The winding makes the slope's upper side the front. For the first triangle, cross((0,
        // 1.5, 2), (2, 1.5, 2)) = (0, 4, -3), which points up and towards the camera.
        const std::string error = object.AddComponent<MeshCollider>().SetMesh(
            {{-1.0f, 0.0f, -1.0f}, {-1.0f, 1.5f, 1.0f}, {1.0f, 1.5f, 1.0f}, {1.0f, 0.0f, -1.0f}},
            {0, 1, 2, 0, 2, 3});
        EXPECT_EQ(error, "");
    }

    /// Walks the character to x over the given frames, then saves a screenshot of the last one.
    Image WalkTo(float x, int frames, const std::string& path)
    {
        const Vec3 start = character->Node().Position();
        for (int frame = 1; frame <= frames; ++frame)
        {
            // The fraction runs from 1 / frames to exactly 1, so the last frame stands on the
            // target. From -1.5 to 1.5 in 30 frames is 0.1 per frame. Starting on the target keeps
            // the character in place for the given frames.
            character->Node().SetPosition(
                Vec3::Lerp(start, {x, 0.0f, 0.0f}, static_cast<float>(frame) / frames));
            if (frame == frames)
            {
                // Requested before the last Tick, because that Tick draws the frame to be saved.
                system->RequestScreenshot(path);
            }
            scene.Tick(Frame);
        }
        EXPECT_EQ(system->LastScreenshotError(), "");
        return test::LoadPng(path);
    }

    // Gives the pixel position of a world point. The camera stays where Build put it, so one
    // projected point serves for all pictures of a test. A point that can't be projected fails the
    // test, but the call still returns.
    Vec2 OnScreen(const Vec3& world) const
    {
        Vec2 point;
        EXPECT_TRUE(system->GetRenderer()->WorldToScreen(world, {Width, Height}, point));
        return point;
    }

    Scene scene;
    // Null until Build sets it, and never deleted by the fixture. The same goes for character,
    // which points at an object created in the scene.
    RenderSystem* system = nullptr;
    GameObject* character = nullptr;
};

TEST_F(RenderSystemScene, DrawsLevelMannequinAndShadowAndShowsWhereTheCharacterMoved)
{
    // Comes before Build, which already needs a display for its window.
    HH_REQUIRE_VIRTUAL_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(Build());
    const test::TemporaryDirectory directory("render-system");
    // Puts the character on the first target, so the first walk is five frames of standing still
    // and the second crosses to the other side.
    character->Node().SetPosition({-1.5f, 0.0f, 0.0f});
    const Image first = WalkTo(-1.5f, 5, directory / "first.png");
    const Image second = WalkTo(1.5f, 30, directory / "second.png");
    // A picture that failed to load is empty, so these checks end the test before At reads single
    // pixels from it.
    ASSERT_EQ(first.width, Width);
    ASSERT_EQ(second.width, Width);

    EXPECT_GT(CountPixels(first, IsCharacterGreen), 200) << "the mannequin is drawn";
    EXPECT_GT(CountPixels(first, IsLedgeYellow), 500) << "the ledge shows in the ledge colour";
    EXPECT_GT(CountPixels(first, IsClimbableOrange), 300)
        << "the climbable mesh shows in the climbable colour";

    // The chest of the mannequin, where it stood and where it went.
    const Vec2 oldChest = OnScreen({-1.5f, 1.25f, 0.0f});
    const Vec2 newChest = OnScreen({1.5f, 1.25f, 0.0f});
    const auto x = [](Vec2 p) { return static_cast<int>(p.x); };
    const auto y = [](Vec2 p) { return static_cast<int>(p.y); };
    EXPECT_TRUE(IsCharacterGreen(first.At(x(oldChest), y(oldChest))));
    EXPECT_FALSE(IsCharacterGreen(second.At(x(oldChest), y(oldChest)))) << "the character left";
    EXPECT_TRUE(IsCharacterGreen(second.At(x(newChest), y(newChest)))) << "and arrived on the right";

    // The blob shadow darkens the floor beside the feet, where the first picture shows open floor.
    const Vec2 besideFeet = OnScreen({1.5f + 0.3f, 0.0f, -0.1f});
    // Both pointers address the same floor spot, once with the character 3 m to the left and once
    // beside it. Red has to drop by more than 30: open floor at 150 needs 119 or less in the
    // shadow.
    const uint8_t* open = first.At(x(besideFeet), y(besideFeet));
    const uint8_t* shaded = second.At(x(besideFeet), y(besideFeet));
    // The casts to int make the message show numbers, since a uint8_t would be streamed as a
    // character.
    EXPECT_LT(shaded[0] + 30, open[0]) << "shadow " << int(shaded[0]) << " vs open floor " << int(open[0]);
}

TEST_F(RenderSystemScene, AnotherPlayersCharacterWearsItsColourAndItsNameTagOverItsHead)
{
    HH_REQUIRE_VIRTUAL_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(Build());
    const test::TemporaryDirectory directory("render-name-tag");
    auto& tint = character->AddComponent<RenderTint>();
    // About (217, 51, 191) in bytes. Green is the lowest channel, so this colour cannot pass
    // IsCharacterGreen, and it meets the margins of 60 and 40 counted below.
    tint.color = {0.85f, 0.2f, 0.75f, 1.0f};
    const auto picture = [&](const char* name)
    {
        system->RequestScreenshot(directory / name);
        scene.Tick(Frame);
        EXPECT_EQ(system->LastScreenshotError(), "");
        return test::LoadPng(directory / name);
    };
    const Image untagged = picture("untagged.png");
    // The tint is held by reference, so this changes the component in the scene, and the tag is
    // all the test alters between the two pictures.
    tint.nameTag = "Player 2";
    const Image tagged = picture("tagged.png");

    EXPECT_EQ(CountPixels(tagged, IsCharacterGreen), 0) << "the mannequin wears the player's colour";
    EXPECT_GT(CountPixels(tagged, [](const uint8_t* p) { return p[0] > p[1] + 60 && p[2] > p[1] + 40; }),
              200);
    // Light text on a dark plate just over the head, where the untagged picture shows the wall.
    const Vec2 tag = OnScreen({0.0f, 2.07f, 0.0f});
    // Counts light pixels in a window of 81 by 17 around the tag's point, which lies 0.27 above
    // the capsule's top. The conditional binds more loosely than &&, so a pixel adds 1 only if all
    // three channels pass.
    const auto lightAroundTag = [&](const Image& image)
    {
        int light = 0;
        for (int y = static_cast<int>(tag.y) - 8; y <= static_cast<int>(tag.y) + 8; ++y)
        {
            for (int x = static_cast<int>(tag.x) - 40; x <= static_cast<int>(tag.x) + 40; ++x)
            {
                const uint8_t* p = image.At(x, y);
                light += p[0] > 200 && p[1] > 160 && p[2] > 200 ? 1 : 0;
            }
        }
        return light;
    };
    EXPECT_EQ(lightAroundTag(untagged), 0);
    EXPECT_GT(lightAroundTag(tagged), 20);
}

TEST_F(RenderSystemScene, ALevelBoxShowsItsEdgesAndTheFootOfItsSidesDarker)
{
    HH_REQUIRE_VIRTUAL_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(Build());
    const test::TemporaryDirectory directory("render-box-edges");
    // Keeps the mannequin out of the picture, so that it can't cover the face being measured.
    character->SetActive(false);
    system->RequestScreenshot(directory / "edges.png");
    scene.Tick(Frame);
    ASSERT_EQ(system->LastScreenshotError(), "");
    const Image image = test::LoadPng(directory / "edges.png");
    // The ledge's front face (z = 3.5, from y = 0 to 2), away from the grid's whole metres.
    const auto red = [&](float y)
    {
        const Vec2 point = OnScreen({1.5f, y, 3.5f});
        return static_cast<int>(image.At(static_cast<int>(point.x), static_cast<int>(point.y))[0]);
    };
    // The samples lie on one vertical line of the face, and y = 1.6 is the plain reference. If
    // that reads 180, the edge 5 mm below the top must be 154 or less and the foot 164 or less.
    EXPECT_LT(red(1.995f) + 25, red(1.6f)) << "the top edge, against the face below it";
    EXPECT_LT(red(0.1f) + 15, red(1.6f)) << "the foot of the face, against its upper part";
}

TEST_F(RenderSystemScene, ABlockThatMovesCastsAShadowUnderItWhereAStillBoxCastsNone)
{
    HH_REQUIRE_VIRTUAL_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(Build());
    const test::TemporaryDirectory directory("render-block-shadow");
    character->SetActive(false);
    // A crate held a metre above the floor: the floor under its middle shows past its front edge.
    Box("Crate", {2.0f, 1.5f, 1.0f}, {1.0f, 1.0f, 1.0f}, "Ground");
    GameObject& crate = *scene.Find("Crate");
    const auto picture = [&](const char* name)
    {
        system->RequestScreenshot(directory / name);
        scene.Tick(Frame);
        EXPECT_EQ(system->LastScreenshotError(), "");
        return test::LoadPng(directory / name);
    };
    const Image still = picture("still.png");
    // The crate stays in place and only its layer changes, so a darker floor can only be put down
    // to the layer.
    crate.SetLayer(scene.Layers().IndexOf("Movable").value());
    const Image movable = picture("movable.png");

    // The crate's underside is at y = 1 and its front at z = 0.5. The line of sight from (0, 3,
    // -5) to this floor point passes z = 0.5 at y = 0.25, well under the crate, so the pixel shows
    // floor.
    const Vec2 under = OnScreen({2.0f, 0.0f, 1.0f});
    const uint8_t* open = still.At(static_cast<int>(under.x), static_cast<int>(under.y));
    const uint8_t* shaded = movable.At(static_cast<int>(under.x), static_cast<int>(under.y));
    EXPECT_LT(shaded[0] + 30, open[0]) << "shadow " << int(shaded[0]) << " vs open floor " << int(open[0]);
}

/// Adds the overlay lines and cast records during its update, as gameplay code does.
class DebugDataSource : public Component
{
protected:
    // Supplies its data whether the debug view is on or off. The picture taken with the view off
    // therefore shows that the data is held back, not that there was none.
    void Update() override
    {
        DebugOverlay::Of(GetScene()).AddLine("Ability: Locomotion");
        DebugOverlay::Of(GetScene()).AddValue("HangWeight", 0.5f);
        GetScene().Debug().WireSphere({-2.0f, 1.0f, 0.0f}, 0.5f, Rgba::Magenta());
        GetScene().Debug().Line({-2.0f, 0.0f, 0.0f}, {-2.0f, 2.0f, 0.0f}, Rgba::Magenta());
    }
};

TEST_F(RenderSystemScene, DebugViewShowsOverlayLinesAndCastRecordsOnlyWhileOn)
{
    HH_REQUIRE_VIRTUAL_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(Build());
    const test::TemporaryDirectory directory("debug-view");
    character->AddComponent<DebugDataSource>();
    const auto frameWithDebugData = [&](const std::string& path)
    {
        system->RequestScreenshot(path);
        scene.Tick(Frame);
        return test::LoadPng(path);
    };
    const auto magenta = [](const uint8_t* p) { return p[0] > 180 && p[2] > 180 && p[1] < 90; };
    // Below the frame-time line, where the supplied lines go.
    const UiRect overlay{{10.0f, 30.0f}, {200.0f, 70.0f}};
    // Counts near-white pixels in the overlay's area. The magenta lines can't add to it, as their
    // green is too low. The result is compared with the picture taken while the view is off,
    // because the scene behind may have bright pixels of its own.
    const auto brightTextIn = [&](const Image& image)
    {
        int bright = 0;
        for (int y = static_cast<int>(overlay.min.y); y < static_cast<int>(overlay.max.y); ++y)
        {
            for (int x = static_cast<int>(overlay.min.x); x < static_cast<int>(overlay.max.x); ++x)
            {
                const uint8_t* p = image.At(x, y);
                bright += p[0] > 170 && p[1] > 170 && p[2] > 170 ? 1 : 0;
            }
        }
        return bright;
    };

    scene.Tick(Frame);
    const Image off = frameWithDebugData(directory / "off.png");
    system->GetDebugView().SetVisible(true);
    scene.Tick(Frame); // the overlay panel fits its text from its second frame on
    const Image on = frameWithDebugData(directory / "on.png");

    EXPECT_EQ(CountPixels(off, magenta), 0);
    EXPECT_GT(CountPixels(on, magenta), 50) << "the wire sphere and the line are drawn";
    EXPECT_GT(brightTextIn(on), brightTextIn(off) + 40)
        << "the overlay's lines are written in the top-left corner";
}

// Queues a key press without a release. Zeroing the event leaves its repeat field at 0, so it
// counts as a fresh press, and SDL copies the event, so the local may go out of scope.
void PushKey(SDL_Keycode key)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

TEST_F(RenderSystemScene, ToggleKeyAndCloseRequestReachTheFrameWhoeverReadsTheQueue)
{
    HH_REQUIRE_VIRTUAL_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(Build());
    PushKey(SDLK_F3);
    scene.Tick(Frame);
    EXPECT_TRUE(system->GetDebugView().IsVisible());
    // The queue holds no second press, so a view that toggled on every frame would be off again
    // here.
    scene.Tick(Frame);
    EXPECT_TRUE(system->GetDebugView().IsVisible()) << "one press toggles once";

    // Another reader of the queue (the input layer's SDL source) hands the events to the window.
    system->SetPumpsEvents(false);
    PushKey(SDLK_F3);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    SDL_Event event;
    // Empties the queue before the Tick, so both the key and the close request can reach the frame
    // only through HandleEvent. The view was on, so this second press has to turn it off.
    while (SDL_PollEvent(&event) != 0)
    {
        system->GetWindow().HandleEvent(event);
    }
    scene.Tick(Frame);
    EXPECT_FALSE(system->GetDebugView().IsVisible());
    EXPECT_TRUE(scene.IsQuitRequested());
}

TEST_F(RenderSystemScene, ActiveRagdollIsDrawnAsItsBoneBodiesInsteadOfTheMannequin)
{
    HH_REQUIRE_VIRTUAL_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(Build());
    const test::TemporaryDirectory directory("ragdoll");
    system->GetPalette().SetColor(Surface::Ragdoll, RagdollMarker);
    auto* controller = character->GetComponent<AnimationController>();
    scene.Tick(Frame);
    // The skeleton's bodies, as a character template puts them on the bone objects; off while animated.
    std::vector<SphereCollider*> bodies;
    for (HumanBodyBones bone : {HumanBodyBones::Hips, HumanBodyBones::Chest, HumanBodyBones::Head})
    {
        auto& body = controller->GetBoneTransform(bone)->Owner().AddComponent<SphereCollider>();
        body.SetRadius(0.15f);
        // The bodies already exist in the animated picture but are disabled, so the zero count of
        // violet below shows that their mere presence doesn't replace the mannequin.
        body.SetEnabled(false);
        bodies.push_back(&body);
    }
    system->RequestScreenshot(directory / "animated.png");
    scene.Tick(Frame);
    const Image animated = test::LoadPng(directory / "animated.png");

    // The switch to a ragdoll has two halves, the controller off and the bodies on, and both are
    // done before the next Tick so that no frame is drawn in between.
    controller->SetEnabled(false);
    for (SphereCollider* body : bodies)
    {
        body->SetEnabled(true);
    }
    system->RequestScreenshot(directory / "ragdoll.png");
    scene.Tick(Frame);
    const Image ragdoll = test::LoadPng(directory / "ragdoll.png");

    EXPECT_GT(CountPixels(animated, IsCharacterGreen), 200);
    EXPECT_EQ(CountPixels(animated, IsRagdollViolet), 0);
    EXPECT_GT(CountPixels(ragdoll, IsRagdollViolet), 100) << "the bone bodies are drawn";
    EXPECT_EQ(CountPixels(ragdoll, IsCharacterGreen), 0) << "and the mannequin is not";
}

} // namespace
} // namespace hh

namespace hh
{

TEST_F(RenderSystemScene, HiddenObjectsAreLeftOutWithTheirChildrenButStillCollide)
{
    HH_REQUIRE_VIRTUAL_DISPLAY();
    Build();
    const test::TemporaryDirectory pictures("render-visibility");
    // Moves the character to x = 2, beside the ray cast below. The second walk starts and ends
    // there, so the character covers the same part of the ledge in both pictures.
    const Image shown = WalkTo(2.0f, 2, pictures / "shown.png");
    const int shownLedgePixels = CountPixels(shown, IsLedgeYellow);

    GameObject& ledge = *scene.Find("Ledge");
    ledge.AddComponent<RenderVisibility>().visible = false;
    const Image hidden = WalkTo(2.0f, 2, pictures / "hidden.png");
    // The lit climbable ramp passes the ledge test too; the ledge itself must be gone.
    EXPECT_LT(CountPixels(hidden, IsLedgeYellow), shownLedgePixels - 500);

    CastHit hit;
    // The ray runs along x = 0 at half the ledge's height and meets its front after 3.5 m. The
    // character, 0.3 in radius at x = 2, is out of its way. Comparing addresses proves that the
    // hit is the hidden ledge and not some other collider.
    EXPECT_TRUE(PhysicsWorld::Of(scene).Raycast({0.0f, 1.0f, 0.0f}, Vec3::Forward(), hit, 10.0f));
    EXPECT_EQ(&hit.collider->GetGameObject(), &ledge);
}

} // namespace hh
