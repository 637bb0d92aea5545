/*
 * Mirrors a scene's colliders, rigid bodies and joints into a Bullet world, steps that world and
 * answers casts and overlaps from it. Registering a component only edits lists and sets
 * `structureDirty`; its Bullet object is made later, when `Prepare` runs `RefreshStructure` and
 * then `SyncPoses`. Unregistering, by contrast, takes the Bullet object out at once. A step goes
 * from `Prepare` through the simulation and the write-back of dynamic poses to their nodes, and
 * ends with the trigger notices. The proxies held by the components carry the state between these
 * stages: whether an object is in the world, whether it must be rebuilt, and the node pose it last
 * took.
 */
#include "Engine/Physics/PhysicsWorld.h"

#include "Engine/Physics/BulletConvert.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/ContinuousCollision.h"
#include "Engine/Physics/ITriggerListener.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/ShapeBuilder.h"
#include "Engine/Physics/WorldImpl.h"
#include "Engine/Scene/Scene.h"

#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>
#include <algorithm>
#include <limits>

namespace hh
{
namespace
{

/// Longest distance a query travels; "infinite" casts stop here.
constexpr float MaxQueryDistance = 100000.0f;

// Brings a caller's cast length into the range 0 to `MaxQueryDistance`: infinity becomes 100000,
// 25 stays 25 and -3 becomes 0.
float Travel(float maxDistance)
{
    // Written so that NaN also ends up as 0.
    return maxDistance > 0.0f ? std::min(maxDistance, MaxQueryDistance) : 0.0f;
}

CastHit ToCastHit(const RawHit& raw)
{
    return CastHit{FromBt(raw.point), FromBt(raw.normal), raw.distance, Ref<Collider>(raw.collider)};
}

QueryFilter Filter(PhysicsLayerMask mask, QueryTriggers triggers)
{
    QueryFilter filter;
    filter.mask = mask;
    filter.includeTriggers = triggers == QueryTriggers::Collide;
    return filter;
}

/// Box, sphere and capsule colliders that are solid become part of a rigid body on their object; meshes,
/// triggers and the character controller always follow their node.
bool JoinsBody(Collider& collider)
{
    // The test lists the kinds that stay out, so a new `Collider` subclass joins a body unless it
    // is added here.
    if (collider.IsTrigger() || dynamic_cast<CharacterController*>(&collider) != nullptr ||
        dynamic_cast<MeshCollider*>(&collider) != nullptr)
    {
        return false;
    }
    return true;
}

// Removes every occurrence and keeps the order of the rest, which the sorted trigger list relies
// on. A value that is not in the list changes nothing.
template <class T> void EraseValue(std::vector<T*>& items, T* item)
{
    items.erase(std::remove(items.begin(), items.end(), item), items.end());
}

template <class Visit> void ForEachListener(GameObject& object, const Visit& visit)
{
    // Copy first: a listener may add or remove components.
    std::vector<Component*> components;
    components.reserve(object.Components().size());
    for (const auto& component : object.Components())
    {
        components.push_back(component.get());
    }
    const Ref<GameObject> alive(&object);
    for (Component* component : components)
    {
        // The listener told last may have destroyed the object, and the copied component pointers
        // must not be read after that.
        if (!alive)
        {
            return;
        }
        auto* listener = dynamic_cast<ITriggerListener*>(component);
        // Tested at the moment of the visit, so a listener switched off by an earlier one in the
        // same round is not told.
        if (listener != nullptr && component->IsActiveAndEnabled())
        {
            visit(*listener);
        }
    }
}

/// Calls visit(ColliderProxy&) for every collider component of the object.
template <class Visit> void ForEachColliderOf(const GameObject& object, const Visit& visit)
{
    // Most objects under a moved node (a character's bones) carry none, and a character's root carries one
    // among dozens of components; the object remembers which they are, where casting each of its components
    // would compare type names every time.
    if (object.GetComponent<Collider>() == nullptr)
    {
        return;
    }
    for (Collider* collider : object.GetComponents<Collider>())
    {
        visit(PhysicsInternals::Proxy(*collider));
    }
}

// Orders colliders by registration. Compacting the collider list renumbers the places but keeps
// their relative order, so a list sorted by this stays sorted.
bool RegisteredBefore(Collider* a, Collider* b)
{
    return PhysicsInternals::Proxy(*a).worldIndex < PhysicsInternals::Proxy(*b).worldIndex;
}

/// A fixed scramble of a collider's place in the world's list (the finaliser of splitmix64).
uint64_t Scrambled(size_t worldIndex)
{
    // Each step here can be undone (adding a constant, a shift-and-xor, multiplying by an odd
    // number), so two different places give two different values and the sort in
    // `RefreshStructure` has no ties.
    uint64_t value = static_cast<uint64_t>(worldIndex) + 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

/// Bullet's broadphase tree takes its objects one at a time and never rebalances much; fed in a level
/// file's order (a grid row by row, say) it grows deep, and adding 100,000 boxes, then settling them into its
/// static tree a few steps later, took seconds each. In a scrambled order the tree stays shallow. The order
/// is a function of the registration order only, so every run adds them alike.
bool AddedBefore(Collider* a, Collider* b)
{
    return Scrambled(PhysicsInternals::Proxy(*a).worldIndex) <
           Scrambled(PhysicsInternals::Proxy(*b).worldIndex);
}

} // namespace

// ---- Impl -----------------------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(Scene& inScene) : scene(inScene)
{
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Node-driven colliders update their own bounds when they move; recomputing every static bound per step
    // would cost the most in large levels.
    world.setForceUpdateAllAabbs(false);
}

// The components still hold their proxies here, so each proxy is returned to its unregistered
// state. Constraints go first because they point at the bodies, and everything leaves the Bullet
// world while that world still exists.
PhysicsWorld::Impl::~Impl()
{
    for (Joint* joint : joints)
    {
        JointProxy& proxy = PhysicsInternals::Proxy(*joint);
        if (proxy.constraint)
        {
            world.removeConstraint(proxy.constraint.get());
            proxy.constraint.reset();
        }
        proxy.registered = false;
    }
    for (RigidBody* body : bodies)
    {
        DetachBody(PhysicsInternals::Proxy(*body));
        PhysicsInternals::Proxy(*body).registered = false;
    }
    for (Collider* collider : colliders)
    {
        // `Unregister` leaves empty places in this list, so whoever walks it must expect nullptr.
        if (collider == nullptr)
        {
            continue;
        }
        ColliderProxy& proxy = PhysicsInternals::Proxy(*collider);
        RemoveOwnObject(proxy);
        proxy.body = nullptr;
        proxy.registered = false;
    }
}

// Gives the collider the last place in the list and queues it; its Bullet object is made at the
// next `Prepare`. A second call while it is registered does nothing.
void PhysicsWorld::Impl::Register(Collider& collider)
{
    ColliderProxy& proxy = PhysicsInternals::Proxy(collider);
    if (proxy.registered)
    {
        return;
    }
    proxy.registered = true;
    proxy.worldIndex = colliders.size();
    colliders.push_back(&collider);
    QueueRefresh(collider);
}

// Puts a collider on the pending list at most once between two refreshes. Its place is remembered
// so that `Unregister` can blank the entry without searching for it.
void PhysicsWorld::Impl::QueueRefresh(Collider& collider)
{
    structureDirty = true;
    ColliderProxy& proxy = PhysicsInternals::Proxy(collider);
    if (proxy.pendingRefresh)
    {
        return;
    }
    proxy.pendingRefresh = true;
    proxy.pendingIndex = pendingColliders.size();
    pendingColliders.push_back(&collider);
}

void PhysicsWorld::Impl::QueueCollidersOf(const RigidBody& body)
{
    // A collider joins the body on its own object, or leaves it for an object of its own.
    ForEachColliderOf(body.GetGameObject(),
                      [this](ColliderProxy& proxy)
                      {
                          // An unregistered collider is passed over: its own `Register` queues it
                          // when it comes in.
                          if (proxy.registered)
                          {
                              QueueRefresh(*proxy.owner);
                          }
                      });
}

void PhysicsWorld::Impl::Unregister(Collider& collider)
{
    ColliderProxy& proxy = PhysicsInternals::Proxy(collider);
    if (!proxy.registered)
    {
        return;
    }
    RemoveOwnObject(proxy);
    // The body's compound shape still points at this collider's shape, so the body has to leave
    // the world now. The next refresh builds its compound again without this child.
    if (proxy.body != nullptr)
    {
        DetachBody(PhysicsInternals::Proxy(*proxy.body));
        proxy.body = nullptr;
    }
    proxy.registered = false;
    if (proxy.pendingRefresh)
    {
        // Blanked, not erased: erasing would shift the later entries and make their `pendingIndex`
        // wrong. `RefreshStructure` drops the empty entries.
        pendingColliders[proxy.pendingIndex] = nullptr;
        proxy.pendingRefresh = false;
    }
    // The place stays as a hole so that the `worldIndex` of each other collider still holds.
    colliders[proxy.worldIndex] = nullptr;
    ++colliderHoles;
    CompactCollidersIfSparse();
    structureDirty = true;
}

void PhysicsWorld::Impl::CompactCollidersIfSparse()
{
    // Compacts only when more than half of the places are holes. With 10 places, 5 holes are left
    // alone (10 <= 10); the sixth triggers the pass (12 > 10), which leaves 4 colliders. The cost
    // of renumbering is thus spread over many removals.
    if (colliderHoles * 2 <= colliders.size())
    {
        return;
    }
    EraseValue(colliders, static_cast<Collider*>(nullptr));
    colliderHoles = 0;
    for (size_t index = 0; index < colliders.size(); ++index)
    {
        PhysicsInternals::Proxy(*colliders[index]).worldIndex = index;
    }
}

// Queues the object's colliders as well, because those that stood in the world as static objects
// must now become child shapes of this body.
void PhysicsWorld::Impl::Register(RigidBody& body)
{
    BodyProxy& proxy = PhysicsInternals::Proxy(body);
    if (proxy.registered)
    {
        return;
    }
    proxy.registered = true;
    proxy.dirty = true;
    bodies.push_back(&body);
    structureDirty = true;
    QueueCollidersOf(body);
}

void PhysicsWorld::Impl::Unregister(RigidBody& body)
{
    BodyProxy& proxy = PhysicsInternals::Proxy(body);
    if (!proxy.registered)
    {
        return;
    }
    // Detached before the children are let go, so that no body in the world keeps a compound whose
    // colliders are about to get objects of their own.
    DetachBody(proxy);
    for (Collider* child : proxy.children)
    {
        PhysicsInternals::Proxy(*child).body = nullptr;
    }
    proxy.children.clear();
    proxy.registered = false;
    EraseValue(bodies, &body);
    structureDirty = true;
    // With the body no longer registered, `RefreshCollider` finds nothing to join and gives each
    // of these colliders a static object of its own.
    QueueCollidersOf(body);
}

// Makes no constraint yet. `RefreshJoint` does so once both bodies are in the world, which may be
// several refreshes later.
void PhysicsWorld::Impl::Register(Joint& joint)
{
    JointProxy& proxy = PhysicsInternals::Proxy(joint);
    if (proxy.registered)
    {
        return;
    }
    proxy.registered = true;
    joints.push_back(&joint);
    structureDirty = true;
}

// The constraint goes at once and no body or collider depends on it, so no structure refresh is
// asked for.
void PhysicsWorld::Impl::Unregister(Joint& joint)
{
    JointProxy& proxy = PhysicsInternals::Proxy(joint);
    if (!proxy.registered)
    {
        return;
    }
    if (proxy.constraint)
    {
        world.removeConstraint(proxy.constraint.get());
        proxy.constraint.reset();
    }
    proxy.registered = false;
    EraseValue(joints, &joint);
}

// Brings the Bullet world level with the scene. It costs little when nothing changed: the refresh
// is skipped, and `SyncPoses` returns as soon as it sees that no node has moved.
void PhysicsWorld::Impl::Prepare()
{
    if (structureDirty)
    {
        RefreshStructure();
    }
    SyncPoses();
}

// The order of the three loops matters. Refreshing the colliders decides which body each belongs
// to, refreshing the bodies gathers those colliders and puts the bodies into the world, and a
// joint needs both of its bodies there.
void PhysicsWorld::Impl::RefreshStructure()
{
    // Cleared before the work, because `DetachBody` may set it again below. The further pass this
    // causes at the next `Prepare` leaves settled bodies and joints as they are.
    structureDirty = false;
    refreshing.clear();
    refreshing.swap(pendingColliders);
    // Entries blanked by `Unregister` must go before the sort, whose comparison dereferences each
    // pointer.
    std::erase(refreshing, nullptr);
    std::sort(refreshing.begin(), refreshing.end(), AddedBefore);
    for (Collider* collider : refreshing)
    {
        PhysicsInternals::Proxy(*collider).pendingRefresh = false;
        RefreshCollider(*collider);
    }
    for (RigidBody* body : bodies)
    {
        RefreshBody(*body);
    }
    for (Joint* joint : joints)
    {
        RefreshJoint(*joint);
    }
}

// Takes the collider's own object out of the world but keeps the object itself, so that
// `RefreshCollider` can use it again. Does nothing if the object is not in the world.
void PhysicsWorld::Impl::RemoveOwnObject(ColliderProxy& proxy)
{
    if (proxy.inWorld)
    {
        world.removeCollisionObject(proxy.object.get());
        proxy.inWorld = false;
        // Run for solid colliders too, where it finds nothing, so the trigger list is right
        // whatever the collider's trigger flag says by now.
        EraseValue(triggers, proxy.owner);
    }
}

// Takes a body out of the simulation but keeps its `btRigidBody` for reuse. It is marked dirty
// even if it was already out, so the next `RefreshBody` builds it anew.
void PhysicsWorld::Impl::DetachBody(BodyProxy& proxy)
{
    proxy.dirty = true;
    if (!proxy.inWorld)
    {
        return;
    }
    // A constraint may not outlast the presence of either of its bodies in the world.
    // `RefreshJoint` makes it again once both are back.
    for (Joint* joint : joints)
    {
        JointProxy& jointProxy = PhysicsInternals::Proxy(*joint);
        if (jointProxy.constraint &&
            (jointProxy.bodyA == proxy.body.get() || jointProxy.bodyB == proxy.body.get()))
        {
            world.removeConstraint(jointProxy.constraint.get());
            jointProxy.constraint.reset();
        }
    }
    RigidBody& owner = *proxy.owner;
    // `PlaceBody` gives this velocity back, so a moving body whose shape is rebuilt carries on
    // instead of stopping. A kinematic body is placed with zero velocity and has none to keep.
    if (!owner.IsKinematic())
    {
        PhysicsInternals::SaveVelocity(owner, FromBt(proxy.body->getLinearVelocity()),
                                       FromBt(proxy.body->getAngularVelocity()));
    }
    world.removeRigidBody(proxy.body.get());
    proxy.inWorld = false;
    structureDirty = true;
}

void PhysicsWorld::Impl::RefreshCollider(Collider& collider)
{
    ColliderProxy& proxy = PhysicsInternals::Proxy(collider);
    if (proxy.shapeDirty)
    {
        // Bullet objects point at their shape without owning it, so whichever object uses the old
        // shape leaves the world before a new one is built.
        RemoveOwnObject(proxy);
        if (proxy.body != nullptr)
        {
            DetachBody(PhysicsInternals::Proxy(*proxy.body));
        }
        ShapeBuilder::Build(proxy);
    }
    // The body this collider should belong to now. It stays nullptr without a shape, for kinds
    // that follow their node, and while the object has no registered rigid body.
    RigidBody* desired = nullptr;
    if (proxy.shape && JoinsBody(collider))
    {
        RigidBody* body = collider.GetComponent<RigidBody>();
        if (body != nullptr && PhysicsInternals::Proxy(*body).registered)
        {
            desired = body;
        }
    }
    // When the membership changes, both sides need rebuilding: the old body is detached, which
    // marks it dirty, and the new one is marked directly.
    if (desired != proxy.body)
    {
        if (proxy.body != nullptr)
        {
            DetachBody(PhysicsInternals::Proxy(*proxy.body));
        }
        proxy.body = desired;
        if (desired != nullptr)
        {
            // Without this the collider would be in the world twice, once on its own and once
            // inside the body's compound.
            RemoveOwnObject(proxy);
            PhysicsInternals::Proxy(*desired).dirty = true;
        }
    }
    // Nothing is left to do for a collider that is part of a body, has no shape, or is still in
    // the world because its shape did not change.
    if (desired != nullptr || !proxy.shape || proxy.inWorld)
    {
        return;
    }
    if (!proxy.object)
    {
        proxy.object = std::make_unique<btCollisionObject>();
        // The user index says what the user pointer leads to, a `ColliderProxy` here and a
        // `BodyProxy` for bodies. Code that reads the pointer back must look at the index before
        // casting.
        proxy.object->setUserIndex(static_cast<int>(ProxyKind::Collider));
        proxy.object->setUserPointer(&proxy);
    }
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (collider.IsTrigger())
    {
        // Bullet still finds contacts with such an object but lets them push nothing.
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    proxy.object->setCollisionFlags(flags);
    proxy.object->setCollisionShape(proxy.shape.get());
    const SceneNode& node = collider.Node();
    // Recording the pose taken here lets `SyncMirror` pass over the collider until its node really
    // moves.
    proxy.syncedPosition = node.Position();
    proxy.syncedRotation = node.Rotation();
    proxy.worldTransform = ToBt(proxy.syncedPosition, proxy.syncedRotation) * proxy.localOffset;
    proxy.object->setWorldTransform(proxy.worldTransform);
    // The mask holds every group except the static one, so two static colliders never form a pair
    // and resting level geometry costs no pair work.
    world.addCollisionObject(proxy.object.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    // A resting object is one whose bounds Bullet leaves alone each step (see the world's setup), as Bullet
    // does with its own static bodies: it still meets every awake body, and the pose sync moves its bounds
    // when its node moves. Adding leaves the bounds without the contact margin that every later update adds,
    // and queries grazing a face would miss the collider, so they are brought to that form once here.
    proxy.object->setActivationState(ISLAND_SLEEPING);
    world.updateSingleAabb(proxy.object.get());
    proxy.inWorld = true;
    if (collider.IsTrigger())
    {
        AddTrigger(collider);
    }
}

// Inserts at the place given by registration order. The refresh adds colliders in scrambled order,
// so appending would let that scramble decide the order in which trigger notices go out.
void PhysicsWorld::Impl::AddTrigger(Collider& trigger)
{
    triggers.insert(std::upper_bound(triggers.begin(), triggers.end(), &trigger, RegisteredBefore), &trigger);
}

namespace
{

/// A body's angular velocity loses this share per second: without it a ragdoll limb or a block on its edge
/// would spin on for ever, since the shapes' zero margins leave little rolling friction to slow them.
constexpr float AngularDamping = 0.05f;

} // namespace

std::vector<Collider*> PhysicsWorld::Impl::ChildrenOf(const RigidBody& body) const
{
    std::vector<Collider*> children;
    ForEachColliderOf(body.GetGameObject(),
                      [&](const ColliderProxy& proxy)
                      {
                          // Only colliders that `RefreshCollider` has assigned to this body count;
                          // triggers and meshes on the same object never are.
                          if (proxy.body == &body)
                          {
                              children.push_back(proxy.owner);
                          }
                      });
    // A fixed order lets `RefreshBody` compare this list with the stored one directly, and makes
    // the compound's child order independent of the order of the components.
    std::sort(children.begin(), children.end(),
              [](const Collider* a, const Collider* b) { return a->StableId() < b->StableId(); });
    return children;
}

void PhysicsWorld::Impl::RefreshBody(RigidBody& body)
{
    BodyProxy& proxy = PhysicsInternals::Proxy(body);
    std::vector<Collider*> children = ChildrenOf(body);
    // A settled body is left alone. Rebuilding it would drop and remake its joints, and a refresh
    // visits every body even if only one collider changed.
    if (!proxy.dirty && proxy.inWorld && children == proxy.children)
    {
        return;
    }
    DetachBody(proxy);
    proxy.children = std::move(children);
    // A body without colliders is not simulated. Once a collider joins it, `RefreshCollider` marks
    // it dirty and it is built then.
    if (proxy.children.empty())
    {
        proxy.dirty = false;
        return;
    }
    BuildBodyShape(proxy, body);
    const btTransform pose = PlaceBody(proxy, body);
    SetMotionLimits(proxy, body);
    // Mass, flags and pose must be set by now: Bullet reads them while adding, to choose the
    // collision group (static or dynamic) and to compute the first bounds.
    world.addRigidBody(proxy.body.get());
    if (!body.UseGravity())
    {
        // Adding a body gives it the world's gravity; only after that can it be taken away again.
        proxy.body->setGravity(btVector3(0, 0, 0));
    }
    // `SyncMirror` handles only colliders with an object of their own, so the world pose of a
    // body's children is kept by the code that moves the body.
    for (Collider* child : proxy.children)
    {
        ColliderProxy& childProxy = PhysicsInternals::Proxy(*child);
        childProxy.worldTransform = pose * childProxy.localOffset;
    }
    proxy.inWorld = true;
    proxy.dirty = false;
}

void PhysicsWorld::Impl::BuildBodyShape(BodyProxy& proxy, const RigidBody& body)
{
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(proxy.children.size()));
    for (Collider* child : proxy.children)
    {
        ColliderProxy& childProxy = PhysicsInternals::Proxy(*child);
        compound->addChildShape(childProxy.localOffset, childProxy.shape.get());
    }
    const bool kinematic = body.IsKinematic();
    // Bullet takes a mass of zero as immovable, which a kinematic body needs: it pushes others and
    // is not pushed back.
    const float mass = kinematic ? 0.0f : body.Mass();
    btVector3 inertia(0, 0, 0);
    if (!kinematic)
    {
        compound->calculateLocalInertia(mass, inertia);
    }
    if (!proxy.body)
    {
        // Made once and then reused for each rebuild, with the settings below applied afresh every
        // time.
        proxy.body = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, compound.get(), inertia));
        proxy.body->setUserIndex(static_cast<int>(ProxyKind::Body));
        proxy.body->setUserPointer(&proxy);
    }
    // The body is given the new compound before the next line frees the old one, so it never
    // points at a deleted shape.
    proxy.body->setCollisionShape(compound.get());
    proxy.compound = std::move(compound);
    proxy.body->setMassProps(mass, inertia);
    proxy.body->updateInertiaTensor();
    // Read after `setMassProps`, which itself sets or clears the static flag according to the
    // mass. Flags read earlier would undo that when written back.
    int flags = proxy.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kinematic)
    {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    proxy.body->setCollisionFlags(flags);
    // With this flag Bullet neither gives the body the world's gravity when it is added nor passes
    // on later changes to it.
    proxy.body->setFlags(body.UseGravity() ? 0 : BT_DISABLE_WORLD_GRAVITY);
}

btTransform PhysicsWorld::Impl::PlaceBody(BodyProxy& proxy, const RigidBody& body)
{
    const SceneNode& node = body.Node();
    proxy.syncedPosition = node.Position();
    proxy.syncedRotation = node.Rotation();
    const btTransform pose = ToBt(proxy.syncedPosition, proxy.syncedRotation);
    proxy.body->setWorldTransform(pose);
    // Both poses must agree. Bullet derives a kinematic body's velocity from the gap between them,
    // so an old interpolation pose would look like a sudden fast move.
    proxy.body->setInterpolationWorldTransform(pose);
    const bool kinematic = body.IsKinematic();
    // A dynamic body starts with the velocity its component reports, which includes what
    // `DetachBody` saved when the body was last taken out.
    proxy.body->setLinearVelocity(kinematic ? btVector3(0, 0, 0) : ToBt(body.Velocity()));
    proxy.body->setAngularVelocity(kinematic ? btVector3(0, 0, 0) : ToBt(body.AngularVelocity()));
    return pose;
}

void PhysicsWorld::Impl::SetMotionLimits(BodyProxy& proxy, const RigidBody& body)
{
    // A factor of 0 cancels every torque and turning impulse, so contacts can push the body but
    // not tip it.
    proxy.body->setAngularFactor(body.IsRotationFrozen() ? 0.0f : 1.0f);
    // Bullet applies damping as a share lost per second and clamps it to 0-1. With the angular
    // value of 0.05, a spin of 10 rad/s is down to 9.5 after one second.
    proxy.body->setDamping(body.Drag(), AngularDamping);
    // Bodies never sleep: kinematic ones are moved by their nodes and dynamic ones by gameplay (a pushed
    // block, a ragdoll), and Bullet does not wake a sleeping body when a node or velocity is set from
    // outside.
    proxy.body->setActivationState(DISABLE_DEACTIVATION);
    ContinuousCollision::Prepare(proxy);
}

void PhysicsWorld::Impl::RefreshJoint(Joint& joint)
{
    JointProxy& proxy = PhysicsInternals::Proxy(joint);
    RigidBody* own = joint.GetComponent<RigidBody>();
    RigidBody* other = joint.ConnectedBody();
    const bool ready = own != nullptr && other != nullptr && own != other &&
                       PhysicsInternals::Proxy(*own).inWorld && PhysicsInternals::Proxy(*other).inWorld;
    btRigidBody* a = ready ? PhysicsInternals::Proxy(*own).body.get() : nullptr;
    btRigidBody* b = ready ? PhysicsInternals::Proxy(*other).body.get() : nullptr;
    // If either body has changed or left the world, the stored pointers differ from these (both
    // are nullptr when the joint is not ready), and the constraint is dropped.
    if (proxy.constraint && (proxy.bodyA != a || proxy.bodyB != b))
    {
        world.removeConstraint(proxy.constraint.get());
        proxy.constraint.reset();
    }
    if (!ready || proxy.constraint)
    {
        return;
    }
    // The cone-twist constraint twists about its frame's X axis: turn X onto the joint's axis.
    const btVector3 axis =
        ToBt(joint.Axis().Normalized().SqrLength() > 0.0f ? joint.Axis().Normalized() : Vec3::Up());
    btTransform frameA(shortestArcQuat(btVector3(1, 0, 0), axis), ToBt(joint.Anchor()));
    // An axis pointing almost straight along -X (within about 0.8 degrees) leaves the shortest
    // turn from X undefined, since many half turns fit. A half turn about Y is chosen, which takes
    // X to -X.
    if (axis.dot(btVector3(1, 0, 0)) < -0.9999f)
    {
        frameA.setRotation(btQuaternion(btVector3(0, 1, 0), SIMD_PI));
    }
    // The same joint frame seen from the other body, so the present pose becomes the rest pose and
    // the limits count from it. With unrotated bodies, a at (0, 2, 0), b at (0, 1, 0) and a zero
    // anchor, frame B has its origin at (0, 1, 0).
    const btTransform frameB = b->getWorldTransform().inverse() * a->getWorldTransform() * frameA;
    auto constraint = std::make_unique<btConeTwistConstraint>(*a, *b, frameA, frameB);
    const float swing = joint.SwingLimit() * SIMD_RADS_PER_DEG;
    // Equal spans for both swing directions make a round cone. The default swing of 45 degrees
    // arrives as about 0.785 radians, the default twist of 30 as about 0.524.
    constraint->setLimit(swing, swing, joint.TwistLimit() * SIMD_RADS_PER_DEG);
    // The second argument turns off collision between the two linked bodies, whose shapes may
    // overlap at the joint.
    world.addConstraint(constraint.get(), true);
    // The Bullet world keeps only a plain pointer, so the proxy owns the constraint and must
    // remove it from the world before letting it go.
    proxy.constraint = std::move(constraint);
    proxy.bodyA = a;
    proxy.bodyB = b;
}

void PhysicsWorld::Impl::SyncPoses()
{
    // A collider that entered the world took its node's pose then; from there on only moved nodes matter.
    scene.PoseChangesSinceSync().TakeAll(movedNodes);
    // A body's pose changes only through its node (or Bullet, whose poses are written back to the nodes).
    if (movedNodes.empty())
    {
        return;
    }
    // Moves the colliders that have objects of their own; those inside a body are moved by the
    // loop over the bodies below.
    for (const SceneNode* node : movedNodes)
    {
        SyncMirrorsBelow(*node);
    }
    for (RigidBody* body : bodies)
    {
        BodyProxy& proxy = PhysicsInternals::Proxy(*body);
        if (!proxy.inWorld)
        {
            continue;
        }
        const SceneNode& node = body->Node();
        const Vec3 position = node.Position();
        const Quat rotation = node.Rotation();
        // An exact comparison works because the stored pose was itself read from the node, here,
        // in `PlaceBody` or in `WriteBackBodies`.
        if (position == proxy.syncedPosition && rotation == proxy.syncedRotation)
        {
            continue;
        }
        // A kinematic body follows its node; a dynamic one whose node was moved by code is teleported.
        proxy.syncedPosition = position;
        proxy.syncedRotation = rotation;
        const btTransform pose = ToBt(position, rotation);
        proxy.body->setWorldTransform(pose);
        // For a kinematic body the interpolation pose stays behind, and Bullet turns the gap into
        // a velocity: a move of 0.1 m in a step of 0.02 s counts as 5 m/s, which contacts then
        // feel. A teleported dynamic body must gain no speed from the jump, so both of its poses
        // move together.
        if (!body->IsKinematic())
        {
            proxy.body->setInterpolationWorldTransform(pose);
        }
        // Refreshes the bounds now, so the broadphase has the body at its new place before the
        // next simulation step.
        world.updateSingleAabb(proxy.body.get());
        for (Collider* child : proxy.children)
        {
            ColliderProxy& childProxy = PhysicsInternals::Proxy(*child);
            childProxy.worldTransform = pose * childProxy.localOffset;
        }
    }
}

void PhysicsWorld::Impl::SyncMirrorsBelow(const SceneNode& node)
{
    // A moved node carries its whole subtree: a collider on a child moved with it.
    ForEachColliderOf(node.Owner(),
                      [&](ColliderProxy& proxy)
                      {
                          // Colliders inside a body's compound have no object in the world and are
                          // passed over here.
                          if (proxy.inWorld)
                          {
                              SyncMirror(node, proxy);
                          }
                      });
    for (const SceneNode* child : node.Children())
    {
        SyncMirrorsBelow(*child);
    }
}

void PhysicsWorld::Impl::SyncMirror(const SceneNode& node, ColliderProxy& proxy)
{
    // Most colliders of a level stand on root nodes, whose local pose is their world pose.
    const bool root = node.Parent() == nullptr;
    const Vec3 position = root ? node.LocalPosition() : node.Position();
    const Quat rotation = root ? node.LocalRotation() : node.Rotation();
    // A node can be reached twice, as a moved node itself and below a moved parent. The second
    // visit ends here.
    if (position == proxy.syncedPosition && rotation == proxy.syncedRotation)
    {
        return;
    }
    proxy.syncedPosition = position;
    proxy.syncedRotation = rotation;
    proxy.worldTransform = ToBt(position, rotation) * proxy.localOffset;
    proxy.object->setWorldTransform(proxy.worldTransform);
    world.updateSingleAabb(proxy.object.get());
}

void PhysicsWorld::Impl::Step(float fixedDeltaTime)
{
    Prepare();
    if (fixedDeltaTime > 0.0f)
    {
        // Taken after `Prepare`, so moves made through nodes count as part of the starting pose
        // and not as motion of this step.
        ContinuousCollision::RememberStarts(bodies);
        // With zero substeps Bullet takes exactly one step of the given length, without collecting
        // leftover time of its own.
        world.stepSimulation(fixedDeltaTime, 0);
        ContinuousCollision::StopPassingThrough(world, bodies);
    }
    // This and the trigger update also run when the time step is zero, so overlaps caused by moved
    // nodes are still noticed.
    WriteBackBodies();
    UpdateTriggers();
}

// Copies simulated poses to the nodes. Kinematic bodies are left out because there the node leads
// and the body follows.
void PhysicsWorld::Impl::WriteBackBodies()
{
    bool wroteBack = false;
    for (RigidBody* body : bodies)
    {
        BodyProxy& proxy = PhysicsInternals::Proxy(*body);
        if (!proxy.inWorld || body->IsKinematic())
        {
            continue;
        }
        wroteBack = true;
        const btTransform& pose = proxy.body->getWorldTransform();
        SceneNode& node = body->Node();
        node.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        // Read back from the node instead of kept from Bullet: a pose stored relative to a parent
        // may return slightly rounded, and `SyncPoses` would take the difference for a move made
        // by code and teleport the body.
        proxy.syncedPosition = node.Position();
        proxy.syncedRotation = node.Rotation();
        for (Collider* child : proxy.children)
        {
            ColliderProxy& childProxy = PhysicsInternals::Proxy(*child);
            childProxy.worldTransform = pose * childProxy.localOffset;
        }
    }
    // Colliders on the children of dynamic bodies (a trigger carried by a block) moved with them.
    if (wroteBack)
    {
        SyncPoses();
    }
}

// Compares this step's overlaps with those of the last one and queues exits before entries. If a
// trigger touched A and B before and touches B and C now, A gets an exit, C an entry and B
// nothing. A collider taken out of the world simply produces no pair, which is how switching it
// off becomes an exit.
void PhysicsWorld::Impl::UpdateTriggers()
{
    currentPairs.clear();
    for (Collider* collider : triggers)
    {
        ColliderProxy& proxy = PhysicsInternals::Proxy(*collider);
        QueryEngine::TriggerContacts(*this, proxy, overlapping);
        for (Collider* other : overlapping)
        {
            currentPairs.push_back(
                {Ref<Collider>(collider), Ref<Collider>(other), collider->StableId(), other->StableId()});
        }
    }
    triggerEvents.clear();
    for (const TriggerPair& pair : triggerPairs)
    {
        if (std::find(currentPairs.begin(), currentPairs.end(), pair) == currentPairs.end())
        {
            triggerEvents.push_back({pair, false});
        }
    }
    for (const TriggerPair& pair : currentPairs)
    {
        if (std::find(triggerPairs.begin(), triggerPairs.end(), pair) == triggerPairs.end())
        {
            triggerEvents.push_back({pair, true});
        }
    }
    // Stored before any listener runs, so the remembered overlaps are already those of this step
    // whatever the listeners do. The old list becomes the buffer for the next step.
    triggerPairs.swap(currentPairs);
    if (triggerEvents.empty())
    {
        return;
    }
    // Listeners may change the world (and so these buffers) while they are told.
    const std::vector<TriggerEvent> events = triggerEvents;
    for (const TriggerEvent& event : events)
    {
        DeliverTrigger(event);
    }
}

void PhysicsWorld::Impl::DeliverTrigger(const TriggerEvent& event)
{
    const Ref<Collider>& trigger = event.pair.trigger;
    const Ref<Collider>& other = event.pair.other;
    // A collider destroyed since the overlap began cannot be handed to a listener, so in that case
    // neither side is told.
    if (!trigger || !other)
    {
        return;
    }
    // The trigger's own object hears first, then the other one.
    ForEachListener(trigger->GetGameObject(),
                    [&](ITriggerListener& listener)
                    {
                        // Tested again before each call, because the previous listener may have
                        // destroyed either collider.
                        if (trigger && other)
                        {
                            event.enter ? listener.OnTriggerEnter(*other) : listener.OnTriggerExit(*other);
                        }
                    });
    if (!trigger || !other)
    {
        return;
    }
    ForEachListener(other->GetGameObject(),
                    [&](ITriggerListener& listener)
                    {
                        if (trigger && other)
                        {
                            event.enter ? listener.OnTriggerEnter(*trigger)
                                        : listener.OnTriggerExit(*trigger);
                        }
                    });
}

// ---- PhysicsInternals -----------------------------------------------------------------------------------

PhysicsWorld::Impl& PhysicsInternals::WorldOf(Component& component)
{
    // Creates the scene's physics world if there is none yet, as needed when a component is being
    // enabled.
    return *PhysicsWorld::Of(component.GetScene())._impl;
}

PhysicsWorld::Impl* PhysicsInternals::ExistingWorldOf(const Component& component)
{
    // Never creates a world, so a component being disabled or destroyed does not bring one into
    // being just to leave it. Callers must expect nullptr.
    PhysicsWorld* world = component.GetScene().FindSystem<PhysicsWorld>();
    return world != nullptr ? world->_impl.get() : nullptr;
}

// ---- PhysicsWorld ---------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : _impl(std::make_unique<Impl>(scene)) {}

// Defined here, where `Impl` is a complete type, because destroying the `unique_ptr` needs its
// full definition.
PhysicsWorld::~PhysicsWorld() = default;

// The first caller for a scene creates the world as one of the scene's systems; later callers get
// the same one.
PhysicsWorld& PhysicsWorld::Of(Scene& scene)
{
    if (PhysicsWorld* world = scene.FindSystem<PhysicsWorld>())
    {
        return *world;
    }
    return scene.AddSystem<PhysicsWorld>(scene);
}

Scene& PhysicsWorld::GetScene() const
{
    return _impl->scene;
}

Vec3 PhysicsWorld::Gravity() const
{
    return FromBt(_impl->world.getGravity());
}

void PhysicsWorld::SetGravity(const Vec3& gravity)
{
    _impl->world.setGravity(ToBt(gravity));
    // Bodies copy the world's gravity when they are added; re-add them so that they all feel the new one.
    for (RigidBody* body : _impl->bodies)
    {
        PhysicsInternals::Proxy(*body).dirty = true;
    }
    // The bodies are re-added at the next `Prepare`, while `Gravity` reports the new value at
    // once. Their velocities survive through `DetachBody` and `PlaceBody`.
    _impl->MarkStructureChanged();
}

// The direction may have any length, since it is normalized and the distance comes only from
// `maxDistance`. On a miss `outHit` keeps its old content.
bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, CastHit& outHit, float maxDistance,
                           PhysicsLayerMask mask, QueryTriggers triggers)
{
    // `rawHits` is one buffer shared by the casts of this world, so a cast's results must be
    // copied out before the next one begins.
    QueryEngine::Cast(*_impl, CastShape::Ray(ToBt(origin)), ToBt(direction.Normalized()), Travel(maxDistance),
                      Filter(mask, triggers), CastMode::FirstHit, _impl->rawHits);
    if (_impl->rawHits.empty())
    {
        return false;
    }
    outHit = ToCastHit(_impl->rawHits.front());
    return true;
}

int PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, std::vector<CastHit>& outHits,
                             float maxDistance, PhysicsLayerMask mask, QueryTriggers triggers)
{
    QueryEngine::Cast(*_impl, CastShape::Ray(ToBt(origin)), ToBt(direction.Normalized()), Travel(maxDistance),
                      Filter(mask, triggers), CastMode::AllHits, _impl->rawHits);
    // The caller's list is replaced, not added to, so after a miss it is empty and the answer is
    // 0.
    outHits.clear();
    for (const RawHit& raw : _impl->rawHits)
    {
        outHits.push_back(ToCastHit(raw));
    }
    return static_cast<int>(outHits.size());
}

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction, CastHit& outHit,
                              float maxDistance, PhysicsLayerMask mask, QueryTriggers triggers)
{
    QueryEngine::Cast(*_impl, CastShape::Sphere(ToBt(origin), radius), ToBt(direction.Normalized()),
                      Travel(maxDistance), Filter(mask, triggers), CastMode::FirstHit, _impl->rawHits);
    if (_impl->rawHits.empty())
    {
        return false;
    }
    outHit = ToCastHit(_impl->rawHits.front());
    return true;
}

int PhysicsWorld::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                std::vector<CastHit>& outHits, float maxDistance, PhysicsLayerMask mask,
                                QueryTriggers triggers)
{
    QueryEngine::Cast(*_impl, CastShape::Sphere(ToBt(origin), radius), ToBt(direction.Normalized()),
                      Travel(maxDistance), Filter(mask, triggers), CastMode::AllHits, _impl->rawHits);
    outHits.clear();
    for (const RawHit& raw : _impl->rawHits)
    {
        outHits.push_back(ToCastHit(raw));
    }
    return static_cast<int>(outHits.size());
}

bool PhysicsWorld::CapsuleCast(const Vec3& point1, const Vec3& point2, float radius, const Vec3& direction,
                               CastHit& outHit, float maxDistance, PhysicsLayerMask mask,
                               QueryTriggers triggers)
{
    QueryEngine::Cast(*_impl, CastShape::Capsule(ToBt(point1), ToBt(point2), radius),
                      ToBt(direction.Normalized()), Travel(maxDistance), Filter(mask, triggers),
                      CastMode::FirstHit, _impl->rawHits);
    if (_impl->rawHits.empty())
    {
        return false;
    }
    outHit = ToCastHit(_impl->rawHits.front());
    return true;
}

int PhysicsWorld::CapsuleCastAll(const Vec3& point1, const Vec3& point2, float radius, const Vec3& direction,
                                 std::vector<CastHit>& outHits, float maxDistance, PhysicsLayerMask mask,
                                 QueryTriggers triggers)
{
    QueryEngine::Cast(*_impl, CastShape::Capsule(ToBt(point1), ToBt(point2), radius),
                      ToBt(direction.Normalized()), Travel(maxDistance), Filter(mask, triggers),
                      CastMode::AllHits, _impl->rawHits);
    outHits.clear();
    for (const RawHit& raw : _impl->rawHits)
    {
        outHits.push_back(ToCastHit(raw));
    }
    return static_cast<int>(outHits.size());
}

int PhysicsWorld::OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& outColliders,
                                PhysicsLayerMask mask, QueryTriggers triggers)
{
    QueryEngine::Overlap(*_impl, CastShape::Sphere(ToBt(center), radius), Filter(mask, triggers),
                         &outColliders);
    return static_cast<int>(outColliders.size());
}

int PhysicsWorld::OverlapCapsule(const Vec3& point1, const Vec3& point2, float radius,
                                 std::vector<Collider*>& outColliders, PhysicsLayerMask mask,
                                 QueryTriggers triggers)
{
    QueryEngine::Overlap(*_impl, CastShape::Capsule(ToBt(point1), ToBt(point2), radius),
                         Filter(mask, triggers), &outColliders);
    return static_cast<int>(outColliders.size());
}

// Passes no list to `Overlap`, since only the yes or no answer is wanted.
bool PhysicsWorld::CheckSphere(const Vec3& center, float radius, PhysicsLayerMask mask,
                               QueryTriggers triggers)
{
    return QueryEngine::Overlap(*_impl, CastShape::Sphere(ToBt(center), radius), Filter(mask, triggers),
                                nullptr);
}

bool PhysicsWorld::CheckCapsule(const Vec3& point1, const Vec3& point2, float radius, PhysicsLayerMask mask,
                                QueryTriggers triggers)
{
    return QueryEngine::Overlap(*_impl, CastShape::Capsule(ToBt(point1), ToBt(point2), radius),
                                Filter(mask, triggers), nullptr);
}

// Applies waiting structure and pose changes without advancing time; no trigger notices go out
// from here.
void PhysicsWorld::SyncTransforms()
{
    _impl->Prepare();
}

void PhysicsWorld::OnPhysicsStep(Scene&, float fixedDeltaTime)
{
    _impl->Step(fixedDeltaTime);
}

} // namespace hh
