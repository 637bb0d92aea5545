#!/usr/bin/env bash
# Compares the benchmarks of the work tree with those of an earlier commit on this machine, now.
# Usage: scripts/bench-compare.sh BASE [ROUNDS] [-- benchmark arguments, e.g. --benchmark_filter=Climb]
# BASE is built beside the work tree (build/bench-base/<commit>, a detached worktree of its own), the work
# tree in build/release; then the two benchmark binaries run in turn, ROUNDS times each (default 3), so that
# a machine whose speed drifts during the call moves both sides alike. For each benchmark it prints the
# median of new/base over the rounds (real time per iteration) with the smallest and largest round.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ]; then
    echo "usage: scripts/bench-compare.sh BASE [ROUNDS] [-- benchmark arguments]" >&2
    exit 2
fi
base_rev=$(git rev-parse --verify "$1^{commit}") || { echo "bench-compare: '$1' is not a commit" >&2; exit 2; }
shift
rounds=3
if [ $# -gt 0 ] && [ "$1" != "--" ]; then
    rounds=$1
    shift
fi
case "$rounds" in ''|*[!0-9]*|0) echo "bench-compare: ROUNDS must be a whole number of at least 1, not '$rounds'" >&2; exit 2 ;; esac
[ "${1:-}" = "--" ] && shift
jobs=${JOBS:-$(nproc)}

base_tree=build/bench-base/$base_rev
if [ ! -d "$base_tree" ]; then
    git worktree add --detach "$base_tree" "$base_rev" >/dev/null
fi
build_bench() {
    cmake -S "$1" -B "$1/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$1/build/release" -j "$jobs" --target handhold_bench -- --no-print-directory >/dev/null
}
bash scripts/install-deps.sh
echo "bench-compare: building the work tree and $base_rev" >&2
build_bench .
build_bench "$base_tree"

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
for round in $(seq "$rounds"); do
    echo "bench-compare: round $round of $rounds" >&2
    for side in new base; do
        tree=.
        [ $side = base ] && tree=$base_tree
        # Each tree runs from its own root, so that benchmarks reading assets find their own.
        (cd "$tree" && build/release/Bench/handhold_bench --benchmark_format=json "$@" 2>/dev/null) \
            > "$results/$side-$round.json"
    done
done

python3 - "$results" "$rounds" <<'PY'
import json, statistics, sys
folder, rounds = sys.argv[1], int(sys.argv[2])
def times(side, r):
    with open(f"{folder}/{side}-{r}.json") as f:
        return {b["name"]: b["real_time"] for b in json.load(f)["benchmarks"] if b.get("run_type") == "iteration"}
ratios = {}
for r in range(1, rounds + 1):
    new, base = times("new", r), times("base", r)
    for name in new.keys() & base.keys():
        if base[name] > 0:
            ratios.setdefault(name, []).append(new[name] / base[name])
width = max((len(n) for n in ratios), default=9)
print(f"{'benchmark':<{width}}  new/base  (min - max over {rounds} rounds)")
for name in sorted(ratios):
    rs = ratios[name]
    print(f"{name:<{width}}  {statistics.median(rs):8.3f}  ({min(rs):.3f} - {max(rs):.3f})")
PY
