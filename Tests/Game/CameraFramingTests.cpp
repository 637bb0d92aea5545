#include "Assets/Scripts/Components/Mover.h"
#include "Assets/Scripts/Network/NetworkManager.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Render/FollowCamera.h"
#include "Engine/Scene/Scene.h"
#include "Tests/Game/GameOnScreen.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

using namespace hh;
using namespace hh::test;

namespace
{

/// The picture the main camera draws on a screen of that size, in the screen's shares: x from the left,
/// y from the bottom, each 0 to 1 across the picture.
struct Picture
{
    Vec3 position;
    Quat rotation;
    float tanHalfHeight = 0.0f;
    float tanHalfWidth = 0.0f;

    Picture(const GameObject& camera, Vec2 screen)
    {
        const FollowCamera& follow = *camera.GetComponent<FollowCamera>();
        position = camera.Node().Position();
        rotation = follow.ViewRotation();
        tanHalfHeight = std::tan(follow.VerticalFov() * 0.5f * 3.14159265f / 180.0f);
        tanHalfWidth = tanHalfHeight * screen.x / screen.y;
    }

    /// Where the point shows, or nothing when it lies behind the camera.
    std::optional<Vec2> Project(const Vec3& point) const
    {
        const Vec3 offset = point - position;
        const float depth = Vec3::Dot(offset, rotation.Forward());
        if (depth <= 0.05f)
        {
            return std::nullopt;
        }
        const float x = Vec3::Dot(offset, rotation.Right()) / (depth * tanHalfWidth);
        const float y = Vec3::Dot(offset, rotation.Up()) / (depth * tanHalfHeight);
        return Vec2(0.5f + x * 0.5f, 0.5f + y * 0.5f);
    }
};

struct Box
{
    Vec2 min{1e9f, 1e9f};
    Vec2 max{-1e9f, -1e9f};

    bool Contains(Vec2 point) const
    {
        return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
    }
    Vec2 Size() const { return max - min; }
};

/// The character's capsule as the picture shows it: the box round its bounding box's eight corners.
Box CharacterBox(const Picture& picture, const GameObject& character)
{
    const CharacterController& capsule = *character.GetComponent<CharacterController>();
    const Vec3 centre = character.Node().TransformPoint(capsule.Center());
    const Vec3 half(capsule.Radius(), capsule.Height() * 0.5f, capsule.Radius());
    Box box;
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vec3 sign((corner & 1) != 0 ? 1.0f : -1.0f, (corner & 2) != 0 ? 1.0f : -1.0f,
                        (corner & 4) != 0 ? 1.0f : -1.0f);
        const std::optional<Vec2> shown =
            picture.Project(centre + Vec3(half.x * sign.x, half.y * sign.y, half.z * sign.z));
        if (shown)
        {
            box.min = Vec2(std::min(box.min.x, shown->x), std::min(box.min.y, shown->y));
            box.max = Vec2(std::max(box.max.x, shown->x), std::max(box.max.y, shown->y));
        }
    }
    return box;
}

/// How much of a strip of ground ahead (2 m wide, from 2 to 10 m in front of the character along the
/// view's heading) the picture has room for, and how much of that the character's box hides.
struct GroundAhead
{
    int inPicture = 0;
    int hidden = 0;

    float HiddenShare() const { return inPicture > 0 ? static_cast<float>(hidden) / inPicture : 1.0f; }
};

GroundAhead LookAhead(const Picture& picture, const GameObject& character, const Box& box)
{
    const Vec3 feet = character.Node().Position();
    const Vec3 forward = Vec3(picture.rotation.Forward().x, 0.0f, picture.rotation.Forward().z).Normalized();
    const Vec3 right(forward.z, 0.0f, -forward.x);
    GroundAhead ground;
    for (int along = 0; along <= 16; ++along)
    {
        for (int across = -2; across <= 2; ++across)
        {
            const std::optional<Vec2> at =
                picture.Project(feet + forward * (2.0f + 0.5f * static_cast<float>(along)) +
                                right * (0.5f * static_cast<float>(across)));
            if (at && at->x >= 0.0f && at->x <= 1.0f && at->y >= 0.0f && at->y <= 1.0f)
            {
                ++ground.inPicture;
                ground.hidden += box.Contains(*at) ? 1 : 0;
            }
        }
    }
    return ground;
}

} // namespace

TEST(CameraFraming, OnEveryScreenTheCharacterTakesAModestPartOfThePictureWithTheGroundAheadInSight)
{
    for (const Screen& screen : LayoutScreens())
    {
        GameOnScreen on(screen, "camera-framing");
        GameLoop& game = *on.game;
        ASSERT_TRUE(game.Tap("Menu/Main Menu/Singleplayer")) << screen.name;
        // Open ground north of the first spawn point.
        game.Player()->GetComponent<Mover>()->SetPosition({0.0f, 0.0f, -15.0f});
        game.Run(1.0f);
        const GameObject& camera = *game.GetScene().MainCamera();
        const FollowCamera& follow = *camera.GetComponent<FollowCamera>();
        ASSERT_NEAR(Vec3::Distance(camera.Node().Position(), follow.target->Node().Position()),
                    follow.Distance(), 0.05f)
            << screen.name << ": nothing stands between the camera and the character";
        const Picture picture(camera, screen.size);
        const Box box = CharacterBox(picture, *game.Player());
        const GroundAhead ground = LookAhead(picture, *game.Player(), box);

        EXPECT_LE(box.Size().x, 0.2f) << screen.name << ": the character's share of the picture's width";
        EXPECT_GE(box.Size().y, 0.15f) << screen.name << ": and of its height";
        EXPECT_LE(box.Size().y, 0.45f) << screen.name;
        EXPECT_GE(ground.inPicture, 80) << screen.name << ": the picture takes in the ground ahead, of 85";
        if (screen.size.x < screen.size.y)
        {
            EXPECT_LE(box.max.y, 0.5f) << screen.name << ": upright, the character stands in the lower half";
            EXPECT_LE(ground.HiddenShare(), 0.35f)
                << screen.name << ": with the ground it heads for in sight above and beside it";
        }
        else
        {
            EXPECT_EQ(follow.Distance(), follow.distance) << screen.name << ": the level's own framing";
            EXPECT_EQ(follow.VerticalFov(), follow.verticalFov) << screen.name;
        }
    }
}

TEST(CameraFraming, ACharacterThatComesIntoTheGameWithItsBackToAWallHasTheCameraBehindItFromTheFirstFrame)
{
    for (const Screen& screen : Screens)
    {
        GameLoop::Options noAds;
        noAds.ads.fillRate = 0.0f;
        GameOnScreen on(screen, "camera-spawn", noAds);
        GameLoop& game = *on.game;
        // The spawn point moved onto the lift, with the lift's tower right behind it (south, where the
        // camera of a character spawned facing north would stand).
        game.Find("Spawn Points/Spawn Point 1")->Node().SetPosition({6.0f, 0.0f, -21.0f});
        NetworkManager::instance->spawnRadius = 1;
        const auto expectBehindFromTheFirstFrame = [&](const char* how)
        {
            for (int frame = 0; frame < 60; ++frame)
            {
                game.Run(GameLoop::Frame);
                const GameObject& camera = *game.GetScene().MainCamera();
                const FollowCamera& follow = *camera.GetComponent<FollowCamera>();
                const Vec3 toCamera = camera.Node().Position() - follow.target->Node().Position();
                ASSERT_GT(Vec3(toCamera.x, 0.0f, toCamera.z).Length(), follow.Distance() * 0.7f)
                    << screen.name << ", " << how << ", frame " << frame << ": the camera stands behind";
                ASSERT_GT(follow.ViewRotation().Forward().y, -0.35f)
                    << screen.name << ", " << how << ", frame " << frame << ": not looking down from above";
            }
        };
        ASSERT_TRUE(game.Tap("Menu/Main Menu/Singleplayer")) << screen.name;
        expectBehindFromTheFirstFrame("the first spawn");
        game.Hud()->RespawnEvent();
        expectBehindFromTheFirstFrame("a respawn");

        // A course's start keeps the heading its run was recorded with; its open start has the camera at
        // the screen's framing from the first frame, not easing out to it.
        game.Hud()->MainMenu();
        ASSERT_TRUE(game.Tap("Menu/Main Menu/Courses")) << screen.name;
        ASSERT_TRUE(game.Tap("Menu/Course List/Course 1")) << screen.name;
        const GameObject& camera = *game.GetScene().MainCamera();
        const FollowCamera& follow = *camera.GetComponent<FollowCamera>();
        EXPECT_NEAR(Vec3::Distance(camera.Node().Position(), follow.target->Node().Position()),
                    follow.Distance(), 0.05f)
            << screen.name << ": a course's start";
    }
}
