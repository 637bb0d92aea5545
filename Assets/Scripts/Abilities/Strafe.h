#pragma once

#include "Assets/Scripts/Abilities/AbstractAbility.h"
#include "Engine/Scene/Ref.h"

#include <string>

namespace hh
{

class IMover;

class GameObject;

/// Ground movement that keeps facing the camera's heading: the stick side-steps and backs the character
/// relative to that heading, at up to 1 m/s. Ready whenever the character is grounded; stops itself as
/// soon as it is not.
class Strafe : public AbstractAbility
{
public:
    /// Enters the speed formula, where it cancels out.
    float strafeWalkSpeed = 2.0f;
    /// Two-dimensional blend state entered at the start.
    std::string strafeAnimState = "Strafe";
    /// Animation float fed with the stick's x.
    std::string horizontalAnimFloat = "Horizontal";
    /// Animation float fed with the stick's y.
    std::string verticalAnimFloat = "Vertical";

    bool ReadyToRun() override;
    void OnStartAbility() override;
    void UpdateAbility() override;

protected:
    void Awake() override;

private:
    hh::Ref<IMover> _mover;
    hh::Ref<hh::GameObject> _camera;
    int _animHorizontalID = 0;
    int _animVerticalID = 0;
};

} // namespace hh
