#pragma once

#include "Assets/Scripts/Abilities/ClimbLadderAbility.h"
#include "Assets/Scripts/Abilities/WallRun.h"
#include "Assets/Scripts/Collision/WallRunTrigger.h"
#include "Assets/Scripts/Components/Ladder.h"
#include "Engine/Physics/BoxCollider.h"
#include "Tests/Gameplay/CharacterScene.h"
#include "Tests/Gameplay/PlayerTemplate.h"

#include <string>

namespace hh
{

/// A frame of the test geometry: an origin on the ground and a yaw, so that the same course can be built
/// along the world axes or turned.
struct CourseFrame
{
    hh::Vec3 origin;
    float yaw = 0.0f;

    hh::Quat Rotation() const { return hh::Quat::Euler(0.0f, yaw, 0.0f); }
    hh::Vec3 Point(const hh::Vec3& local) const { return origin + Rotation() * local; }
    hh::Vec3 Direction(const hh::Vec3& local) const { return Rotation() * local; }
    /// A rotation turned by localYaw inside the frame.
    hh::Quat Turned(float localYaw) const { return hh::Quat::Euler(0.0f, yaw + localYaw, 0.0f); }
};

/// The wall-run and ladder scenario world: the spine's character scene with the player built from the
/// shipped template (its wall run and ladder abilities, priorities, masks and grab reference), and builders
/// for runnable walls and ladders in a course frame. Built in the frame's local axes: x right, z forward.
class WallsScene : public CharacterScene
{
public:
    static constexpr int TriggerLayer = 11;
    static constexpr int LadderLayer = 9;
    static constexpr int WallLayer = 14;

    PlayerTemplate player{scene};
    WallRun* wallRun = nullptr;
    ClimbLadderAbility* ladderAbility = nullptr;

    explicit WallsScene(float frameLength = Frame, float cameraYaw = 0.0f) : CharacterScene(cameraYaw)
    {
        frame = frameLength;
    }

    /// Puts the template's player at a pose and takes its components.
    void AddPlayer(const hh::Vec3& position, float yaw)
    {
        character = player.Instantiate(position, yaw);
        if (character == nullptr)
        {
            return;
        }
        controller = character->GetComponent<hh::CharacterController>();
        animator = character->GetComponent<hh::AnimationController>();
        scheduler = character->GetComponent<AbilityScheduler>();
        mover = character->GetComponent<Mover>();
        locomotion = character->GetComponent<Locomotion>();
        air = character->GetComponent<AirControlAbility>();
        inputs = character->GetComponent<hh::MobileInputs>();
        wallRun = character->GetComponent<WallRun>();
        ladderAbility = character->GetComponent<ClimbLadderAbility>();
    }

    /// A solid wall on layer "Wall" whose face runs along the frame's z axis at local x = faceX, from
    /// local z = fromZ to toZ, height tall; side +1 puts the wall to the right of the face (+x), -1 left.
    hh::GameObject& AddRunWall(const CourseFrame& course, float faceX, int side, float fromZ, float toZ,
                               float height)
    {
        const float length = toZ - fromZ;
        hh::GameObject& wall =
            AddBox("Wall", course.Point({faceX + side * 0.25f, height, (fromZ + toZ) / 2.0f}),
                   {0.5f, height, length}, course.Rotation());
        wall.SetLayer(WallLayer);
        return wall;
    }

    /// A wall-run marker: a trigger volume 1.2 m out from the wall face at local x = faceX (on the side
    /// away from the wall, side as in `AddRunWall`), from local z = fromZ to toZ and from bottomY up 2.4 m,
    /// running along +z of the frame.
    WallRunTrigger& AddWallRunMarker(const CourseFrame& course, float faceX, int side, float fromZ, float toZ,
                                     float bottomY, bool isRightMove, float runYaw = 0.0f)
    {
        const float width = 1.2f;
        hh::GameObject& volume = scene.CreateObject("Wall Run");
        volume.SetLayer(TriggerLayer);
        volume.Node().SetPositionAndRotation(
            course.Point({faceX - side * width / 2.0f, bottomY + 1.2f, (fromZ + toZ) / 2.0f}),
            course.Rotation());
        auto& box = volume.AddComponent<hh::BoxCollider>();
        box.SetSize({width, 2.4f, toZ - fromZ});
        box.SetTrigger(true);
        hh::GameObject& contact = scene.CreateObject("Contact");
        contact.Node().SetPositionAndRotation(course.Point({faceX, bottomY + 1.2f, (fromZ + toZ) / 2.0f}),
                                              course.Turned(side > 0 ? -90.0f : 90.0f));
        hh::GameObject& direction = scene.CreateObject("Direction");
        direction.Node().SetPositionAndRotation(volume.Node().Position(), course.Turned(runYaw));
        auto& marker = volume.AddComponent<WallRunTrigger>();
        marker.wallContact = &contact;
        marker.wallMovementDirection = &direction;
        marker.isRightMove = isRightMove;
        return marker;
    }

    /// A ladder board 0.6 m wide and 0.1 m deep on layer "Ladder" whose front lies at local z = faceZ of the
    /// frame, facing -z (towards a climber coming from -z), from local height bottomY to boardTop, with its
    /// climbing frame 0.03 m in front and its limits at bottomY and topLimitY.
    Ladder& AddLadder(const CourseFrame& course, float x, float faceZ, float bottomY, float boardTop,
                      float topLimitY, bool canClimbOnTop, ClimbUpType type = ClimbUpType::Ladder)
    {
        const float height = boardTop - bottomY;
        hh::GameObject& board = AddBox("Ladder", course.Point({x, boardTop, faceZ + 0.05f}),
                                       {0.6f, height, 0.1f}, course.Rotation());
        board.SetLayer(LadderLayer);
        hh::GameObject& climbFrame = scene.CreateObject("Climb Frame");
        climbFrame.Node().SetPositionAndRotation(course.Point({x, bottomY, faceZ - 0.03f}),
                                                 course.Turned(180.0f));
        hh::GameObject& top = scene.CreateObject("Top");
        top.Node().SetPosition(course.Point({x, topLimitY, faceZ}));
        hh::GameObject& bottom = scene.CreateObject("Bottom");
        bottom.Node().SetPosition(course.Point({x, bottomY, faceZ}));
        auto& ladder = board.AddComponent<Ladder>();
        ladder.climbDirection = &climbFrame;
        ladder.topLimit = &top;
        ladder.bottomLimit = &bottom;
        ladder.canClimbOnTop = canClimbOnTop;
        ladder.climbType = type;
        return ladder;
    }

    /// Holds the player in the air at a pose, moving at the velocity, as a ready check would find it.
    void PlaceInAir(const hh::Vec3& position, float yaw, const hh::Vec3& velocity)
    {
        mover->SetPosition(position);
        character->Node().SetRotation(hh::Quat::Euler(0.0f, yaw, 0.0f));
        mover->SetVelocity(velocity);
        mover->Grounded = false;
    }

    void HoldDrop(bool held) { input->held.drop = held; }
};

} // namespace hh
