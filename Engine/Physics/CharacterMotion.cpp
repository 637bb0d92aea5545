#include "Engine/Physics/CharacterMotion.h"

#include "Engine/Core/PortableMath.h"
#include "Engine/Physics/BulletConvert.h"
#include "Engine/Physics/IControllerHitListener.h"
#include "Engine/Physics/Queries.h"
#include "Engine/Physics/WorldImpl.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace hh
{
namespace
{

/// Gap left between the skin and what the capsule stops against, so that the next sweep starts clear of it.
constexpr float ContactOffset = 0.002f;
/// A move first restores the gap to anything nearer than this. Bullet's sweeps report a contact closer than
/// a millimetre at once, at distance 0, whichever way the capsule moves along it; a capsule left that close
/// (by a glancing stop, a platform, a teleport) would stall against the surface it stands on or slides along.
constexpr float RestoreGap = 0.001f;
constexpr int SlideIterations = 4;
constexpr int RecoveryIterations = 4;
/// A contact whose direction is this close to the face normal there (about 2.5 degrees) lies on the face
/// rather than on an edge or corner of it.
constexpr float OnFaceCosine = 0.999f;
/// Two pushes out of the capsule whose directions meet at more than about 120 degrees squeeze it.
constexpr float SqueezedCosine = -0.5f;
/// How far (metres) and in how many directions a squeezed capsule looks for room beside it.
constexpr float MaxSidewaysExit = 2.5f;
constexpr float Diagonal = 0.70710678f;
constexpr std::pair<float, float> SidewaysDirections[] = {
    {0.0f, 1.0f},  {Diagonal, Diagonal},   {1.0f, 0.0f},  {Diagonal, -Diagonal},
    {0.0f, -1.0f}, {-Diagonal, -Diagonal}, {-1.0f, 0.0f}, {-Diagonal, Diagonal}};
/// Normals this far below horizontal belong to a ceiling.
constexpr float CeilingNormalY = -0.1f;

enum class Pass
{
    Side,
    Up,
    Down,
    /// The way down onto a step being climbed.
    StepDown
};

struct Touch
{
    Collider* collider = nullptr;
    btVector3 point;
    btVector3 normal;
};

/// What one attempt at the move produced; a step attempt keeps its own until it is accepted.
struct Trace
{
    btVector3 position{0, 0, 0};
    CollisionFlags flags = CollisionFlags::None;
    Collider* ground = nullptr;
    std::vector<Touch>* touches = nullptr;
    bool landedOnWalkable = false;
    /// Where the last walkable landing touched (on the collider).
    btVector3 landing{0, 0, 0};
    /// The last walkable landing touched the inside of a face, not an edge or corner.
    bool landedOnFace = false;

    void Record(const RawHit& hit, CollisionFlags flag)
    {
        flags = flags | flag;
        if (flag == CollisionFlags::Below)
        {
            ground = hit.collider;
        }
        for (const Touch& touch : *touches)
        {
            if (touch.collider == hit.collider)
            {
                return;
            }
        }
        touches->push_back({hit.collider, hit.point, hit.normal});
    }
};

class Mover
{
public:
    Mover(PhysicsInternals::World& world, CharacterController& controller)
        : _world(world), _radius(controller.Radius() + controller.SkinWidth()),
          _bareRadius(controller.Radius()),
          _halfSegment(std::max(0.0f, controller.Height() * 0.5f - controller.Radius())),
          _walkableNormalY(
              PortableMath::Cos(std::clamp(controller.SlopeLimit(), 0.0f, 90.0f) * SIMD_RADS_PER_DEG)),
          _stepOffset(std::max(0.0f, controller.StepOffset()))
    {
        _filter.mask = controller.CollisionMask();
        _filter.includeTriggers = false;
        _filter.ignore = &controller;
    }

    /// Pushes the capsule out of whatever it starts inside or too near, deepest first, until the contact gap
    /// is back.
    void Recover(Trace& trace)
    {
        // A squeezed capsule leaves sideways from where it was, not from where the first push took it.
        const btVector3 from = trace.position;
        btVector3 lastPush(0, 0, 0);
        for (int iteration = 0; iteration < RecoveryIterations; ++iteration)
        {
            QueryEngine::Penetrations(_world, Capsule(trace.position, _radius + RestoreGap), _filter,
                                      _penetrations);
            if (_penetrations.empty())
            {
                return;
            }
            const Penetration& deepest = _penetrations.front();
            if (IsSqueezed() || deepest.normal.dot(lastPush) < SqueezedCosine)
            {
                trace.position = from;
                if (ExitSideways(trace))
                {
                    return;
                }
            }
            lastPush = deepest.normal;
            trace.position += deepest.normal * (deepest.depth - RestoreGap + ContactOffset);
            RawHit touch;
            touch.collider = deepest.collider;
            touch.normal = touch.contactNormal = deepest.normal;
            touch.point = trace.position - deepest.normal * _radius;
            trace.Record(touch, Classify(deepest.normal, Pass::Side));
        }
    }

    /// Whether the capsule is caught between solids that push it opposite ways (a platform come down on it
    /// over the ground): pushed out of the deepest, it would go into the other, and back.
    bool IsSqueezed() const
    {
        for (size_t i = 0; i < _penetrations.size(); ++i)
        {
            for (size_t j = i + 1; j < _penetrations.size(); ++j)
            {
                if (_penetrations[i].normal.dot(_penetrations[j].normal) < SqueezedCosine &&
                    _penetrations[i].collider != _penetrations[j].collider)
                {
                    return true;
                }
            }
        }
        return false;
    }

    /// Moves a squeezed capsule to the nearest place level with it, in one of eight directions, where it is
    /// clear of everything; answers false when there is none within reach.
    bool ExitSideways(Trace& trace)
    {
        const float step = _bareRadius * 0.5f;
        for (float distance = step; distance <= MaxSidewaysExit; distance += step)
        {
            for (const auto& [x, z] : SidewaysDirections)
            {
                const btVector3 candidate = trace.position + btVector3(x, 0.0f, z) * distance;
                QueryEngine::Penetrations(_world, Capsule(candidate, _radius + RestoreGap), _filter, _exits);
                if (_exits.empty())
                {
                    trace.position = candidate;
                    return true;
                }
            }
        }
        return false;
    }

    /// Collide-and-slide along displacement, clipping the motion against every plane touched.
    void Slide(Trace& trace, btVector3 displacement, Pass pass)
    {
        const btVector3 requested = displacement;
        btVector3 planes[SlideIterations];
        int planeCount = 0;
        trace.landedOnWalkable = false;
        for (int iteration = 0; iteration < SlideIterations; ++iteration)
        {
            const float length = displacement.length();
            if (length < 1e-6f)
            {
                return;
            }
            const btVector3 direction = displacement / length;
            QueryEngine::Cast(_world, Capsule(trace.position), direction, length, _filter, CastMode::Contacts,
                              _hits);
            if (_hits.empty())
            {
                trace.position += displacement;
                return;
            }
            const RawHit& hit = _hits.front();
            // Stop short by the contact offset measured along the normal, so that the gap left is the same
            // whatever the angle of approach; otherwise two walls of a corner end up with unequal gaps and
            // the capsule swaps between them from frame to frame.
            const float approach = std::max(-direction.dot(hit.contactNormal), 0.1f);
            const float advance = std::max(0.0f, hit.distance - ContactOffset / approach);
            trace.position += direction * advance;
            btVector3 normal = hit.contactNormal;
            const bool walkable = normal.y() >= _walkableNormalY;
            // Landing on the rim of a step touches its edge; the face there says whether it can be stood on.
            // Coming down anywhere else, that holds only for an edge under the capsule itself, not under its
            // skin alone: a capsule resting there hung on the edge of a slab in the air, beyond the reach of
            // the motor's ground checks, which measure the capsule without its skin.
            const bool down = pass == Pass::Down || pass == Pass::StepDown;
            const bool onRim =
                down && hit.normal.y() >= _walkableNormalY &&
                (pass == Pass::StepDown || HorizontalDistance(hit.point, trace.position) < _bareRadius);
            trace.Record(hit, Classify(normal, pass));
            if (down && (walkable || onRim))
            {
                trace.landedOnWalkable = true;
                trace.landing = hit.point;
                trace.landedOnFace = hit.contactNormal.dot(hit.normal) > OnFaceCosine;
                return;
            }
            const btVector3 remaining = displacement - direction * advance;
            if (pass == Pass::Side && walkable)
            {
                // Up a walkable slope: keep the horizontal progress and rise with the surface.
                planes[planeCount++] = normal;
                displacement = remaining + btVector3(0, -remaining.dot(normal) / normal.y(), 0);
                continue;
            }
            if (pass == Pass::Side && normal.y() > 0.0f)
            {
                // Too steep to walk: treat it as a wall, so that sliding along it never climbs it.
                normal.setY(0.0f);
                normal = normal.fuzzyZero() ? -direction : normal.normalized();
            }
            planes[planeCount++] = normal;
            // Clip what is left of the original motion, not of the last slide: a slide along one wall of a
            // corner that meets the other wall must stop in the corner, not turn back along the second wall.
            const float left = remaining.length();
            displacement = Clip(requested.normalized() * left, planes, planeCount);
            if (pass != Pass::Side && displacement.dot(requested) <= 0.0f)
            {
                return;
            }
        }
    }

    /// Climbs a step: up by the step offset, across, then down onto it. Answers false if there is no walkable
    /// top within the step offset or the step gains nothing over the plain move.
    bool TryStep(Trace& trace, const btVector3& horizontal, float vertical, float plainProgress,
                 const btVector3& start)
    {
        Trace raised = trace;
        Slide(raised, btVector3(0, _stepOffset, 0), Pass::Up);
        const float lift = raised.position.y() - start.y();
        Slide(raised, horizontal, Pass::Side);
        Slide(raised, btVector3(0, -(lift + std::max(0.0f, -vertical)), 0), Pass::StepDown);
        // The height of the step is where the capsule stands on it, measured from the ground under its skin.
        // That ground is taken at the contact gap below the skin; the gap is kept only between RestoreGap and
        // a millimetre over ContactOffset, so the rule allows that much, lest a step right at the offset be
        // climbed or refused by where the capsule happens to rest.
        const float bottom = start.y() - _halfSegment - _radius - ContactOffset;
        if (!raised.landedOnWalkable || raised.landing.y() - bottom > _stepOffset + ContactOffset)
        {
            return false;
        }
        if (Progress(raised.position, start, horizontal) <= plainProgress + 1e-4f)
        {
            return false;
        }
        // The climb up and over counts as contact with the ground, not as a wall.
        raised.flags = (raised.flags & CollisionFlags::Above) | CollisionFlags::Below;
        trace = raised;
        return true;
    }

    static float HorizontalDistance(const btVector3& a, const btVector3& b)
    {
        return btVector3(a.x() - b.x(), 0.0f, a.z() - b.z()).length();
    }

    static float Progress(const btVector3& position, const btVector3& start, const btVector3& horizontal)
    {
        const float length = horizontal.length();
        return length > 0.0f ? (position - start).dot(horizontal / length) : 0.0f;
    }

    float Radius() const { return _radius; }

private:
    CastShape Capsule(const btVector3& center) const { return Capsule(center, _radius); }
    CastShape Capsule(const btVector3& center, float radius) const
    {
        const btVector3 half(0, _halfSegment, 0);
        return CastShape::Capsule(center - half, center + half, radius);
    }

    CollisionFlags Classify(const btVector3& normal, Pass pass) const
    {
        if (pass == Pass::Down || pass == Pass::StepDown)
        {
            return CollisionFlags::Below;
        }
        if (pass == Pass::Up || normal.y() < CeilingNormalY)
        {
            return CollisionFlags::Above;
        }
        return normal.y() >= _walkableNormalY ? CollisionFlags::Below : CollisionFlags::Sides;
    }

    /// The part of motion that runs along all planes: along the last one, along the crease of two, or none.
    static btVector3 Clip(const btVector3& motion, const btVector3* planes, int count)
    {
        const btVector3& last = planes[count - 1];
        btVector3 clipped = motion - last * motion.dot(last);
        for (int i = 0; i < count - 1; ++i)
        {
            if (clipped.dot(planes[i]) >= -1e-6f)
            {
                continue;
            }
            btVector3 crease = last.cross(planes[i]);
            if (crease.fuzzyZero())
            {
                return {0, 0, 0};
            }
            crease.normalize();
            clipped = crease * motion.dot(crease);
            for (int j = 0; j < count - 1; ++j)
            {
                if (j != i && clipped.dot(planes[j]) < -1e-6f)
                {
                    return {0, 0, 0};
                }
            }
        }
        return clipped;
    }

    PhysicsInternals::World& _world;
    QueryFilter _filter;
    /// The skin capsule's radius, and the capsule's own.
    float _radius;
    float _bareRadius;
    float _halfSegment;
    float _walkableNormalY;
    float _stepOffset;
    // Query buffers shared by every move: the frame runs on one thread and a move never starts another
    // before its last sweep, so they are reused rather than allocated per move.
    inline static std::vector<RawHit> _hits;
    inline static std::vector<Penetration> _penetrations;
    inline static std::vector<Penetration> _exits;
};

/// The touch lists and listener buffers of one move, kept for the moves after it so that a move allocates
/// nothing once they have grown.
struct MoveBuffers
{
    std::vector<Touch> touches;
    std::vector<Touch> stepTouches;
    std::vector<IControllerHitListener*> listeners;
    std::vector<Ref<Collider>> touched;
};

/// Lends a move its buffers. A listener told of a touch may move a controller itself while the outer move
/// still walks its touches, so each nesting level of Move has buffers of its own.
class MoveBufferLease
{
public:
    MoveBufferLease()
    {
        if (s_depth == s_pool.size())
        {
            s_pool.push_back(std::make_unique<MoveBuffers>());
        }
        _buffers = s_pool[s_depth++].get();
        _buffers->touches.clear();
        _buffers->stepTouches.clear();
    }
    ~MoveBufferLease()
    {
        _buffers->touched.clear();
        --s_depth;
    }
    MoveBufferLease(const MoveBufferLease&) = delete;
    MoveBufferLease& operator=(const MoveBufferLease&) = delete;

    MoveBuffers& Get() const { return *_buffers; }

private:
    MoveBuffers* _buffers = nullptr;
    inline static std::vector<std::unique_ptr<MoveBuffers>> s_pool;
    inline static size_t s_depth = 0;
};

void NotifyTouches(CharacterController& controller, MoveBuffers& buffers, const Vec3& displacement)
{
    const std::vector<Touch>& touches = buffers.touches;
    if (touches.empty())
    {
        return;
    }
    std::vector<IControllerHitListener*>& listeners = buffers.listeners;
    listeners.clear();
    for (const auto& component : controller.GetGameObject().Components())
    {
        auto* listener = dynamic_cast<IControllerHitListener*>(component.get());
        if (listener != nullptr && component->IsActiveAndEnabled())
        {
            listeners.push_back(listener);
        }
    }
    if (listeners.empty())
    {
        return;
    }
    std::vector<Ref<Collider>>& touched = buffers.touched;
    touched.clear();
    for (const Touch& touch : touches)
    {
        touched.emplace_back(touch.collider);
    }
    const Ref<CharacterController> self(&controller);
    for (size_t i = 0; i < touches.size(); ++i)
    {
        for (IControllerHitListener* listener : listeners)
        {
            if (!self || !touched[i])
            {
                break;
            }
            ControllerColliderHit hit;
            hit.controller = &controller;
            hit.collider = touched[i].Get();
            hit.point = FromBt(touches[i].point);
            hit.normal = FromBt(touches[i].normal);
            hit.moveDirection = displacement.Normalized();
            hit.moveLength = displacement.Length();
            listener->OnControllerColliderHit(hit);
        }
    }
}

} // namespace

CollisionFlags CharacterMotion::Move(CharacterController& controller, const Vec3& displacement)
{
    // A move that is not a finite displacement (a NaN or infinite velocity upstream) is refused: it would
    // put the capsule nowhere, and the node with it.
    if (!controller.IsActiveAndEnabled() || !std::isfinite(displacement.x) ||
        !std::isfinite(displacement.y) || !std::isfinite(displacement.z))
    {
        return controller._flags;
    }
    PhysicsInternals::World& world = PhysicsInternals::WorldOf(controller);
    world.Prepare();
    const bool wasGrounded = controller.IsGrounded();
    const btVector3 start = ToBt(controller.WorldCenter());

    const MoveBufferLease lease;
    std::vector<Touch>& touches = lease.Get().touches;
    std::vector<Touch>& stepTouches = lease.Get().stepTouches;
    Mover mover(world, controller);
    Trace trace;
    trace.position = start;
    trace.touches = &touches;
    mover.Recover(trace);
    // A recovery push is not motion of the character's own: it stays out of the reported velocity, which the
    // motor reads as walking speed.
    const btVector3 recovered = trace.position;

    const btVector3 horizontal(displacement.x, 0.0f, displacement.z);
    const float vertical = displacement.y;
    const btVector3 beforeSide = trace.position;
    Trace plain = trace;
    mover.Slide(plain, horizontal, Pass::Side);

    bool stepped = false;
    if (HasFlag(plain.flags, CollisionFlags::Sides) && wasGrounded && vertical <= 0.0f &&
        !horizontal.fuzzyZero())
    {
        Trace attempt = trace;
        stepTouches = touches;
        attempt.touches = &stepTouches;
        stepped = mover.TryStep(attempt, horizontal, vertical,
                                Mover::Progress(plain.position, beforeSide, horizontal), beforeSide);
        if (stepped)
        {
            trace = attempt;
            touches.swap(stepTouches);
            trace.touches = &touches;
        }
    }
    if (!stepped)
    {
        trace = plain;
        mover.Slide(trace, btVector3(0.0f, vertical, 0.0f), vertical < 0.0f ? Pass::Down : Pass::Up);
    }

    SceneNode& node = controller.Node();
    node.SetPosition(FromBt(trace.position) - node.Rotation() * controller.Center());
    const float deltaTime = controller.GetScene().Clock().DeltaTime();
    controller._velocity = deltaTime > 0.0f ? FromBt(trace.position - recovered) / deltaTime : Vec3::Zero();
    controller._flags = trace.flags;
    controller._standsOnFace = trace.landedOnWalkable && trace.landedOnFace;
    controller._groundCollider = trace.ground;
    NotifyTouches(controller, lease.Get(), displacement);
    return trace.flags;
}

} // namespace hh
