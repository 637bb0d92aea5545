#include "Engine/Physics/IControllerHitListener.h"
#include "PhysicsFixture.h"

#include <vector>

using namespace hh;

namespace
{

/// Records every touch notice, and moves another controller from inside the first one.
class NestingRecorder : public Component, public IControllerHitListener
{
public:
    std::vector<Collider*> touched;
    CharacterController* other = nullptr;
    Vec3 otherMove;

    void OnControllerColliderHit(const ControllerColliderHit& hit) override
    {
        touched.push_back(hit.collider);
        if (other != nullptr && touched.size() == 1)
        {
            other->Move(otherMove);
        }
    }
};

class ControllerNesting : public PhysicsFixture
{
};

// Moves reuse their touch lists; a move made from a touch notice must not disturb the list the outer move
// is still reporting from.
TEST_F(ControllerNesting, AMoveMadeFromATouchNoticeLeavesTheOuterMovesTouchesWhole)
{
    BoxCollider& floor = Box({0, -0.5f, 0}, {10, 1, 10});
    BoxCollider& wall = Box({0, 1.5f, 2}, {4, 3, 1});
    BoxCollider& post = Box({3, 1, 1}, {0.5f, 2, 0.5f});
    CharacterController& outer = Controller({0, 0.2f, 0});
    CharacterController& inner = Controller({3, 0.2f, 0});
    auto& outerRecorder = outer.GetGameObject().AddComponent<NestingRecorder>();
    auto& innerRecorder = inner.GetGameObject().AddComponent<NestingRecorder>();
    outerRecorder.other = &inner;
    outerRecorder.otherMove = {0, -0.5f, 1};

    outer.Move({0, -0.5f, 2});

    ASSERT_EQ(outerRecorder.touched.size(), 2u);
    EXPECT_NE(std::find(outerRecorder.touched.begin(), outerRecorder.touched.end(), &floor),
              outerRecorder.touched.end());
    EXPECT_NE(std::find(outerRecorder.touched.begin(), outerRecorder.touched.end(), &wall),
              outerRecorder.touched.end());
    ASSERT_EQ(innerRecorder.touched.size(), 2u) << "the inner move was told of its own touches";
    EXPECT_NE(std::find(innerRecorder.touched.begin(), innerRecorder.touched.end(), &post),
              innerRecorder.touched.end());
}

} // namespace
