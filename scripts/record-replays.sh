#!/usr/bin/env bash
# Records the committed replays again (Tests/Replays/*.replay.json) with the release build's handhold:
# run it after a change of movement or climbing behaviour that is meant, and commit the replays with the
# change. `make rerecord` builds first and runs this. Each line is a route: its name, its input script, and
# where the character starts (x,y,z and the direction it faces, degrees from north); the routes are run from
# the repository's root, so that the paths in the replays are relative to it.
set -euo pipefail
cd "$(dirname "$0")/.."
handhold=${HANDHOLD:-build/release/handhold}

record() {
    local name=$1 input=$2
    shift 2
    "$handhold" replay record Assets/Levels/Park.json "$input" "Tests/Replays/$name.replay.json" "$@"
}

record Demo Assets/Demo/DemoRoute.json
record Movement Tests/Replays/Movement.input.json --at 0,0,-9 --facing 0
record Slopes Tests/Replays/Slopes.input.json --at -18,0,0.5 --facing 0
record Hazards Tests/Replays/Hazards.input.json --at 12,0,-8 --facing 0
record Towers Tests/Replays/Towers.input.json --at 18,3,5 --facing 0
record LedgeClimbing Tests/Replays/LedgeClimbing.input.json --at -9.5,0,13 --facing 0
record HopsAndDrops Tests/Replays/HopsAndDrops.input.json --at -8.5,0,45.5 --facing 0
record WallsAndLadders Tests/Replays/WallsAndLadders.input.json --at -57.5,0,9 --facing 0
record Blocks Tests/Replays/Blocks.input.json --at -12,0,70.3 --facing 0
record LowMoves Tests/Replays/LowMoves.input.json --at 63,0,-25 --facing 0
