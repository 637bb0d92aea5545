#pragma once

#include "Engine/Core/Rgba.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Scene/Ref.h"

#include <string>

namespace hh
{

class CastDebug;

/// Where the climbing code draws its casts: forwarded to the character's `CastDebug`, and nothing at all when
/// the character carries none, so that a climb in the game pays only for the check. Lines go to the scene's
/// debug view, the shapes to `CastDebug`'s queues (which keep a shape for its duration).
class ClimbDebugDraw
{
public:
    /// Draws through debug from now on (none: draws nothing).
    void Attach(CastDebug* debug);
    /// Whether anything is drawn, for callers that would compute what to draw.
    bool IsOn() const;

    void Sphere(const hh::Vec3& center, float radius, const hh::Rgba& color, float duration);
    void Capsule(const hh::Vec3& p1, const hh::Vec3& p2, float radius, const hh::Rgba& color, float duration);
    void Label(std::string text, const hh::Vec3& position, const hh::Rgba& color, float duration);
    void Line(const hh::Vec3& from, const hh::Vec3& to, const hh::Rgba& color, float duration);

private:
    hh::Ref<CastDebug> _debug;
};

} // namespace hh
