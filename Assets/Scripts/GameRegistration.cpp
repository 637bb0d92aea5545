/*
 * Describes the character, input, ability, climbing, audio, camera, advertising and network
 * components to a ComponentRegistry, so that names in level data can be tied to C++ members.
 * RegisterGameComponents is the entry point: it passes one registry by reference through the
 * helpers in this file and ends with RegisterGameFlow. Shared pieces go in ahead of the types that
 * use them, such as AbstractAbility before the abilities and the climb states before their
 * context. Numbers usually carry a FieldRange, while audio clips and ad unit ids bring their own
 * reader through CustomField.
 */
#include "Assets/Scripts/GameRegistration.h"

#include "Assets/Scripts/Abilities/AbstractAbility.h"
#include "Assets/Scripts/Abilities/AirControlAbility.h"
#include "Assets/Scripts/Abilities/ClimbAbility.h"
#include "Assets/Scripts/Abilities/ClimbLadderAbility.h"
#include "Assets/Scripts/Abilities/Crawl.h"
#include "Assets/Scripts/Abilities/Crouch.h"
#include "Assets/Scripts/Abilities/DropToClimb.h"
#include "Assets/Scripts/Abilities/Locomotion.h"
#include "Assets/Scripts/Abilities/PushAbility.h"
#include "Assets/Scripts/Abilities/Roll.h"
#include "Assets/Scripts/Abilities/ShortClimb.h"
#include "Assets/Scripts/Abilities/Strafe.h"
#include "Assets/Scripts/Abilities/Vault.h"
#include "Assets/Scripts/Abilities/WallRun.h"
#include "Assets/Scripts/Ads/MediationManager.h"
#include "Assets/Scripts/AudioClipFields.h"
#include "Assets/Scripts/Collision/DraggableObject.h"
#include "Assets/Scripts/Collision/GrabTrigger.h"
#include "Assets/Scripts/Collision/WallRunTrigger.h"
#include "Assets/Scripts/Components/CameraTargetFollow.h"
#include "Assets/Scripts/Components/CastDebug.h"
#include "Assets/Scripts/Components/ClimbIK.h"
#include "Assets/Scripts/Components/DamageTrigger.h"
#include "Assets/Scripts/Components/Health.h"
#include "Assets/Scripts/Components/Ladder.h"
#include "Assets/Scripts/Components/Ledge.h"
#include "Assets/Scripts/Components/Mover.h"
#include "Assets/Scripts/Components/MovingPlatform.h"
#include "Assets/Scripts/Components/Ragdoll.h"
#include "Assets/Scripts/GameFlowRegistration.h"
#include "Assets/Scripts/Inputs/CanvasInputs/UICanvasControllerInput.h"
#include "Assets/Scripts/Inputs/MobileInputs.h"
#include "Assets/Scripts/Inputs/Utilities/MobileDisableAutoSwitchControls.h"
#include "Assets/Scripts/Inputs/VirtualInputs/UIVirtualButton.h"
#include "Assets/Scripts/Inputs/VirtualInputs/UIVirtualJoystick.h"
#include "Assets/Scripts/Inputs/VirtualInputs/UIVirtualTouchZone.h"
#include "Assets/Scripts/Interfaces/ICapsule.h"
#include "Assets/Scripts/Interfaces/ICharacterTargetPos.h"
#include "Assets/Scripts/Interfaces/IDamage.h"
#include "Assets/Scripts/Interfaces/IDraggableObject.h"
#include "Assets/Scripts/Interfaces/IHandIKTarget.h"
#include "Assets/Scripts/Interfaces/IMover.h"
#include "Assets/Scripts/Network/NetworkManager.h"
#include "Assets/Scripts/Network/NetworkPlayerSetup.h"
#include "Assets/Scripts/Network/PlayerAnimator.h"
#include "Assets/Scripts/Player/AudioEventsListener.h"
#include "Assets/Scripts/Player/CameraFollow.h"
#include "Assets/Scripts/Player/DebugStatus.h"
#include "Assets/Scripts/Player/FeedbackSounds.h"
#include "Assets/Scripts/Player/HapticFeedback.h"
#include "Assets/Scripts/Schedulers/AbilityScheduler.h"
#include "Assets/Scripts/Schedulers/IKScheduler.h"
#include "Assets/Scripts/UI/TouchContextButtons.h"
#include "Assets/Scripts/UI/UIClickSound.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioListener.h"
#include "Engine/Input/PlayerInput.h"
#include "Engine/Net/NetworkView.h"
#include "Engine/Net/TransformView.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Registry/FieldRange.h"
#include "Engine/Registry/FieldValue.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hh
{

namespace
{

using namespace AudioClipFields;

void RegisterCharacterCore(hh::ComponentRegistry& registry)
{
    // Interfaces are entered with a type and a name and nothing else, since no field or operation
    // is chained to them. The components that implement them are registered separately.
    registry.RegisterInterface<IMover>("IMover");
    registry.RegisterInterface<ICapsule>("ICapsule");
    // abilityPriority is described once here, and abilities pick it up by naming AbstractAbility
    // in Base. A new ability that leaves out that call would have to list the field itself.
    registry.RegisterFields<AbstractAbility>("AbstractAbility")
        .Field("abilityPriority", &AbstractAbility::abilityPriority, hh::FieldRange::Between(0, 1000));
    registry.Register<AbilityScheduler>("AbilityScheduler").Operation("Stop").Operation("Load");
    // The range of Gravity ends at 0, so a downward pull is written as a negative number: -9.81
    // fits and 9.81 does not. GroundedOffset may go either way from -5 to 5, while GroundedRadius
    // is a size and is held to positive values. DeathEvent and Resurrection are names without
    // method pointers, so they have to be kept in step with Mover by hand.
    registry.Register<Mover>("Mover")
        .Field("RotationSmoothTime", &Mover::RotationSmoothTime, hh::FieldRange::Between(0, 5))
        .Field("SpeedChangeRate", &Mover::SpeedChangeRate, hh::FieldRange::Positive(1000))
        .Field("_useCameraOrientation", &Mover::_useCameraOrientation)
        .Field("Grounded", &Mover::Grounded)
        .Field("GroundedOffset", &Mover::GroundedOffset, hh::FieldRange::Between(-5, 5))
        .Field("GroundedRadius", &Mover::GroundedRadius, hh::FieldRange::Positive(5))
        .Field("GroundLayers", &Mover::GroundLayers)
        .Field("UseGravity", &Mover::UseGravity)
        .Field("Gravity", &Mover::Gravity, hh::FieldRange::Between(-1000, 0))
        .Operation("DeathEvent")
        .Operation("Resurrection");
}

void RegisterTouchControls(hh::ComponentRegistry& registry)
{
    // Screen pixels: no phone screen is wider than this.
    constexpr double ScreenPixels = 10000.0;
    // UiRectTransform is a part that the touch widgets hold, so its fields are registered without
    // making it a component. Anchors and pivot stay between 0 and 1, while position and size are
    // bounded in pixels on both sides. A sizeDelta of -40 is therefore within its range, although
    // a joystickRange of -40 below is not, because that one starts at 0.
    registry.RegisterFields<hh::UiRectTransform>("UiRectTransform")
        .Field("anchorMin", &hh::UiRectTransform::anchorMin, hh::FieldRange::Between(0.0, 1.0))
        .Field("anchorMax", &hh::UiRectTransform::anchorMax, hh::FieldRange::Between(0.0, 1.0))
        .Field("pivot", &hh::UiRectTransform::pivot, hh::FieldRange::Between(0.0, 1.0))
        .Field("anchoredPosition", &hh::UiRectTransform::anchoredPosition,
               hh::FieldRange::Between(-ScreenPixels, ScreenPixels))
        .Field("sizeDelta", &hh::UiRectTransform::sizeDelta,
               hh::FieldRange::Between(-ScreenPixels, ScreenPixels));
    // containerRect and handleRect are given no range here; the limits on a rectangle's numbers
    // come from the UiRectTransform fields above. The multiplier may be 0, which fits its range of
    // 0 to 10, and the two invert flags cover reversed axes, so a negative multiplier is not
    // needed for that.
    registry.Register<UIVirtualJoystick>("UIVirtualJoystick")
        .Field("containerRect", &UIVirtualJoystick::containerRect)
        .Field("handleRect", &UIVirtualJoystick::handleRect)
        .Field("joystickRange", &UIVirtualJoystick::joystickRange, hh::FieldRange::Between(0.0, ScreenPixels))
        .Field("magnitudeMultiplier", &UIVirtualJoystick::magnitudeMultiplier,
               hh::FieldRange::Between(0.0, 10.0))
        .Field("invertXOutputValue", &UIVirtualJoystick::invertXOutputValue)
        .Field("invertYOutputValue", &UIVirtualJoystick::invertYOutputValue)
        .Field("joystickOutputEvent", &UIVirtualJoystick::joystickOutputEvent);
    // Offers the same container and invert fields as the joystick but no handle, range or
    // multiplier. The two types share no Base, so a field added to one of them does not appear on
    // the other.
    registry.Register<UIVirtualTouchZone>("UIVirtualTouchZone")
        .Field("containerRect", &UIVirtualTouchZone::containerRect)
        .Field("invertXOutputValue", &UIVirtualTouchZone::invertXOutputValue)
        .Field("invertYOutputValue", &UIVirtualTouchZone::invertYOutputValue)
        .Field("touchZoneOutputEvent", &UIVirtualTouchZone::touchZoneOutputEvent);
    // State and click are two separate event fields, so listeners for a held button and for a
    // click are set independently.
    registry.Register<UIVirtualButton>("UIVirtualButton")
        .Field("containerRect", &UIVirtualButton::containerRect)
        .Field("label", &UIVirtualButton::label)
        .Field("buttonStateOutputEvent", &UIVirtualButton::buttonStateOutputEvent)
        .Field("buttonClickOutputEvent", &UIVirtualButton::buttonClickOutputEvent);
    // Four buttons are separate fields, but there is a single hideDelay, so one delay value covers
    // the component. It may be 0.
    registry.Register<TouchContextButtons>("TouchContextButtons")
        .Field("character", &TouchContextButtons::character)
        .Field("interactButton", &TouchContextButtons::interactButton)
        .Field("dropButton", &TouchContextButtons::dropButton)
        .Field("crouchButton", &TouchContextButtons::crouchButton)
        .Field("crawlButton", &TouchContextButtons::crawlButton)
        .Field("hideDelay", &TouchContextButtons::hideDelay, hh::FieldRange::Between(0.0, 10.0));
}

void RegisterInputs(hh::ComponentRegistry& registry)
{
    registry.Register<MobileInputs>("MobileInputs");
    // The strings have to match letter for letter wherever these operations are named. Note that
    // VirtuaRollInput, VirtuaCrawlInput and VirtuaInteractInput are written without the second l
    // that VirtualMoveInput has; altering one here alone would compile and leave existing uses of
    // the old name unmatched.
    registry.Register<UICanvasControllerInput>("UICanvasControllerInput")
        .Field("mobileInputs", &UICanvasControllerInput::mobileInputs)
        .Operation("VirtualMoveInput")
        .Operation("VirtualLookInput")
        .Operation("VirtualJumpInput")
        .Operation("VirtualSprintInput")
        .Operation("VirtualCrouchInput")
        .Operation("VirtualDropInput")
        .Operation("VirtuaRollInput")
        .Operation("VirtuaCrawlInput")
        .Operation("VirtuaInteractInput");
    registry.Register<MobileDisableAutoSwitchControls>("MobileDisableAutoSwitchControls")
        .Field("playerInput", &MobileDisableAutoSwitchControls::playerInput);
    // The on-screen widgets are registered from here, so RegisterGameComponents needs a single
    // call for input. The widgets expose events and the component above exposes operations, which
    // keeps both ends of that path in one group.
    RegisterTouchControls(registry);
}

void RegisterGroundAndAir(hh::ComponentRegistry& registry)
{
    // Pairs the text used in data with the enum value, so "HoldToSprint" stands for
    // MovementStyle::HoldToSprint. The list is written by hand: a new enumerator cannot be named
    // in data until it has a pair here. The enum type is spelled out in the template argument
    // because a braced list gives the compiler nothing to deduce it from.
    registry.RegisterEnum<MovementStyle>("MovementStyle", {{"Walk", MovementStyle::Walk},
                                                           {"Sprint", MovementStyle::Sprint},
                                                           {"HoldToSprint", MovementStyle::HoldToSprint}});
    // walkSpeed and sprintSpeed have the same limit and are looked at separately. A walk of 8 with
    // a sprint of 5 fits both ranges, so code that needs sprinting to be faster cannot take that
    // from here.
    registry.Register<Locomotion>("Locomotion")
        .Base<AbstractAbility>()
        .Field("walkSpeed", &Locomotion::walkSpeed, hh::FieldRange::Positive(50))
        .Field("sprintSpeed", &Locomotion::sprintSpeed, hh::FieldRange::Positive(50))
        .Field("movementByKey", &Locomotion::movementByKey)
        .Field("groundedAnimBlendState", &Locomotion::groundedAnimBlendState);
    // Strafe has one speed, with the same limit of 50 as the speeds of Locomotion. The two
    // animation floats are named by separate fields, one for each axis, so both have to be kept in
    // step with the animation setup.
    registry.Register<Strafe>("Strafe")
        .Base<AbstractAbility>()
        .Field("strafeWalkSpeed", &Strafe::strafeWalkSpeed, hh::FieldRange::Positive(50))
        .Field("strafeAnimState", &Strafe::strafeAnimState)
        .Field("horizontalAnimFloat", &Strafe::horizontalAnimFloat)
        .Field("verticalAnimFloat", &Strafe::verticalAnimFloat);
    // The two landing heights have equal ranges from 0 to 1000 and no rule between them, so a kill
    // height below the hard landing height is not caught by the ranges. Both may be 0, whereas
    // jumpHeight is registered as positive. The three On fields are events, which makes their
    // listeners part of the data and not of this code.
    registry.Register<AirControlAbility>("AirControlAbility")
        .Base<AbstractAbility>()
        .Field("animJumpState", &AirControlAbility::animJumpState)
        .Field("animFallState", &AirControlAbility::animFallState)
        .Field("animHardLandState", &AirControlAbility::animHardLandState)
        .Field("jumpHeight", &AirControlAbility::jumpHeight, hh::FieldRange::Positive(50))
        .Field("airControl", &AirControlAbility::airControl, hh::FieldRange::Between(0, 10))
        .Field("heightForHardLand", &AirControlAbility::heightForHardLand, hh::FieldRange::Between(0, 1000))
        .Field("heightForKillOnLand", &AirControlAbility::heightForKillOnLand,
               hh::FieldRange::Between(0, 1000))
        .Field("OnLanded", &AirControlAbility::OnLanded)
        .Field("OnJumped", &AirControlAbility::OnJumped)
        .Field("OnLandedHard", &AirControlAbility::OnLandedHard);
}

void RegisterLowMoves(hh::ComponentRegistry& registry)
{
    // Crouch, Crawl and Roll each set their own capsule height with the same limit of 3. The
    // heights are not compared with one another, so a crawl taller than a crouch would fit the
    // ranges.
    registry.Register<Crouch>("Crouch")
        .Base<AbstractAbility>()
        .Field("obstaclesMask", &Crouch::obstaclesMask)
        .Field("capsuleHeightOnCrouch", &Crouch::capsuleHeightOnCrouch, hh::FieldRange::Positive(3.0))
        .Field("speed", &Crouch::speed, hh::FieldRange::Positive(20.0));
    // MaxHeightToStartCrawl uses Between so that 0 is allowed, unlike the capsule height, which is
    // registered as positive. Crawl names a start and a stop animation state; Crouch above has no
    // animation field at all.
    registry.Register<Crawl>("Crawl")
        .Base<AbstractAbility>()
        .Field("crawlSpeed", &Crawl::crawlSpeed, hh::FieldRange::Positive(20.0))
        .Field("capsuleHeightOnCrawl", &Crawl::capsuleHeightOnCrawl, hh::FieldRange::Positive(3.0))
        .Field("obstaclesMask", &Crawl::obstaclesMask)
        .Field("MaxHeightToStartCrawl", &Crawl::MaxHeightToStartCrawl, hh::FieldRange::Between(0.0, 3.0))
        .Field("startCrawlAnimationState", &Crawl::startCrawlAnimationState)
        .Field("stopCrawlAnimationState", &Crawl::stopCrawlAnimationState);
    // Roll has no obstacle mask field, unlike Crouch and Crawl, so data cannot choose which layers
    // matter to it.
    registry.Register<Roll>("Roll")
        .Base<AbstractAbility>()
        .Field("rollSpeed", &Roll::rollSpeed, hh::FieldRange::Positive(30.0))
        .Field("capsuleHeightOnRoll", &Roll::capsuleHeightOnRoll, hh::FieldRange::Positive(3.0));
    // The cast sizes, the height and the duration are registered as positive, while
    // distanceAfterVault may be 0, which asks for no extra distance. The animation state and
    // vaultDuration are independent fields: changing the animation does not change the duration,
    // so the two have to be tuned together.
    registry.Register<Vault>("Vault")
        .Base<AbstractAbility>()
        .Field("vaultMask", &Vault::vaultMask)
        .Field("capsuleCastRadius", &Vault::capsuleCastRadius, hh::FieldRange::Positive(1.0))
        .Field("capsuleCastDistance", &Vault::capsuleCastDistance, hh::FieldRange::Positive(5.0))
        .Field("maxVaultHeight", &Vault::maxVaultHeight, hh::FieldRange::Positive(5.0))
        .Field("distanceAfterVault", &Vault::distanceAfterVault, hh::FieldRange::Between(0.0, 5.0))
        .Field("vaultAnimationState", &Vault::vaultAnimationState)
        .Field("vaultDuration", &Vault::vaultDuration, hh::FieldRange::Positive(10.0))
        .Field("movementCurve", &Vault::movementCurve);
    // minClimbHeight may be 0 but maxClimbHeight is registered as positive, so a window from 0 to
    // 1.2 fits. A minimum of 3 with a maximum of 2 also fits the two ranges, since neither of them
    // knows about the other.
    registry.Register<ShortClimb>("ShortClimb")
        .Base<AbstractAbility>()
        .Field("shortClimbMask", &ShortClimb::shortClimbMask)
        .Field("overlapRadius", &ShortClimb::overlapRadius, hh::FieldRange::Positive(5.0))
        .Field("capsuleCastRadius", &ShortClimb::capsuleCastRadius, hh::FieldRange::Positive(1.0))
        .Field("capsuleCastHeight", &ShortClimb::capsuleCastHeight, hh::FieldRange::Positive(5.0))
        .Field("minClimbHeight", &ShortClimb::minClimbHeight, hh::FieldRange::Between(0.0, 5.0))
        .Field("maxClimbHeight", &ShortClimb::maxClimbHeight, hh::FieldRange::Positive(5.0))
        .Field("shortClimbAnimState", &ShortClimb::shortClimbAnimState);
}

void RegisterHealthAndDamage(hh::ComponentRegistry& registry)
{
    registry.RegisterInterface<IDamage>("IDamage");
    // The range starts at 1, so a maximum of 0 health cannot be given as valid data. Death and
    // resurrection are events on fields, which leaves the reactions to be wired in data.
    registry.Register<Health>("Health")
        .Field("MaxHealthPoints", &Health::MaxHealthPoints, hh::FieldRange::Between(1, 1000000))
        .Field("OnCharacterDeath", &Health::OnCharacterDeath)
        .Field("OnCharacterResurrection", &Health::OnCharacterResurrection);
    // DamagePoints may be 0 but not negative, so a trigger cannot be set up to heal through this
    // field. Its upper limit equals that of MaxHealthPoints, so the range for damage reaches as
    // high as the range for health.
    registry.Register<DamageTrigger>("DamageTrigger")
        .Field("DamagePoints", &DamageTrigger::DamagePoints, hh::FieldRange::Between(0, 1000000))
        .Field("ignoreTag", &DamageTrigger::ignoreTag);
    registry.Register<Ragdoll>("Ragdoll");
}

void RegisterAudio(hh::ComponentRegistry& registry)
{
    registry.Register<hh::AudioListener>("AudioListener");
    // AudioClipField handles a single clip and AudioClipListField a list. LadderAudioClip is read
    // as a list in spite of its singular name, so its data has the same form as FootstepAudioClips
    // and not that of LandingAudioClip. There is one volume field here, and it is named after the
    // footsteps.
    registry.Register<AudioEventsListener>("AudioEventsListener")
        .CustomField("LandingAudioClip", AudioClipField(&AudioEventsListener::LandingAudioClip))
        .CustomField("FootstepAudioClips", AudioClipListField(&AudioEventsListener::FootstepAudioClips))
        .Field("FootstepAudioVolume", &AudioEventsListener::FootstepAudioVolume,
               hh::FieldRange::Between(0.0, 1.0))
        .CustomField("LadderAudioClip", AudioClipListField(&AudioEventsListener::LadderAudioClip))
        .Operation("OnFootstep")
        .Operation("OnCrouching")
        .Operation("OnLadder")
        .Operation("OnLand");
    // OnGrab and OnDeath also exist on HapticFeedback below. They are separate entries on separate
    // types, so sound and vibration have to be wired one by one. OnJump is found only here, and
    // OnHardLanding only there.
    registry.Register<FeedbackSounds>("FeedbackSounds")
        .CustomField("JumpAudioClip", AudioClipField(&FeedbackSounds::JumpAudioClip))
        .CustomField("GrabAudioClip", AudioClipField(&FeedbackSounds::GrabAudioClip))
        .CustomField("DeathAudioClip", AudioClipField(&FeedbackSounds::DeathAudioClip))
        .Field("FeedbackAudioVolume", &FeedbackSounds::FeedbackAudioVolume, hh::FieldRange::Between(0.0, 1.0))
        .Operation("OnJump")
        .Operation("OnGrab")
        .Operation("OnDeath");
    // The durations are in milliseconds, so the limit of 1000 is one second. A value of 0 is
    // within range for each of the three, which allows one of them to be given no length while the
    // others keep theirs.
    registry.Register<HapticFeedback>("HapticFeedback")
        .Field("hardLandingMilliseconds", &HapticFeedback::hardLandingMilliseconds,
               hh::FieldRange::Between(0, 1000))
        .Field("grabMilliseconds", &HapticFeedback::grabMilliseconds, hh::FieldRange::Between(0, 1000))
        .Field("deathMilliseconds", &HapticFeedback::deathMilliseconds, hh::FieldRange::Between(0, 1000))
        .Operation("OnHardLanding")
        .Operation("OnGrab")
        .Operation("OnDeath");
    // Has no operation, unlike the two feedback components above, so nothing here can be wired by
    // name to play the click.
    registry.Register<UIClickSound>("UIClickSound")
        .CustomField("ClickAudioClip", AudioClipField(&UIClickSound::ClickAudioClip))
        .Field("ClickAudioVolume", &UIClickSound::ClickAudioVolume, hh::FieldRange::Between(0.0, 1.0));
}

void RegisterCameraAndDebug(hh::ComponentRegistry& registry)
{
    // Pitch values stay between straight down and straight up, -90 to 90, and the two clamps have
    // that same range with no rule about which is larger. PortraitAspect ends at 0.99, so it never
    // reaches a square view. PortraitVerticalFov stops short of 0 and 180 because a perspective
    // projection depends on the tangent of half the angle: at 179 that is the tangent of 89.5
    // degrees, about 115, and at 180 it has no finite value.
    registry.Register<CameraFollow>("CameraFollow")
        .Field("CameraTarget", &CameraFollow::CameraTarget)
        .Field("CameraSensetivity", &CameraFollow::CameraSensetivity, hh::FieldRange::Between(0, 100))
        .Field("TopClamp", &CameraFollow::TopClamp, hh::FieldRange::Between(-90, 90))
        .Field("BottomClamp", &CameraFollow::BottomClamp, hh::FieldRange::Between(-90, 90))
        .Field("CameraAngleOverride", &CameraFollow::CameraAngleOverride, hh::FieldRange::Between(-360, 360))
        .Field("LockCameraPosition", &CameraFollow::LockCameraPosition)
        .Field("AutoTurnDelay", &CameraFollow::AutoTurnDelay, hh::FieldRange::Between(0, 60))
        .Field("AutoTurnTime", &CameraFollow::AutoTurnTime, hh::FieldRange::Between(0, 10))
        .Field("AutoTurnPitch", &CameraFollow::AutoTurnPitch, hh::FieldRange::Between(-90, 90))
        .Field("PortraitAspect", &CameraFollow::PortraitAspect, hh::FieldRange::Between(0.1, 0.99))
        .Field("PortraitDistance", &CameraFollow::PortraitDistance, hh::FieldRange::Positive(100))
        .Field("PortraitVerticalFov", &CameraFollow::PortraitVerticalFov, hh::FieldRange::Between(1, 179))
        .Field("PortraitPitch", &CameraFollow::PortraitPitch, hh::FieldRange::Between(-90, 90))
        .Field("PortraitViewLift", &CameraFollow::PortraitViewLift, hh::FieldRange::Between(-45, 45));
    // The enum is nested in CameraTargetFollow, but its registered name is plain "UpdateMode".
    // Another component with a nested enum of that name would need a different string to be told
    // apart. It is entered just before the component whose updateMode field goes with it.
    registry.RegisterEnum<CameraTargetFollow::UpdateMode>(
        "UpdateMode", {{"PhysicsStep", CameraTargetFollow::UpdateMode::PhysicsStep},
                       {"LateFrame", CameraTargetFollow::UpdateMode::LateFrame}});
    registry.Register<CameraTargetFollow>("CameraTargetFollow")
        .Field("updateMode", &CameraTargetFollow::updateMode);
    // The two debugging components are registered by name alone, so their settings, if they have
    // them, cannot be reached through fields entered here.
    registry.Register<CastDebug>("CastDebug");
    registry.Register<DebugStatus>("DebugStatus");
}

void RegisterClimbMoveStates(hh::ComponentRegistry& registry)
{
    // Holds the tuning of the jump part of climbing, entered as plain fields because the state
    // lives inside ClimbStateContext and is not a component. iterations starts at 1, so at least
    // one step is asked for, and ends at 100, which bounds the work. The height limits are signed
    // from -20 to 20, so a ledge below the reference can be described, while distances are not
    // negative. The minimum and maximum pairs are not compared here.
    registry.RegisterFields<ClimbJumpState>("ClimbJumpState")
        .Field("jumpObstacleMask", &ClimbJumpState::jumpObstacleMask)
        .Field("hopRightState", &ClimbJumpState::hopRightState)
        .Field("hopLeftState", &ClimbJumpState::hopLeftState)
        .Field("hopUpState", &ClimbJumpState::hopUpState)
        .Field("hopDropState", &ClimbJumpState::hopDropState)
        .Field("jumpBackState", &ClimbJumpState::jumpBackState)
        .Field("horizontalHopDuration", &ClimbJumpState::horizontalHopDuration, hh::FieldRange::Positive(10))
        .Field("HopUpDuration", &ClimbJumpState::HopUpDuration, hh::FieldRange::Positive(10))
        .Field("HopDropDuration", &ClimbJumpState::HopDropDuration, hh::FieldRange::Positive(10))
        .Field("jumpBackSpeed", &ClimbJumpState::jumpBackSpeed, hh::FieldRange::Positive(100))
        .Field("moveCurve", &ClimbJumpState::moveCurve)
        .Field("maxForwardDistance", &ClimbJumpState::maxForwardDistance, hh::FieldRange::Positive(20))
        .Field("iterations", &ClimbJumpState::iterations, hh::FieldRange::Between(1, 100))
        .Field("capsuleCastRadius", &ClimbJumpState::capsuleCastRadius, hh::FieldRange::Positive(5))
        .Field("maxHeight", &ClimbJumpState::maxHeight, hh::FieldRange::Between(-20, 20))
        .Field("minHeight", &ClimbJumpState::minHeight, hh::FieldRange::Between(-20, 20))
        .Field("minJumpDistance", &ClimbJumpState::minJumpDistance, hh::FieldRange::Between(0, 50))
        .Field("maxJumpDistance", &ClimbJumpState::maxJumpDistance, hh::FieldRange::Positive(50))
        .Field("maxJumpBackDistance", &ClimbJumpState::maxJumpBackDistance, hh::FieldRange::Positive(50))
        .Field("maxHangHeightJump", &ClimbJumpState::maxHangHeightJump, hh::FieldRange::Between(0, 20))
        .Field("handZOffset", &ClimbJumpState::handZOffset, hh::FieldRange::Between(-5, 5))
        .Field("debugColor", &ClimbJumpState::debugColor)
        .Field("debugFoundHitColor", &ClimbJumpState::debugFoundHitColor);
    // The fall and the hop are separate animation fields, while dropDuration is a single value.
    // maxHeightBelow is registered as positive although it looks downward, so it is written as a
    // distance: 2 and not -2.
    registry.RegisterFields<ClimbDropState>("ClimbDropState")
        .Field("dropToFall", &ClimbDropState::dropToFall)
        .Field("dropHop", &ClimbDropState::dropHop)
        .Field("dropDuration", &ClimbDropState::dropDuration, hh::FieldRange::Positive(10))
        .Field("maxHeightBelow", &ClimbDropState::maxHeightBelow, hh::FieldRange::Positive(20))
        .Field("maxCastingDistance", &ClimbDropState::maxCastingDistance, hh::FieldRange::Positive(20))
        .Field("castRadius", &ClimbDropState::castRadius, hh::FieldRange::Positive(5));
    // The outside corner's side is written by the climb ability before each request, not by level data.
    registry.RegisterFields<CornerOutState>("CornerOutState")
        .Field("rightCornerOut", &CornerOutState::rightCornerOut)
        .Field("leftCornerOut", &CornerOutState::leftCornerOut)
        .Field("cornerDuration", &CornerOutState::cornerDuration, hh::FieldRange::Positive(10))
        .Field("castSideDistance", &CornerOutState::castSideDistance, hh::FieldRange::Positive(20))
        .Field("castRadius", &CornerOutState::castRadius, hh::FieldRange::Positive(5))
        .Field("castHeight", &CornerOutState::castHeight, hh::FieldRange::Between(-5, 5));
    // Built like CornerOutState, with one duration for the left and right animations. The last
    // field differs: capsuleHeight is a size from 0 to 5, whereas castHeight on the outside corner
    // is signed and runs from -5 to 5. Values cannot simply be copied from one to the other.
    registry.RegisterFields<CornerInState>("CornerInState")
        .Field("rightCornerIn", &CornerInState::rightCornerIn)
        .Field("leftCornerIn", &CornerInState::leftCornerIn)
        .Field("cornerDuration", &CornerInState::cornerDuration, hh::FieldRange::Positive(10))
        .Field("castSideDistance", &CornerInState::castSideDistance, hh::FieldRange::Positive(20))
        .Field("castRadius", &CornerInState::castRadius, hh::FieldRange::Positive(5))
        .Field("capsuleHeight", &CornerInState::capsuleHeight, hh::FieldRange::Between(0, 5));
}

void RegisterDropToClimb(hh::ComponentRegistry& registry)
{
    // A component of its own and not one of the climb states, so it brings its own masks.
    // ClimbLayerMask and ObstacleLayerMask here are separate from climbMask and obstacleMask on
    // ClimbAbility; a change of layers has to be made in both places.
    registry.Register<DropToClimb>("DropToClimb")
        .Base<AbstractAbility>()
        .Field("holdWalkButtonToDrop", &DropToClimb::holdWalkButtonToDrop)
        .Field("ClimbLayerMask", &DropToClimb::ClimbLayerMask)
        .Field("ObstacleLayerMask", &DropToClimb::ObstacleLayerMask)
        .Field("SphereCastRadius", &DropToClimb::SphereCastRadius, hh::FieldRange::Positive(5))
        .Field("DistanceOnLedgeToDrop", &DropToClimb::DistanceOnLedgeToDrop, hh::FieldRange::Between(0, 20))
        .Field("positionSmoothTime", &DropToClimb::positionSmoothTime, hh::FieldRange::Between(0, 5))
        .Field("DropAnimationState", &DropToClimb::DropAnimationState);
}

void RegisterClimbStates(hh::ComponentRegistry& registry)
{
    // The type is ClimbIdleState and its field climbIdleState. They differ only in the case of the
    // first letter, so take care when searching or renaming.
    registry.RegisterFields<ClimbIdleState>("ClimbIdleState")
        .Field("climbIdleState", &ClimbIdleState::climbIdleState);
    // Climbing up has a braced and a hanging animation but one set of landing checks.
    // horizontalOffset and minHeight are signed, so they may point behind or below the reference,
    // while sphereRadius is a size and is registered as positive.
    registry.RegisterFields<ClimbUpState>("ClimbUpState")
        .Field("braceClimbUpState", &ClimbUpState::braceClimbUpState)
        .Field("hangClimbUpState", &ClimbUpState::hangClimbUpState)
        .Field("GroundLayers", &ClimbUpState::GroundLayers)
        .Field("sphereRadius", &ClimbUpState::sphereRadius, hh::FieldRange::Positive(5))
        .Field("horizontalOffset", &ClimbUpState::horizontalOffset, hh::FieldRange::Between(-5, 5))
        .Field("minHeight", &ClimbUpState::minHeight, hh::FieldRange::Between(-20, 20));
    // Enters the jump, drop and corner states, so that they are known before the context below
    // lists its members.
    RegisterClimbMoveStates(registry);
    // Gathers the six states registered above under short names. Data therefore nests in two
    // steps: the context first, then for example ClimbJump, then a field such as jumpBackSpeed.
    // Adding a state takes both its own RegisterFields call and a line here.
    registry.RegisterFields<ClimbStateContext>("ClimbStateContext")
        .Field("Idle", &ClimbStateContext::Idle)
        .Field("ClimbUp", &ClimbStateContext::ClimbUp)
        .Field("ClimbJump", &ClimbStateContext::ClimbJump)
        .Field("ClimbDrop", &ClimbStateContext::ClimbDrop)
        .Field("CornerOut", &ClimbStateContext::CornerOut)
        .Field("CornerIn", &ClimbStateContext::CornerIn);
}

void RegisterClimbing(hh::ComponentRegistry& registry)
{
    // The states come first because ClimbAbility has a _context field, and the context in turn is
    // made of those states.
    RegisterClimbStates(registry);
    RegisterDropToClimb(registry);
    // Fields with two member pointers live one level down: the first pointer leads to settings and
    // the second to the member of ClimbSettings. Data still sees one flat list, so climbMask is
    // written directly on ClimbAbility, with no settings level in between. OnGrabbed and _context
    // take a single pointer because they sit on the ability itself. Moving a member between the
    // ability and ClimbSettings means changing its pointers here, while the string can stay, and
    // data with it. The two iteration counts start at 1, so at least one cast is asked for.
    registry.Register<ClimbAbility>("ClimbAbility")
        .Base<AbstractAbility>()
        .Field("climbMask", &ClimbAbility::settings, &ClimbSettings::climbMask)
        .Field("obstacleMask", &ClimbAbility::settings, &ClimbSettings::obstacleMask)
        .Field("ignoreTags", &ClimbAbility::settings, &ClimbSettings::ignoreTags)
        .Field("grabReference", &ClimbAbility::settings, &ClimbSettings::grabReference)
        .Field("globalRadiusDetection", &ClimbAbility::settings, &ClimbSettings::globalRadiusDetection,
               hh::FieldRange::Positive(20))
        .Field("offsetOnLedge", &ClimbAbility::settings, &ClimbSettings::offsetOnLedge,
               hh::FieldRange::Between(-5, 5))
        .Field("capsuleCastDistance", &ClimbAbility::settings, &ClimbSettings::capsuleCastDistance,
               hh::FieldRange::Positive(20))
        .Field("capsuleHeight", &ClimbAbility::settings, &ClimbSettings::capsuleHeight,
               hh::FieldRange::Positive(10))
        .Field("capsuleRadius", &ClimbAbility::settings, &ClimbSettings::capsuleRadius,
               hh::FieldRange::Positive(5))
        .Field("capsuleCastIterations", &ClimbAbility::settings, &ClimbSettings::capsuleCastIterations,
               hh::FieldRange::Between(1, 100))
        .Field("sphereCastMaxHeight", &ClimbAbility::settings, &ClimbSettings::sphereCastMaxHeight,
               hh::FieldRange::Positive(20))
        .Field("sphereCastDistance", &ClimbAbility::settings, &ClimbSettings::sphereCastDistance,
               hh::FieldRange::Positive(20))
        .Field("sphereCastRadius", &ClimbAbility::settings, &ClimbSettings::sphereCastRadius,
               hh::FieldRange::Positive(5))
        .Field("sideCastIterations", &ClimbAbility::settings, &ClimbSettings::sideCastIterations,
               hh::FieldRange::Between(1, 100))
        .Field("sideCastRange", &ClimbAbility::settings, &ClimbSettings::sideCastRange,
               hh::FieldRange::Positive(20))
        .Field("sideCastRadius", &ClimbAbility::settings, &ClimbSettings::sideCastRadius,
               hh::FieldRange::Positive(5))
        .Field("sideCastHeight", &ClimbAbility::settings, &ClimbSettings::sideCastHeight,
               hh::FieldRange::Between(-5, 5))
        .Field("footMask", &ClimbAbility::settings, &ClimbSettings::footMask)
        .Field("footCastRadius", &ClimbAbility::settings, &ClimbSettings::footCastRadius,
               hh::FieldRange::Positive(5))
        .Field("footCapsuleHeight", &ClimbAbility::settings, &ClimbSettings::footCapsuleHeight,
               hh::FieldRange::Positive(10))
        .Field("footCastDistance", &ClimbAbility::settings, &ClimbSettings::footCastDistance,
               hh::FieldRange::Positive(20))
        .Field("startClimbMatchTime", &ClimbAbility::settings, &ClimbSettings::startClimbMatchTime,
               hh::FieldRange::Between(0, 10))
        .Field("defaultMatchingCurve", &ClimbAbility::settings, &ClimbSettings::defaultMatchingCurve)
        .Field("OnGrabbed", &ClimbAbility::OnGrabbed)
        .Field("_context", &ClimbAbility::_context)
        .Field("debugColor", &ClimbAbility::settings, &ClimbSettings::debugColor);
    // Offsets may go 2 either way and rotations a full turn either way, so a hand angle of 270 or
    // of -90 can be written as is. applyIK is a plain field, which lets data switch the effect off
    // without removing the component.
    registry.Register<ClimbIK>("ClimbIK")
        .Field("handIKOffset", &ClimbIK::handIKOffset, hh::FieldRange::Between(-2, 2))
        .Field("handIKRotation", &ClimbIK::handIKRotation, hh::FieldRange::Between(-360, 360))
        .Field("footOffset", &ClimbIK::footOffset, hh::FieldRange::Between(-2, 2))
        .Field("applyIK", &ClimbIK::applyIK);
    // The two colours are fields beside the climbing rules, so they can differ from ledge to
    // ledge.
    registry.Register<Ledge>("Ledge")
        .Field("grabPoints", &Ledge::grabPoints)
        .Field("canFreelyJump", &Ledge::canFreelyJump)
        .Field("invisible", &Ledge::invisible)
        .Field("alwaysKeepRotation", &Ledge::alwaysKeepRotation)
        .Field("grabPointColor", &Ledge::grabPointColor)
        .Field("arrowColor", &Ledge::arrowColor);
    // travel is signed, so a platform can be sent the opposite way by changing the sign. period is
    // registered as positive, which means that a platform at rest is described by a travel of 0
    // and not by a period of 0.
    registry.Register<MovingPlatform>("MovingPlatform")
        .Field("travel", &MovingPlatform::travel, hh::FieldRange::Between(-1000, 1000))
        .Field("period", &MovingPlatform::period, hh::FieldRange::Positive(3600));
}

void RegisterWallsAndLadders(hh::ComponentRegistry& registry)
{
    // The direction along the wall is given by the trigger, not by the WallRun ability below, so
    // each wall carries its own. isRightMove is set separately from wallMovementDirection, and the
    // registration does not tie the two together.
    registry.Register<WallRunTrigger>("WallRunTrigger")
        .Field("wallContact", &WallRunTrigger::wallContact)
        .Field("wallMovementDirection", &WallRunTrigger::wallMovementDirection)
        .Field("isRightMove", &WallRunTrigger::isRightMove);
    // smoothnessTime is registered as positive with a limit of 1, while offsetFromWall may be 0.
    // There is one animation state plus the name of a bool parameter for mirroring, so both sides
    // share a single state.
    registry.Register<WallRun>("WallRun")
        .Base<AbstractAbility>()
        .Field("wallRunMask", &WallRun::wallRunMask)
        .Field("wallRunSpeed", &WallRun::wallRunSpeed, hh::FieldRange::Positive(20.0))
        .Field("smoothnessTime", &WallRun::smoothnessTime, hh::FieldRange::Positive(1.0))
        .Field("offsetFromWall", &WallRun::offsetFromWall, hh::FieldRange::Between(0.0, 2.0))
        .Field("wallRunAnimState", &WallRun::wallRunAnimState)
        .Field("mirrorBoolParameter", &WallRun::mirrorBoolParameter);
    // Registered ahead of Ladder, whose climbType goes with it. ClimbLadderAbility has matching
    // ladder and pipe animation fields, so a further type would need a pair here and an animation
    // there.
    registry.RegisterEnum<ClimbUpType>("ClimbUpType",
                                       {{"Ladder", ClimbUpType::Ladder}, {"Pipe", ClimbUpType::Pipe}});
    // The limits and the permission to climb onto the top belong to the ladder, while speed and
    // offsets belong to ClimbLadderAbility. One character setup can thus serve ladders of
    // different lengths.
    registry.Register<Ladder>("Ladder")
        .Field("climbDirection", &Ladder::climbDirection)
        .Field("topLimit", &Ladder::topLimit)
        .Field("bottomLimit", &Ladder::bottomLimit)
        .Field("canClimbOnTop", &Ladder::canClimbOnTop)
        .Field("climbType", &Ladder::climbType);
    // climbLadderAnimState and climbPipeAnimState are separate, but climbSpeed, charOffset and
    // smoothnessTime are single values, so data cannot give a pipe a different speed from a ladder
    // through this type. charOffset runs from 0 to 2 and cannot be negative.
    registry.Register<ClimbLadderAbility>("ClimbLadderAbility")
        .Base<AbstractAbility>()
        .Field("ladderMask", &ClimbLadderAbility::ladderMask)
        .Field("grabReference", &ClimbLadderAbility::grabReference)
        .Field("overlapRange", &ClimbLadderAbility::overlapRange, hh::FieldRange::Positive(5.0))
        .Field("climbLadderAnimState", &ClimbLadderAbility::climbLadderAnimState)
        .Field("climbPipeAnimState", &ClimbLadderAbility::climbPipeAnimState)
        .Field("climbUpAnimState", &ClimbLadderAbility::climbUpAnimState)
        .Field("ladderAnimFloat", &ClimbLadderAbility::ladderAnimFloat)
        .Field("climbSpeed", &ClimbLadderAbility::climbSpeed, hh::FieldRange::Positive(10.0))
        .Field("charOffset", &ClimbLadderAbility::charOffset, hh::FieldRange::Between(0.0, 2.0))
        .Field("smoothnessTime", &ClimbLadderAbility::smoothnessTime, hh::FieldRange::Positive(1.0));
}

void RegisterPushing(hh::ComponentRegistry& registry)
{
    // The interfaces used around dragging are entered together, ahead of the components of this
    // group.
    registry.RegisterInterface<IHandIKTarget>("IHandIKTarget");
    registry.RegisterInterface<ICharacterTargetPos>("ICharacterTargetPos");
    registry.RegisterInterface<IDraggableObject>("IDraggableObject");
    // IKSmoothTime is registered as positive; to turn the effect off, data uses _applyIK and not a
    // time of 0. The leading underscore is part of the registered name and has to be written in
    // data too.
    registry.Register<IKScheduler>("IKScheduler")
        .Field("IKSmoothTime", &IKScheduler::IKSmoothTime, hh::FieldRange::Positive(2.0))
        .Field("_applyIK", &IKScheduler::_applyIK);
    registry.Register<DraggableObject>("DraggableObject");
    // The two hand targets and the character's place are set on the trigger, so each side of a
    // draggable object can have its own. SetPushState is registered by name only, so keep it in
    // step with GrabTrigger.
    registry.Register<GrabTrigger>("GrabTrigger")
        .Field("targetCharacterTransform", &GrabTrigger::targetCharacterTransform)
        .Field("rightIK", &GrabTrigger::rightIK)
        .Field("leftIK", &GrabTrigger::leftIK)
        .Field("characterRefCollider", &GrabTrigger::characterRefCollider)
        .Operation("SetPushState");
    // speed is limited to 10, well under the 50 allowed for walking in Locomotion. The blend state
    // and its two float parameters are named by three separate fields, which have to agree with
    // the same animation setup.
    registry.Register<PushAbility>("PushAbility")
        .Base<AbstractAbility>()
        .Field("speed", &PushAbility::speed, hh::FieldRange::Positive(10.0))
        // Also the per-frame turning fraction towards the grab rotation, so at most a whole turn.
        .Field("positionSmoothnessTime", &PushAbility::positionSmoothnessTime, hh::FieldRange::Positive(1.0))
        .Field("pushAnimationBlendState", &PushAbility::pushAnimationBlendState)
        .Field("horizontalFloatParam", &PushAbility::horizontalFloatParam)
        .Field("verticalFloatParam", &PushAbility::verticalFloatParam)
        .Field("grabHeightTolerance", &PushAbility::grabHeightTolerance, hh::FieldRange::Positive(2.0));
}

/// An ad unit id field: an empty id could never be served, so the level is refused instead.
auto AdUnitId(std::string MediationManager::*member)
{
    // The lambda copies the member pointer, since the parameter is gone once AdUnitId returns. The
    // closure's type has no name, hence the auto return type, and that in turn requires this
    // definition to stand above RegisterAds, which calls it.
    return [member](const hh::FieldValue& value, MediationManager& manager)
    {
        std::string id;
        // A value that cannot be read as a string ends here with false and no message added by
        // this code. The manager has not been touched at this point.
        if (!value.ReadString(id))
        {
            return false;
        }
        // Tested before the building check, so an empty id is refused whether or not the value is
        // being built.
        if (id.empty())
        {
            // Fail has to return bool here: the lambda states no return type, so its return
            // statements must agree with the plain true and false.
            return value.Fail("an ad unit id must not be empty");
        }
        // The same reader serves checking and building. For "abc" outside building, the result is
        // true and the manager stays as it was; while building, the string is also stored. Keep
        // writes inside this branch, or a mere check would change the component.
        if (value.IsBuilding())
        {
            // The member pointer picks which of the manager's strings to fill, so one reader
            // covers the four ids. id is local and not read again, so it can be moved.
            manager.*member = std::move(id);
        }
        return true;
    };
}

void RegisterAds(hh::ComponentRegistry& registry)
{
    // Reward and interstitial ids are kept apart for the two platforms, and the four share the
    // AdUnitId rule. An id that is given but empty is refused even when it belongs to the platform
    // not being built for.
    registry.Register<MediationManager>("MediationManager")
        .CustomField("iOSRewardId", AdUnitId(&MediationManager::iOSRewardId))
        .CustomField("iOsInterstitialId", AdUnitId(&MediationManager::iOsInterstitialId))
        .CustomField("androidRewardId", AdUnitId(&MediationManager::androidRewardId))
        .CustomField("androidInterstitialId", AdUnitId(&MediationManager::androidInterstitialId));
}

/// The room client's components (engine ones, registered here because levels sit below the net layer) and
/// the game's network parts.
void RegisterNetwork(hh::ComponentRegistry& registry)
{
    // Registered by name alone, so data can add the view but has no field of it to set from here.
    registry.Register<hh::NetworkView>("NetworkView");
    // Both limits may be 0 and neither exceeds 1. They are independent, so extrapolation can be
    // set to 0 while a delay is kept.
    registry.Register<hh::TransformView>("TransformView")
        .Field("interpolationDelay", &hh::TransformView::interpolationDelay,
               hh::FieldRange::Between(0.0, 1.0))
        .Field("maxExtrapolation", &hh::TransformView::maxExtrapolation, hh::FieldRange::Between(0.0, 1.0));
    // Entered before NetworkManager, whose logger field goes with these levels. Data uses the
    // names and not numbers, so reordering the enumerators would not change what a level file
    // means.
    registry.RegisterEnum<hh::NetLogLevel>("NetLogLevel", {{"ErrorsOnly", hh::NetLogLevel::ErrorsOnly},
                                                           {"Informational", hh::NetLogLevel::Informational},
                                                           {"Full", hh::NetLogLevel::Full}});
    // Both ranges start at 1: a room has space for at least one player, and the spawn radius does
    // not shrink to a single point. The two are not linked, so 20 players with a radius of 1 fit
    // the ranges.
    registry.Register<NetworkManager>("NetworkManager")
        .Field("gameVersion", &NetworkManager::gameVersion)
        .Field("logger", &NetworkManager::logger)
        .Field("localPlayerTemplate", &NetworkManager::localPlayerTemplate)
        .Field("spawnPoint", &NetworkManager::spawnPoint)
        .Field("spawnRadius", &NetworkManager::spawnRadius, hh::FieldRange::Between(1, 30))
        .Field("maxPlayersPerRoom", &NetworkManager::maxPlayersPerRoom, hh::FieldRange::Between(1, 20));
    // Behaviours for the network and for the local player are two separate lists, and whole
    // objects have a third. Something put in the wrong list is not noticed by the registration,
    // which treats them as unrelated fields.
    registry.Register<NetworkPlayerSetup>("NetworkPlayerSetup")
        .Field("audioListener", &NetworkPlayerSetup::audioListener)
        .Field("networkBehaviours", &NetworkPlayerSetup::networkBehaviours)
        .Field("localBehaviours", &NetworkPlayerSetup::localBehaviours)
        .Field("localObjects", &NetworkPlayerSetup::localObjects);
    registry.Register<PlayerAnimator>("PlayerAnimator");
}

} // namespace

void RegisterGameComponents(hh::ComponentRegistry& registry)
{
    // Comes first because it enters AbstractAbility, which the ground, low move, climbing, wall
    // and pushing helpers name in Base. Put helpers for new abilities after it.
    RegisterCharacterCore(registry);
    RegisterInputs(registry);
    RegisterGroundAndAir(registry);
    RegisterLowMoves(registry);
    RegisterHealthAndDamage(registry);
    RegisterCameraAndDebug(registry);
    RegisterAudio(registry);
    // Must keep its own inner order of states, context and ability, which RegisterClimbing takes
    // care of, so one call is enough here.
    RegisterClimbing(registry);
    RegisterWallsAndLadders(registry);
    RegisterPushing(registry);
    RegisterAds(registry);
    RegisterNetwork(registry);
    // Defined in GameFlowRegistration.cpp and given the same registry, so callers of
    // RegisterGameComponents should not call it again themselves. PlayerUI, registered there, has
    // a playerSetup field, and NetworkPlayerSetup is already entered by the call above.
    RegisterGameFlow(registry);
}

} // namespace hh
