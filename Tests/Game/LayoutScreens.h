#pragma once

#include "Engine/Core/Vec2.h"

#include <vector>

namespace hh::test
{

/// A screen the game is laid out on: its size in the UI's pixels and the insets its notch and home bar
/// leave.
struct Screen
{
    const char* name;
    Vec2 size;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

/// Desktop windows, and phones and a tablet in both orientations with the insets their notches and home
/// bars leave: the screens every layout is checked on.
inline const std::vector<Screen>& LayoutScreens()
{
    static const std::vector<Screen> screens{
        {"desktop window", {1280.0f, 720.0f}},
        {"small desktop window", {800.0f, 600.0f}},
        {"4K desktop", {3840.0f, 2160.0f}},
        {"phone held upright", {390.0f, 844.0f}, 0.0f, 47.0f, 0.0f, 34.0f},
        {"phone on its side", {844.0f, 390.0f}, 47.0f, 0.0f, 47.0f, 21.0f},
        {"small phone held upright", {375.0f, 667.0f}, 0.0f, 20.0f, 0.0f, 0.0f},
        {"tablet held upright", {820.0f, 1180.0f}, 0.0f, 24.0f, 0.0f, 20.0f},
    };
    return screens;
}

} // namespace hh::test
