/*
 * Gives every climbing state empty default requests, so a state ignores whatever it does not
 * override, and shared helpers that work only from the context they are passed and keep no data
 * themselves.
 */
#include "Assets/Scripts/ClimbState/ClimbStateBase.h"

#include "Assets/Scripts/ClimbState/ClimbStateContext.h"
#include "Assets/Scripts/Components/ClimbIK.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Scene/Scene.h"

namespace hh
{

namespace
{

// In seconds, not a fraction of the animation's length, because the fade runs in fixed time.
constexpr float CrossFadeTime = 0.1f;

} // namespace

void ClimbStateBase::Idle(ClimbStateContext&) {}

void ClimbStateBase::ClimbUp(ClimbStateContext&) {}

void ClimbStateBase::Drop(ClimbStateContext&) {}

void ClimbStateBase::Jump(ClimbStateContext&) {}

void ClimbStateBase::CornerOut(ClimbStateContext&) {}

void ClimbStateBase::CornerIn(ClimbStateContext&) {}

hh::Scene& ClimbStateBase::SceneOf(const ClimbStateContext& context)
{
    // The transform must be set by now; ClimbUpState tests it for null before calling.
    return context.transform->Owner().GetScene();
}

hh::Vec3 ClimbStateBase::Hands(const ClimbStateContext& context)
{
    // The transform is read only when no grab reference exists.
    return context.grabReference != nullptr ? context.grabReference->Position()
                                            : context.transform->Position();
}

void ClimbStateBase::CrossFade(const ClimbStateContext& context, const std::string& state)
{
    if (context.animator)
    {
        context.animator->CrossFadeInFixedTime(state, CrossFadeTime);
    }
}

void ClimbStateBase::HandsBackToLedge(const ClimbStateContext& context)
{
    if (context.ik)
    {
        context.ik->SetLeftHandIKTarget(ClimbIK::TargetHandIK::OnLedge);
        context.ik->SetRightHandIKTarget(ClimbIK::TargetHandIK::OnLedge);
    }
}

} // namespace hh
