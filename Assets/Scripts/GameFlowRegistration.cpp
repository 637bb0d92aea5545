/*
 * Describes the user interface, tutorial and course components to a ComponentRegistry, giving
 * names to their fields and operations and limits to some numbers. RegisterGameFlow is the entry
 * point; it runs four helpers in turn, and they add to the one registry passed by reference. A
 * field pairs a string with a member pointer, so renaming the C++ member stops the build here,
 * while changing the string compiles and alters the name that data has to use.
 */
#include "Assets/Scripts/GameFlowRegistration.h"

#include "Assets/Scripts/AudioClipFields.h"
#include "Assets/Scripts/Collision/InteracionSystem.h"
#include "Assets/Scripts/Components/Course.h"
#include "Assets/Scripts/Components/CourseGate.h"
#include "Assets/Scripts/Components/CourseGhost.h"
#include "Assets/Scripts/Components/CoursePlay.h"
#include "Assets/Scripts/Components/CourseRecorder.h"
#include "Assets/Scripts/Components/CourseRun.h"
#include "Assets/Scripts/Network/NetworkPlayerSetup.h"
#include "Assets/Scripts/Player/Tutorial.h"
#include "Assets/Scripts/UI/CourseBoard.h"
#include "Assets/Scripts/UI/CourseHud.h"
#include "Assets/Scripts/UI/CourseMenu.h"
#include "Assets/Scripts/UI/GameSettings.h"
#include "Assets/Scripts/UI/HeightCounter.h"
#include "Assets/Scripts/UI/PlayerUI.h"
#include "Assets/Scripts/UI/SafeAreaFitter.h"
#include "Assets/Scripts/UI/UIMenu.h"
#include "Assets/Scripts/UI/UISettingRow.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Registry/FieldRange.h"
#include "Engine/UI/UIButton.h"
#include "Engine/UI/UIImage.h"
#include "Engine/UI/UIPortraitRect.h"
#include "Engine/UI/UIText.h"

namespace hh
{

namespace
{

void RegisterElements(hh::ComponentRegistry& registry)
{
    // UIElement goes in through RegisterFields because it serves as a shared base: the image, text
    // and button below name it in Base and so do not list rect again. UIPortraitRect names no base
    // and therefore lists a rect of its own.
    registry.RegisterFields<hh::UIElement>("UIElement").Field("rect", &hh::UIElement::rect);
    registry.Register<hh::UIPortraitRect>("UIPortraitRect").Field("rect", &hh::UIPortraitRect::rect);
    registry.Register<hh::UIImage>("UIImage").Base<hh::UIElement>().Field("color", &hh::UIImage::color);
    // Positive takes one argument, the upper limit, so scale may reach 20. Between, used further
    // down, takes both ends.
    registry.Register<hh::UIText>("UIText")
        .Base<hh::UIElement>()
        .Field("text", &hh::UIText::text)
        .Field("color", &hh::UIText::color)
        .Field("scale", &hh::UIText::scale, hh::FieldRange::Positive(20));
    registry.Register<hh::UIButton>("UIButton")
        .Base<hh::UIElement>()
        .Field("label", &hh::UIButton::label)
        .Field("navigable", &hh::UIButton::navigable)
        .Field("onClick", &hh::UIButton::onClick)
        .Operation("Click");
}

void RegisterMenuAndHud(hh::ComponentRegistry& registry)
{
    // Operations are given by name only, with no pointer to a method, so the compiler cannot tell
    // when a string and UIMenu drift apart. Change both together.
    registry.Register<UIMenu>("UIMenu")
        .Field("statusText", &UIMenu::statusText)
        .Field("mainMenu", &UIMenu::mainMenu)
        .Field("characterMenu", &UIMenu::characterMenu)
        .Field("quitConfirm", &UIMenu::quitConfirm)
        .Field("quitButton", &UIMenu::quitButton)
        .Operation("Singleplayer")
        .Operation("JoinRandom")
        .Operation("Creative")
        .Operation("QuitGame")
        .Operation("AskQuit")
        .Operation("CancelQuit")
        .Operation("OpenSettings")
        .Operation("ShowMainMenu");
    registry.Register<GameSettings>("GameSettings").Field("panel", &GameSettings::panel).Operation("Close");
    registry.Register<UISettingRow>("UISettingRow")
        .Field("setting", &UISettingRow::setting)
        .Field("valueText", &UISettingRow::valueText)
        .Field("valueButton", &UISettingRow::valueButton)
        .Operation("Increase")
        .Operation("Decrease");
    // OpenSettings is also an operation of UIMenu. An operation belongs to the Register call it is
    // chained to, so the same name on two types stands for two separate entries.
    registry.Register<PlayerUI>("PlayerUI")
        .Field("heightCounter", &PlayerUI::heightCounter)
        .Field("safeArea", &PlayerUI::safeArea)
        .Field("menuPause", &PlayerUI::menuPause)
        .Field("gameOver", &PlayerUI::gameOver)
        .Field("playerSetup", &PlayerUI::playerSetup)
        .Field("respawnHint", &PlayerUI::respawnHint)
        .Field("healthText", &PlayerUI::healthText)
        .Operation("OpenSettings")
        .Operation("HeightUpdate")
        .Operation("Show")
        .Operation("Hide")
        .Operation("ShowPause")
        .Operation("GameOverScreen")
        .Operation("Respawn")
        .Operation("RespawnEvent")
        .Operation("MainMenu");
    registry.Register<HeightCounter>("HeightCounter").Field("playerUI", &HeightCounter::playerUI);
    // Known by its type name alone: with no field chained on, there is nothing here for data to
    // set.
    registry.Register<SafeAreaFitter>("SafeAreaFitter");
}

void RegisterTutorialAndPlatforms(hh::ComponentRegistry& registry)
{
    // The clip needs AudioClipField to read it, so it goes through CustomField, while its volume
    // is a plain number from 0 to 1. The ceiling of 1000 on currentPoint is fixed and does not
    // follow the length of points, so passing the range does not prove that the value fits the
    // list.
    registry.Register<Tutorial>("Tutorial")
        .Field("points", &Tutorial::points)
        .Field("currentPoint", &Tutorial::currentPoint, hh::FieldRange::Between(0, 1000))
        .Field("touchPrompts", &Tutorial::touchPrompts)
        .Field("keyPrompts", &Tutorial::keyPrompts)
        .CustomField("pointAudioClip", AudioClipFields::AudioClipField(&Tutorial::pointAudioClip))
        .Field("pointAudioVolume", &Tutorial::pointAudioVolume, hh::FieldRange::Between(0.0, 1.0))
        .Field("menuHint", &Tutorial::menuHint)
        .Field("completedMenuHint", &Tutorial::completedMenuHint);
    // Together with Tutorial this is what the helper registers. MovingPlatform is entered by
    // RegisterClimbing in GameRegistration.cpp.
    registry.Register<InteracionSystem>("InteracionSystem")
        .Field("interactLayers", &InteracionSystem::interactLayers);
}

void RegisterCourses(hh::ComponentRegistry& registry)
{
    registry.Register<CourseGate>("CourseGate")
        .Field("size", &CourseGate::size, hh::FieldRange::Positive(1000));
    // The three medal times share one limit but are looked at one by one. Gold 50, silver 40 and
    // bronze 30 would fit the ranges just as well as the reverse, so the order of the medals is
    // not something these ranges establish.
    registry.Register<Course>("Course")
        .Field("courseName", &Course::courseName)
        .Field("goldTime", &Course::goldTime, hh::FieldRange::Positive(86400))
        .Field("silverTime", &Course::silverTime, hh::FieldRange::Positive(86400))
        .Field("bronzeTime", &Course::bronzeTime, hh::FieldRange::Positive(86400))
        .Field("startGate", &Course::startGate)
        .Field("checkpoints", &Course::checkpoints)
        .Field("finishGate", &Course::finishGate)
        .Field("spawn", &Course::spawn)
        .Field("route", &Course::route);
    // The run, the recorder and the ghost have no fields or operations here, so they are
    // registered by name alone. Settings that data can change sit on CoursePlay below.
    registry.Register<CourseRun>("CourseRun");
    registry.Register<CourseRecorder>("CourseRecorder");
    registry.Register<CourseGhost>("CourseGhost");
    // respawnDelay may be 0, which is why it uses Between and not Positive.
    registry.Register<CoursePlay>("CoursePlay")
        .Field("playerTemplate", &CoursePlay::playerTemplate)
        .Field("ghost", &CoursePlay::ghost)
        .Field("respawnDelay", &CoursePlay::respawnDelay, hh::FieldRange::Between(0.0, 60.0))
        .Operation("StartCourse")
        .Operation("Restart")
        .Operation("Retry")
        .Operation("NextCourse")
        .Operation("LeaveCourse")
        .Operation("OnCourseDeath");
    // CourseMenu, CourseBoard and CourseHud have a coursePlay field each, so wiring one of them
    // does not wire the other two.
    registry.Register<CourseMenu>("CourseMenu")
        .Field("coursePlay", &CourseMenu::coursePlay)
        .Field("menu", &CourseMenu::menu)
        .Field("courseList", &CourseMenu::courseList)
        .Field("rows", &CourseMenu::rows)
        .Operation("ShowCourses")
        .Operation("HideCourses")
        .Operation("PlayCourse");
    registry.Register<CourseBoard>("CourseBoard")
        .Field("coursePlay", &CourseBoard::coursePlay)
        .Field("boardPanel", &CourseBoard::boardPanel)
        .Field("statusText", &CourseBoard::statusText)
        .Field("listText", &CourseBoard::listText)
        .Field("boardButton", &CourseBoard::boardButton)
        .Field("backButton", &CourseBoard::backButton)
        .Operation("Watch")
        .Operation("ShowBoard")
        .Operation("ShowResult");
    registry.Register<CourseHud>("CourseHud")
        .Field("coursePlay", &CourseHud::coursePlay)
        .Field("playPanel", &CourseHud::playPanel)
        .Field("timeText", &CourseHud::timeText)
        .Field("splitText", &CourseHud::splitText)
        .Field("noticeText", &CourseHud::noticeText)
        .Field("resultPanel", &CourseHud::resultPanel)
        .Field("resultTitle", &CourseHud::resultTitle)
        .Field("resultTime", &CourseHud::resultTime)
        .Field("resultMedal", &CourseHud::resultMedal)
        .Field("resultBest", &CourseHud::resultBest);
}

} // namespace

void RegisterGameFlow(hh::ComponentRegistry& registry)
{
    // RegisterElements holds both the UIElement base and the types that use it. The three helpers
    // after it never call Base, so they do not lean on it for inherited fields.
    RegisterElements(registry);
    RegisterMenuAndHud(registry);
    RegisterTutorialAndPlatforms(registry);
    RegisterCourses(registry);
}

} // namespace hh
