/*
 * Checks the view and perspective matrices by projecting known points and looking at where they
 * land, so that a mirrored axis, a wrong depth range or a view that does not undo the camera's
 * placement shows up as a number. No window or graphics device is used.
 */
#include "Engine/Render/Mat4.h"

#include <gtest/gtest.h>

namespace hh
{
namespace
{

constexpr float Tolerance = 1e-4f;

// The view is on the right of the product, so it is applied first: world to camera, then camera to
// clip space.
Mat4 ViewProjection(const Vec3& position, const Quat& rotation)
{
    return Mat4::Perspective(60.0f, 16.0f / 9.0f, 0.1f, 100.0f) * Mat4::View(position, rotation);
}

// The world is left-handed (+X right, +Y up, +Z forward); a mirrored picture would swap left and right.
TEST(Projection, ThingsToTheRightAndAboveOfTheViewLandRightAndAboveOnScreenForAnyHeading)
{
    struct Case
    {
        const char* name;
        Quat rotation;
    };
    const Case cases[] = {
        {"looking along +Z", Quat::Identity()},
        {"turned 90 degrees right", Quat::Euler(0.0f, 90.0f, 0.0f)},
        {"turned around", Quat::Euler(0.0f, 180.0f, 0.0f)},
        {"looking down 30 degrees", Quat::Euler(30.0f, 45.0f, 0.0f)},
    };
    // Kept away from the origin so that the view's translation is tested along with its rotation.
    const Vec3 eye{2.0f, 1.5f, -3.0f};
    for (const Case& c : cases)
    {
        const Mat4 viewProjection = ViewProjection(eye, c.rotation);
        // Turned 90 degrees right, for example, forward is +X, so this is (7, 1.5, -3), and one
        // metre to the camera's right is (7, 1.5, -4).
        const Vec3 ahead = eye + c.rotation.Forward() * 5.0f;
        Vec3 center;
        Vec3 right;
        Vec3 above;
        ASSERT_TRUE(viewProjection.ProjectPoint(ahead, center)) << c.name;
        ASSERT_TRUE(viewProjection.ProjectPoint(ahead + c.rotation.Right(), right)) << c.name;
        ASSERT_TRUE(viewProjection.ProjectPoint(ahead + c.rotation.Up(), above)) << c.name;
        EXPECT_NEAR(center.x, 0.0f, Tolerance) << c.name;
        EXPECT_NEAR(center.y, 0.0f, Tolerance) << c.name;
        // The sign is what matters: a mirrored picture would give a negative x.
        EXPECT_GT(right.x, 0.1f) << c.name;
        EXPECT_NEAR(right.y, 0.0f, Tolerance) << c.name;
        EXPECT_GT(above.y, 0.1f) << c.name;
        EXPECT_NEAR(above.x, 0.0f, Tolerance) << c.name;
    }
}

TEST(Projection, NearAndFarPlanesMapToTheEndsOfTheDepthRangeAndPointsBehindAreRefused)
{
    const Mat4 viewProjection = ViewProjection(Vec3::Zero(), Quat::Identity());
    Vec3 nearPoint;
    Vec3 farPoint;
    ASSERT_TRUE(viewProjection.ProjectPoint({0.0f, 0.0f, 0.1f}, nearPoint));
    ASSERT_TRUE(viewProjection.ProjectPoint({0.0f, 0.0f, 100.0f}, farPoint));
    EXPECT_NEAR(nearPoint.z, -1.0f, Tolerance);
    EXPECT_NEAR(farPoint.z, 1.0f, 1e-3f);

    // Recognisable values show that a refused point leaves the output as it was.
    Vec3 untouched{7.0f, 7.0f, 7.0f};
    EXPECT_FALSE(viewProjection.ProjectPoint({0.0f, 0.0f, -1.0f}, untouched));
    EXPECT_EQ(untouched, Vec3(7.0f, 7.0f, 7.0f));
}

TEST(Projection, ViewUndoesTheCameraPlacement)
{
    const Vec3 position{1.0f, 2.0f, 3.0f};
    // Turning about all three axes keeps a wrong rotation order or a missing inverse from
    // cancelling out unnoticed.
    const Quat rotation = Quat::Euler(20.0f, 130.0f, 5.0f);
    const Mat4 placement = Mat4::TRS(position, rotation, Vec3::One());
    const Mat4 view = Mat4::View(position, rotation);
    const Vec3 local{0.3f, -0.7f, 4.0f};
    // The placement takes the point from camera space to the world and the view must bring it
    // back.
    const Vec3 back = view.TransformPoint(placement.TransformPoint(local));
    EXPECT_NEAR(back.x, local.x, Tolerance);
    EXPECT_NEAR(back.y, local.y, Tolerance);
    EXPECT_NEAR(back.z, local.z, Tolerance);
}

} // namespace
} // namespace hh
