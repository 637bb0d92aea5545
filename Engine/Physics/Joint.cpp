#include "Engine/Physics/Joint.h"

#include "Engine/Physics/PhysicsInternals.h"
#include "Engine/Physics/WorldImpl.h"

namespace hh
{
namespace
{

/// The constraint is made from the settings when both bodies are simulated: take it down so that it is
/// made again with the new ones.
void Remake(Joint& joint)
{
    if (!PhysicsInternals::Proxy(joint).registered)
    {
        return;
    }
    if (PhysicsInternals::World* world = PhysicsInternals::ExistingWorldOf(joint))
    {
        world->Unregister(joint);
        world->Register(joint);
    }
}

} // namespace

Joint::Joint() : _proxy(std::make_unique<JointProxy>()) {}

Joint::~Joint() = default;

void Joint::SetConnectedBody(RigidBody* body)
{
    _connectedBody = body;
    Remake(*this);
}

void Joint::SetAnchor(const Vec3& anchor)
{
    _anchor = anchor;
    Remake(*this);
}

void Joint::SetAxis(const Vec3& axis)
{
    _axis = axis;
    Remake(*this);
}

void Joint::SetSwingLimit(float degrees)
{
    _swingLimit = degrees;
    Remake(*this);
}

void Joint::SetTwistLimit(float degrees)
{
    _twistLimit = degrees;
    Remake(*this);
}

void Joint::OnEnable()
{
    PhysicsInternals::WorldOf(*this).Register(*this);
}

void Joint::OnDisable()
{
    if (PhysicsInternals::World* world = PhysicsInternals::ExistingWorldOf(*this))
    {
        world->Unregister(*this);
    }
}

void Joint::OnDestroy()
{
    OnDisable();
}

} // namespace hh
