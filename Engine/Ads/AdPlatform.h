#pragma once

#include <string_view>

namespace hh
{

/// The phone platforms that ad units are set up for.
enum class AdPlatform
{
    Android,
    iOS
};

/// The platform this build serves ads for: iOS on Apple systems; Android everywhere else, so the desktop,
/// web and test builds stand in for an Android phone.
constexpr AdPlatform TargetAdPlatform()
{
#if defined(__APPLE__)
    return AdPlatform::iOS;
#else
    return AdPlatform::Android;
#endif
}

/// "android" or "ios", as settings files name them.
constexpr std::string_view ToString(AdPlatform platform)
{
    return platform == AdPlatform::iOS ? "ios" : "android";
}

} // namespace hh
