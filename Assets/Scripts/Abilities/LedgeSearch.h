#pragma once

#include "Assets/Scripts/ClimbState/ClimbablePoint.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Physics/CastHit.h"

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace hh
{

class ILedgeClimber;

/// The one search for a ledge to hang from, shared by every caller that looks for one: the climb ability
/// from the air and when it re-acquires a lost edge, the climb jump, the drop to a ledge below and both
/// corner turns. It sweeps a capsule for walls, probes the top above each usable wall hit, snaps the pair
/// to the ledge's nearest authored grab point, tests that the body fits at the hanging position below it
/// and that the hands have room on the top, scores what is left and picks the best. Each caller gives the
/// sweep and the probe's geometry, its own wall filter and its own score (which may also refuse); the rest
/// is the same for all of them, so that a rule about what a ledge is (room for the hands, a top and not a
/// seam) holds for every move. Following the held edge from one hanging frame to the next is not such a
/// search and does not go through it (`HangTracker` says why).
///
/// A search object keeps its cast results and candidates between calls, so a caller that keeps one does not
/// allocate once they have grown. One search at a time per object; the climbing states and the ability each
/// keep their own.
class LedgeSearch
{
public:
    /// A non-owning reference to a callable that lives for the duration of one call.
    template <class Signature> class FunctionRef;

    /// The capsule swept for walls: its two end centres, radius, direction (unit) and length (metres).
    struct WallSweep
    {
        hh::Vec3 bottom;
        hh::Vec3 top;
        float radius = 0.0f;
        hh::Vec3 direction;
        float distance = 0.0f;
    };

    /// Which authored grab point replaces the cast pair.
    enum class Snap
    {
        /// The cast geometry stays.
        None,
        /// The grab point nearest to the top hit (`Ledge::GetClosestPoint(point)`).
        Nearest,
        /// The nearest, unless it lies more than 0.25 m away and faces along the wall hit's normal
        /// (`Ledge::GetClosestPoint(point, normal)`).
        NearestAwayFromWall,
    };

    /// How the candidates are ranked.
    enum class Pick
    {
        /// The highest score; on equal scores the one found first.
        Highest,
        /// The lowest score; on equal scores the one found first.
        Lowest,
        /// The first candidate found; the search stops there.
        First,
    };

    /// The probe for a top above each wall hit, and what the caller asks of the pair it gives.
    struct Rules
    {
        /// World height from which the probe starts, straight above the wall hit.
        float probeStartY = 0.0f;
        /// Radius of the probe sphere; 0 probes with a ray.
        float probeRadius = 0.1f;
        /// Metres the probe reaches down.
        float probeLength = 1.0f;
        /// A top hit whose normal . up is below this is no ledge top (-1: any slope).
        float minTopUp = -1.0f;
        /// The grab point is put straight above the wall hit, on the top (`AboveWallHit`).
        bool grabAboveWallHit = false;
        /// The grab point is moved along the top to its edge over the wall face, where the hands hold. The
        /// probe lands on the top behind the edge where the top rises from a face that leans out over the
        /// character; on an upright face it already lies on the edge.
        bool grabAtEdge = false;
        Snap snap = Snap::Nearest;
        /// A grab point that `AcceptsGrabPoint` refuses for this facing is not snapped to
        /// (zero: no test).
        hh::Vec3 grabPointMayNotFace;
        Pick pick = Pick::Highest;
        /// Stop after the first wall hit that gave a candidate.
        bool stopAtFirstWallWithCandidates = false;
    };

    /// Runs one sweep with its probes and adds what qualifies to the candidates (the previous search's are
    /// kept until `Clear`, so several sweeps can add to one pick). acceptsWall(const CastHit& wall) -> bool
    /// filters the usable wall hits; score(const CastHit& wall, const CastHit& top) -> std::optional<float>
    /// ranks a pair that fits (nullopt refuses it). Answers whether the search may stop (`Pick::First` found
    /// one, or the first wall with candidates is done).
    template <class AcceptsWall, class Score>
    bool Collect(ILedgeClimber& climb, const WallSweep& sweep, const Rules& rules, AcceptsWall&& acceptsWall,
                 Score&& score);

    /// The grab point straight above (or below) the wall hit on the top's plane: at the top's height there,
    /// which on a sloped top is not the height the probe met it at.
    static hh::Vec3 AboveWallHit(const hh::CastHit& wall, const hh::CastHit& top);
    /// Degrees: the steepest overhang (a face leaning out over the hanging character) on which a ledge is
    /// found. Up to it the character hangs, shimmies and climbs up; a steeper face is refused by every ledge
    /// search, because the climb-up's landing probe misses the top beyond the edge there.
    static constexpr float MaxOverhangDegrees = 25.0f;
    /// A wall face whose outward normal points down more than `MaxOverhangDegrees` leans out too far to hang
    /// from.
    static bool LeansOutTooFar(const hh::Vec3& wallNormal);
    /// The grab from the air refuses a wall hit whose face turns away from the character's facing:
    /// -(normal . forward) < -0.1.
    static bool FacesAwayFromCharacter(const hh::Vec3& wallNormal, const hh::Vec3& forward);
    /// The grab from the air snaps to a grab point only when its forward . the character's forward < 0.2.
    static bool AcceptsGrabPoint(const hh::Vec3& grabPointForward, const hh::Vec3& forward);
    /// The vertical-plane flattening of a normal: (x, 0, z) normalised, zero when its length is 0.00001 or
    /// less.
    static hh::Vec3 Flat(const hh::Vec3& normal);
    /// Forgets the candidates of earlier calls.
    void Clear() { _candidates.clear(); }
    /// The candidate the pick prefers, or nullptr when there is none.
    const ClimbablePoint* Best(Pick pick) const;
    /// The candidates in the order they were found.
    const std::vector<ClimbablePoint>& Candidates() const { return _candidates; }

private:
    bool CollectWith(ILedgeClimber& climb, const WallSweep& sweep, const Rules& rules,
                     FunctionRef<bool(const hh::CastHit&)> acceptsWall,
                     FunctionRef<std::optional<float>(const hh::CastHit&, const hh::CastHit&)> score);
    void ProbeTops(ILedgeClimber& climb, const hh::CastHit& wall, const Rules& rules);
    static void SnapToGrabPoint(const Rules& rules, hh::CastHit& wall, hh::CastHit& top);

    std::vector<hh::CastHit> _walls;
    std::vector<hh::CastHit> _tops;
    std::vector<ClimbablePoint> _candidates;
};

template <class R, class... Args> class LedgeSearch::FunctionRef<R(Args...)>
{
public:
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef>) FunctionRef(F& callable)
        : _object(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          _call([](void* object, Args... args) -> R
                { return (*static_cast<std::remove_reference_t<F>*>(object))(std::forward<Args>(args)...); })
    {
    }

    R operator()(Args... args) const { return _call(_object, std::forward<Args>(args)...); }

private:
    void* _object;
    R (*_call)(void*, Args...);
};

// Defined after FunctionRef is complete: clang checks its non-dependent uses where the template is written.
template <class AcceptsWall, class Score>
bool LedgeSearch::Collect(ILedgeClimber& climb, const WallSweep& sweep, const Rules& rules,
                          AcceptsWall&& acceptsWall, Score&& score)
{
    return CollectWith(climb, sweep, rules, FunctionRef<bool(const hh::CastHit&)>(acceptsWall),
                       FunctionRef<std::optional<float>(const hh::CastHit&, const hh::CastHit&)>(score));
}

} // namespace hh
