/*
 * Puts an owner and a watcher in one room and compares the watcher's copy of an object with the
 * original, frame by frame. SetUpRoom has to run first: it fills the pointers that the rest of the
 * fixture and the tests use. One test keeps the owner moving and checks that the copy moves evenly
 * and close behind. The other stops the owner's frames and checks that the copy comes to rest.
 */
#include "NetFixture.h"

#include <cmath>

namespace hh::nettest
{
namespace
{

class TransformSync : public NetWorld
{
protected:
    void SetUpRoom()
    {
        owner = &AddClient();
        watcher = &AddClient();
        JoinRandomOrCreate(*owner);
        JoinRandomOrCreate(*watcher);
        mine = owner->Client().Instantiate("Player", {0, 0, 0}, Quat::Identity());
        ASSERT_TRUE(RunUntil([&] { return watcher->RemoteCopies().size() == 1; }));
        copy = watcher->RemoteCopies()[0];
    }

    /// Moves the owner's object along x at the speed for one frame, then runs the round.
    void MoveAndStep(float speed)
    {
        mine->Node().Translate({speed / 60.0f, 0, 0});
        // The yaw is tied to x, so the rotation a copy should have follows from its own x, however
        // far it lags behind.
        mine->Node().SetRotation(Quat::Euler(0, mine->Node().Position().x * 10.0f, 0));
        Step();
    }

    TestClient* owner = nullptr;
    TestClient* watcher = nullptr;
    GameObject* mine = nullptr;
    GameObject* copy = nullptr;
};

TEST_F(TransformSync, ACopyFollowsItsOwnerSmoothlyAtTwentyRecordsASecond)
{
    SetUpRoom();
    constexpr float speed = 3.0f;
    // One second of movement, 3 units, passes before anything is measured, so the start of the
    // motion does not count.
    for (int frame = 0; frame < 60; ++frame)
    {
        MoveAndStep(speed);
    }
    float previousX = copy->Node().Position().x;
    float largestStep = 0.0f;
    float smallestStep = 1e9f;
    float largestLag = 0.0f;
    for (int frame = 0; frame < 120; ++frame)
    {
        MoveAndStep(speed);
        const float x = copy->Node().Position().x;
        largestStep = std::max(largestStep, x - previousX);
        smallestStep = std::min(smallestStep, x - previousX);
        largestLag = std::max(largestLag, mine->Node().Position().x - x);
        previousX = x;
    }
    // 3 / 60 = 0.05 units a frame, so each step of the copy must lie between 0.025 and 0.075.
    const float ownerStep = speed / 60.0f;
    // A copy that jumped from record to record would stand still for two frames and then leap three.
    EXPECT_GT(smallestStep, 0.5f * ownerStep);
    EXPECT_LT(largestStep, 1.5f * ownerStep);
    EXPECT_LE(largestLag, speed * 0.2f) << "the copy is at most 200 ms behind";
    EXPECT_LT(Quat::Angle(copy->Node().Rotation(), Quat::Euler(0, copy->Node().Position().x * 10.0f, 0)),
              2.0f)
        << "the rotation is blended with the position";
}

TEST_F(TransformSync, WithoutNewRecordsACopyRunsOnBrieflyAndThenHolds)
{
    SetUpRoom();
    constexpr float speed = 3.0f;
    for (int frame = 0; frame < 60; ++frame)
    {
        MoveAndStep(speed);
    }
    const float lastSentX = mine->Node().Position().x;
    // The owner's frames stop (a stalled phone); the watcher's go on.
    for (int frame = 0; frame < 60; ++frame)
    {
        // Step() would run the owner too, so the server and the watcher are stepped by hand.
        server->Service(0);
        watcher->Step();
    }
    const float heldX = copy->Node().Position().x;
    for (int frame = 0; frame < 10; ++frame)
    {
        server->Service(0);
        watcher->Step();
    }
    EXPECT_EQ(copy->Node().Position().x, heldX) << "extrapolation ends";
    // At most 3 * 0.3 = 0.9 units past the last position; the next check allows 0.45 short of it.
    EXPECT_LE(heldX - lastSentX, speed * (0.25f + 0.05f)) << "bounded by the extrapolation time";
    EXPECT_GT(heldX, lastSentX - speed * 0.15f);
}

} // namespace
} // namespace hh::nettest
