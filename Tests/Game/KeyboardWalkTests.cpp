#include "Engine/Input/SdlInputSource.h"
#include "Tests/Gameplay/LowMoveScene.h"
#include "Tests/Support/CaseNames.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace hh;

namespace
{

void Key(SDL_Scancode key, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.scancode = key;
    SDL_PushEvent(&event);
}

class KeyboardWalk : public testing::TestWithParam<float>
{
};

/// The shipped character on a keyboard, through SDL's event queue and the real input path: W walks at the
/// walking speed, W with Shift runs at the sprint speed.
TEST_P(KeyboardWalk, KeysWalkAndShiftRuns)
{
    LowMoveScene world(GetParam());
    hh::InputSystem::Of(world.scene)->AddDevices();
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
    {
        GTEST_SKIP() << "SDL's event subsystem did not start here";
    }
    world.AddPlayer();

    Key(SDL_SCANCODE_W, true);
    world.Run(2.0f);
    EXPECT_NEAR(world.HorizontalSpeed(), world.locomotion->walkSpeed, 0.02f);

    Key(SDL_SCANCODE_LSHIFT, true);
    world.Run(2.0f);
    EXPECT_NEAR(world.HorizontalSpeed(), world.locomotion->sprintSpeed, 0.02f);

    Key(SDL_SCANCODE_LSHIFT, false);
    Key(SDL_SCANCODE_W, false);
    world.Run(1.0f);
    EXPECT_LT(world.HorizontalSpeed(), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(KeyboardWalkTests, KeyboardWalk,
                         testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f, 0.1f),
                         hh::test::FrameTimeName);

} // namespace
