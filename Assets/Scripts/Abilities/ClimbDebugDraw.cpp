/*
 * Forwards each drawing request to the attached component, fetching the pointer from the reference
 * on every call, so a request made while it yields null is dropped.
 */
#include "Assets/Scripts/Abilities/ClimbDebugDraw.h"

#include "Assets/Scripts/Components/CastDebug.h"
#include "Engine/Scene/Scene.h"

#include <utility>

namespace hh
{

void ClimbDebugDraw::Attach(CastDebug* debug)
{
    _debug = debug;
}

bool ClimbDebugDraw::IsOn() const
{
    // The draw methods repeat this test themselves, so skipping it costs a caller only wasted
    // preparation.
    return _debug.Get() != nullptr;
}

void ClimbDebugDraw::Sphere(const hh::Vec3& center, float radius, const hh::Rgba& color, float duration)
{
    if (CastDebug* debug = _debug.Get())
    {
        debug->DrawSphere(center, radius, color, duration);
    }
}

void ClimbDebugDraw::Capsule(const hh::Vec3& p1, const hh::Vec3& p2, float radius, const hh::Rgba& color,
                             float duration)
{
    if (CastDebug* debug = _debug.Get())
    {
        debug->DrawCapsule(p1, p2, radius, color, duration);
    }
}

void ClimbDebugDraw::Label(std::string text, const hh::Vec3& position, const hh::Rgba& color, float duration)
{
    if (CastDebug* debug = _debug.Get())
    {
        // The by-value text is moved on, sparing a second string copy.
        debug->DrawLabel(std::move(text), position, color, duration);
    }
}

void ClimbDebugDraw::Line(const hh::Vec3& from, const hh::Vec3& to, const hh::Rgba& color, float duration)
{
    if (CastDebug* debug = _debug.Get())
    {
        // The component serves here only as the switch and the way to its scene.
        debug->GetScene().Debug().Line(from, to, color, duration);
    }
}

} // namespace hh
