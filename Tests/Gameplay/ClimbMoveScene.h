#pragma once

#include "Tests/Gameplay/ClimbScene.h"

#include <string>

namespace hh
{

/// The world of the hop, corner and drop scenarios: ground at 0, climbable blocks whose front faces lie on
/// the plane z = `Face` (facing -Z, towards the character), and a climber that starts hanging below a
/// chosen point of an edge, braced or free as the geometry makes it.
class ClimbMoveScene : public ClimbScene
{
public:
    static constexpr float Face = 1.0f;

    ClimbMoveScene() { AddGround(); }

    /// A climbable box on the face plane spanning x from left to right and y from bottom to top, depth deep.
    hh::GameObject& AddSlab(const std::string& name, float left, float right, float bottom, float top,
                            float depth = 0.5f)
    {
        return AddLedgeBlock(name, (left + right) / 2.0f, Face, top, right - left, depth, top - bottom);
    }

    /// The hanging position below the edge point (x, top) of a face at z = faceZ facing -Z.
    static hh::Vec3 HangingPosition(float x, float top, float faceZ = Face)
    {
        return {x, top - HangHeightBelowTop, faceZ - HangDistanceFromFace};
    }

    /// Puts the climber in the air at the hanging pose below (x, top), facing the wall, lets the climb
    /// ability grab the ledge and settles the hang ("HangWeight" follows the wall under the feet). Fails the
    /// test when the ledge is not held half a second later.
    [[nodiscard]] bool HangAt(float x, float top, ClimberOptions options = {})
    {
        options.position = HangingPosition(x, top);
        AddClimber(options);
        const bool hanging = RunUntil([this] { return IsHanging(); }, 1.0f);
        Run(0.5f);
        if (!hanging || !IsHanging())
        {
            ADD_FAILURE() << "no hang below (" << x << ", " << top << "); the character did:" << recorder;
            return false;
        }
        return true;
    }

    /// Pushes the stick for one frame, then also holds Jump for one frame, then lets go of both: the stick
    /// settles the hanging frame's requests before Jump makes them.
    void PressJump(hh::Vec2 stick)
    {
        Hold(stick);
        Step();
        Hold(stick, true);
        Step();
        Hold({0.0f, 0.0f});
    }

    /// Holds Drop for one frame, then lets go.
    void PressDrop()
    {
        HoldDrop(true);
        Step();
        HoldDrop(false);
    }

    ClimbStateContext& Context() { return climb->_context; }
    hh::Collider* HeldCollider() const { return climb->CurrentCollider(); }
    static hh::Collider* ColliderOf(const hh::GameObject& block)
    {
        return block.GetComponent<hh::Collider>();
    }
    float Clock() const { return scene.Clock().Time(); }

    /// Whether layer 0 plays the state or is cross-fading into it.
    bool PlaysOrEnters(const std::string& state) const
    {
        return animator->GetCurrentStateInfo(0).IsName(state) ||
               (animator->IsInTransition(0) && animator->GetNextStateInfo(0).IsName(state));
    }
};

} // namespace hh
