/*
 * Checks the scene's object model: node poses and parenting, references that empty themselves,
 * component queries, messages and templates. Each test builds its own scene and works through the
 * references it hands out. Destruction is a request: references read empty at once, and the tests
 * tick the scene before checking what remains. A small recording component serves both as the
 * thing to look up and as the receiver of messages.
 */
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>
#include <vector>

using namespace hh;

namespace
{

class Marker : public Component
{
public:
    int messages = 0;
    float lastWeight = 0.0f;

    // The return value says whether the message was handled and surfaces as SendMessage's result:
    // true for the footstep, false for any other operation, which leaves the counters alone.
    bool ReceiveMessage(std::string_view operation, const Message& message) override
    {
        if (operation != "OnFootstep")
        {
            return false;
        }
        ++messages;
        lastWeight = message.weight;
        return true;
    }
};

// Compares with a small absolute tolerance, because rotations go through trigonometry and rarely
// give exact zeros.
void ExpectNear(const Vec3& actual, const Vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

} // namespace

TEST(SceneNode, ReparentingKeepsTheWorldPoseUnlessAskedNotTo)
{
    Scene scene;
    GameObject& parent = scene.CreateObject("Parent");
    parent.Node().SetPositionAndRotation({1, 2, 3}, Quat::Euler(0, 90, 0));
    GameObject& child = scene.CreateObject("Child");
    child.Node().SetPosition({1, 2, 4});

    child.Node().SetParent(&parent.Node());
    ExpectNear(child.Node().Position(), {1, 2, 4});
    // One metre along world +Z is one metre along the parent's -X once the parent has turned right.
    ExpectNear(child.Node().LocalPosition(), {-1, 0, 0});

    // The child follows its parent: local (-1, 0, 0) turned by the parent's 90 degrees is (0, 0,
    // 1), now measured from the origin. Its forward stays +Z because reparenting gave it a local
    // turn that cancels the parent's.
    parent.Node().SetPosition({0, 0, 0});
    ExpectNear(child.Node().Position(), {0, 0, 1});
    ExpectNear(child.Node().Forward(), {0, 0, 1});

    // Passing false keeps the local pose instead of the world one, so the local (-1, 0, 0) becomes
    // the world position.
    child.Node().SetParent(nullptr, false);
    ExpectNear(child.Node().Position(), {-1, 0, 0});
}

TEST(SceneNode, WorldToLocalAndForwardAxis)
{
    Scene scene;
    SceneNode& node = scene.CreateObject("Node").Node();
    node.SetPosition({0, 1, 0});
    node.SetForward({1, 0, 0});
    ExpectNear(node.Forward(), {1, 0, 0});
    ExpectNear(node.Right(), {0, 0, -1});
    // The point lies (2, 0, 0) from the node, which is 2 along its forward axis, hence local z =
    // 2. The next check runs the same numbers backwards.
    ExpectNear(node.InverseTransformPoint({2, 1, 0}), {0, 0, 2});
    ExpectNear(node.TransformPoint({0, 0, 2}), {2, 1, 0});
}

TEST(SceneNode, RefusesCyclesAndFindsChildrenByPath)
{
    Scene scene;
    GameObject& root = scene.CreateObject("Park");
    GameObject& tower = scene.CreateObject("Tower", &root);
    GameObject& ledge = scene.CreateObject("Ledge", &tower);
    // Ledge is a descendant of the root, so this would close a loop; the call is refused and the
    // root stays without a parent.
    root.Node().SetParent(&ledge.Node());
    EXPECT_EQ(root.Node().Parent(), nullptr);
    EXPECT_EQ(scene.Find("Park/Tower/Ledge"), &ledge);
    // A path must name each level: Ledge sits under Tower, not directly under Park.
    EXPECT_EQ(scene.Find("Park/Ledge"), nullptr);
    EXPECT_EQ(ledge.Node().Path(), "Park/Tower/Ledge");
}

TEST(Ref, ReadsEmptyOnceItsTargetIsDestroyed)
{
    Scene scene;
    GameObject& object = scene.CreateObject("Object");
    Marker& marker = object.AddComponent<Marker>();
    Ref<Marker> componentRef(&marker);
    Ref<GameObject> objectRef(&object);
    // A reference typed to the base class tracks the same component and must empty along with the
    // others.
    Ref<Component> baseRef(&marker);
    EXPECT_TRUE(componentRef);

    // Destroying the object takes its components along, so the component reference empties too,
    // before any tick has run.
    scene.Destroy(object);
    EXPECT_FALSE(componentRef) << "empty as soon as destruction is asked for";
    EXPECT_FALSE(objectRef);
    scene.Tick(1.0f / 60.0f);
    EXPECT_EQ(componentRef.Get(), nullptr);
    EXPECT_EQ(baseRef, nullptr);
}

TEST(GameObject, ComponentQueriesAndMessages)
{
    Scene scene;
    GameObject& root = scene.CreateObject("Root");
    GameObject& child = scene.CreateObject("Child", &root);
    Marker& childMarker = child.AddComponent<Marker>();
    // The plain query looks at the object alone, while the child and parent searches walk the
    // hierarchy. The parent search begins at the object itself, so the child finds its own
    // component.
    EXPECT_EQ(root.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &childMarker);
    EXPECT_EQ(child.GetComponentInParent<Marker>(), &childMarker);

    child.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), nullptr);
    // Inactive objects are skipped unless the caller asks for them with true.
    EXPECT_EQ(root.GetComponentInChildren<Marker>(true), &childMarker);

    Message footstep;
    footstep.weight = 0.25f;
    // The child is still inactive here, yet a message sent to it directly reaches its component.
    EXPECT_TRUE(child.SendMessage("OnFootstep", footstep));
    EXPECT_FALSE(child.SendMessage("OnLadder"));
    EXPECT_EQ(childMarker.messages, 1);
    EXPECT_FLOAT_EQ(childMarker.lastWeight, 0.25f);
}

TEST(GameObject, ComponentListsFollowComponentsAddedAndDestroyedAfterTheyWereAskedFor)
{
    Scene scene;
    GameObject& object = scene.CreateObject("Object");
    Marker& first = object.AddComponent<Marker>();
    // The list is read before and after each change, so a result held over from an earlier query
    // would show up as a wrong list.
    EXPECT_EQ(object.GetComponents<Marker>(), std::vector<Marker*>{&first});
    EXPECT_EQ(object.GetComponent<Marker>(), &first);
    Marker& second = object.AddComponent<Marker>();
    EXPECT_EQ(object.GetComponents<Marker>(), (std::vector<Marker*>{&first, &second}));
    EXPECT_EQ(object.GetComponents<const Component>().size(), 2u);
    // Destroys one component only; the object and its second marker must outlive the tick.
    scene.Destroy(first);
    scene.Tick(0.02f);
    EXPECT_EQ(object.GetComponents<Marker>(), std::vector<Marker*>{&second});
    EXPECT_EQ(object.GetComponent<Marker>(), &second);
}

TEST(Scene, TemplatesBuildWholeHierarchiesAtAPose)
{
    Scene scene;
    // The template builds its hierarchy and returns the root, which Instantiate then places at the
    // requested pose.
    scene.RegisterTemplate("Player",
                           [](Scene& s) -> GameObject&
                           {
                               GameObject& player = s.CreateObject("Player");
                               player.SetTag("Player");
                               s.CreateObject("CameraTarget", &player).Node().SetLocalPosition({0, 1.5f, 0});
                               return player;
                           });
    EXPECT_EQ(scene.Instantiate("Nobody", {}, {}), nullptr);
    GameObject* player = scene.Instantiate("Player", {5, 0, 0}, Quat::Identity());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(scene.FindWithTag("Player"), player);
    // The target keeps its local offset, so the root at x = 5 and the height of 1.5 combine to (5,
    // 1.5, 0).
    ExpectNear(scene.Find("Player/CameraTarget")->Node().Position(), {5, 1.5f, 0});
}
