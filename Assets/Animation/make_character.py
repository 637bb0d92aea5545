#!/usr/bin/env python3
"""Writes the character's animation asset: python3 Assets/Animation/make_character.py Assets/Animation/Character.json

The poses are built from a few body shapes (standing, braced and free hang, crouch, crawl) and from points
held fixed in the world while the root moves (hands on a ledge during a climb-up), so that the numbers in
the JSON stay consistent with each other and with the hanging offset. Edit here and regenerate."""
import json
import math
import sys

POINTS = ["leftFoot", "rightFoot", "leftHand", "rightHand", "hips", "head"]
REST = {
    "leftFoot": (-0.1, 0.0, 0.0),
    "rightFoot": (0.1, 0.0, 0.0),
    "leftHand": (-0.22, 0.9, 0.0),
    "rightHand": (0.22, 0.9, 0.0),
    "hips": (0.0, 0.95, 0.0),
    "head": (0.0, 1.62, 0.02),
}
HANG_OFFSET = (0.4, -1.9)  # outwards from the wall, down from the grab point
HAND_Y = -HANG_OFFSET[1]   # hands above the root while hanging
HAND_Z = HANG_OFFSET[0]    # hands in front of the root while hanging (at the wall face)
HAND_X = 0.25
# Where a hanging hand rests: on the ledge's top, just out from its face, so that the hand lies on the edge
# instead of sinking into its corner (the climbing IK's hand offset in the player template is the same).
GRIP_Y = HAND_Y + 0.05
GRIP_Z = HAND_Z - 0.04


def r(v):
    return round(v + 0.0, 4)


def key(t, p):
    return [r(t), r(p[0]), r(p[1]), r(p[2])]


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def lerp(a, b, s):
    return tuple(a[i] + (b[i] - a[i]) * s for i in range(3))


def mirror_point(p):
    return (-p[0], p[1], p[2])


def rot_y(p, degrees):
    """Rotates p about +Y by degrees (positive turns +Z towards +X)."""
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return (p[0] * c + p[2] * s, p[1], -p[0] * s + p[2] * c)


def poses_to_tracks(keyed):
    """keyed: list of (t, {point: position}). Returns pose tracks."""
    tracks = {}
    for t, pose in keyed:
        for name, p in pose.items():
            tracks.setdefault(name, []).append(key(t, p))
    for name, keys in tracks.items():
        if all(k[1:] == keys[0][1:] for k in keys):
            tracks[name] = [[0.0] + keys[0][1:]]
    return tracks


def with_rest(**points):
    pose = dict(REST)
    pose.update(points)
    return pose


def clip(length, pose=None, root=None, curves=None, events=None):
    c = {"length": length}
    if pose:
        c["pose"] = pose
    if root:
        c["rootMotion"] = root
    if curves:
        c["curves"] = curves
    if events:
        c["events"] = events
    return c


def constant(value):
    return [[0, value], [1, value]]


def steps(function, times):
    return [{"time": t, "function": function} for t in times]


def mirrored_clip(c):
    """The same clip seen in a mirror: x negated, left and right swapped, sideways root motion negated."""
    m = json.loads(json.dumps(c))
    if "pose" in m:
        pose = {}
        for name, keys in m["pose"].items():
            other = name.replace("left", "#").replace("right", "left").replace("#", "right")
            pose[other] = [[k[0], r(-k[1]), k[2], k[3]] for k in keys]
        m["pose"] = {n: pose[n] for n in POINTS if n in pose}
    root = m.get("rootMotion")
    if root:
        if "keys" in root:
            root["keys"] = [[k[0], r(-k[1]), k[2], k[3], r(-k[4])] for k in root["keys"]]
        if "velocity" in root:
            root["velocity"][0] = r(-root["velocity"][0])
        if "yawSpeed" in root:
            root["yawSpeed"] = r(-root["yawSpeed"])
    if "curves" in m:
        c2 = dict(m["curves"])
        if "LeftHand" in c2 or "RightHand" in c2:
            left, right = c2.pop("LeftHand", None), c2.pop("RightHand", None)
            if right is not None:
                c2["LeftHand"] = right
            if left is not None:
                c2["RightHand"] = left
        m["curves"] = c2
    return m


def sampled(length, fn, samples=16, **extra):
    """A clip whose pose comes from fn(t) -> {point: position}, sampled at samples + 1 keys."""
    keyed = [(i / samples, fn(i / samples)) for i in range(samples + 1)]
    return clip(length, pose=poses_to_tracks(keyed), **extra)


# ----------------------------------------------------------------------------------------------------------
# Ground


def gait(stride, lift, bob, hips_y, lean, hand_swing, hand_y=0.9, side=None):
    """A two-step cycle: the left foot lands (forward) at t = 0, the right one at t = 0.5."""
    def pose(t):
        p = {}
        for name, phase, x in (("leftFoot", 0.0, -0.1), ("rightFoot", 0.5, 0.1)):
            u = (t + phase) % 1.0
            # Stance from u = 0 (front) to 0.5 (back), swing back to the front with the foot lifted.
            if u < 0.5:
                z = stride * (1 - 4 * u)
                y = 0.0
            else:
                z = stride * (-1 + 4 * (u - 0.5))
                y = lift * math.sin((u - 0.5) * 2 * math.pi)
            if side is None:
                p[name] = (x, y, z)
            else:
                p[name] = (x + side * z, y, 0.0)
        for name, phase, x in (("leftHand", 0.0, -0.22), ("rightHand", 0.5, 0.22)):
            swing = -hand_swing * math.cos((t + phase) * 2 * math.pi)
            p[name] = (x, hand_y, swing) if side is None else (x, hand_y, 0.0)
        y = hips_y + bob * math.cos(t * 4 * math.pi + math.pi)
        p["hips"] = (0.0, y, lean * 0.5)
        p["head"] = (0.0, y + 0.67, lean + 0.02)
        return p
    return pose


def idle_pose(t):
    breath = 0.008 * math.sin(t * 2 * math.pi)
    return with_rest(hips=(0.0, 0.95 + breath, 0.0), head=(0.0, 1.62 + breath, 0.02),
                     leftHand=(-0.22, 0.9 + breath, 0.0), rightHand=(0.22, 0.9 + breath, 0.0))


def transition_pose(start, end):
    def pose(t):
        s = t * t * (3 - 2 * t)
        return {n: lerp(start[n], end[n], s) for n in POINTS}
    return pose


def interpolate(keys, t):
    for (t0, a), (t1, b) in zip(keys, keys[1:]):
        if t <= t1:
            s = (t - t0) / (t1 - t0) if t1 > t0 else 1.0
            s = s * s * (3 - 2 * s)
            a = with_rest(**a) if len(a) < len(POINTS) else a
            b = with_rest(**b) if len(b) < len(POINTS) else b
            return {n: lerp(a[n], b[n], s) for n in POINTS}
    last = keys[-1][1]
    return with_rest(**last) if len(last) < len(POINTS) else last


def root_at(root_keys, t):
    """Root position and yaw of keyed root motion at t (linear, as the engine reads them)."""
    for k0, k1 in zip(root_keys, root_keys[1:]):
        if t <= k1[0]:
            s = (t - k0[0]) / (k1[0] - k0[0]) if k1[0] > k0[0] else 1.0
            return lerp(k0[1:4], k1[1:4], s), k0[4] + (k1[4] - k0[4]) * s
    return tuple(root_keys[-1][1:4]), root_keys[-1][4]


def to_local(world, root_keys, t):
    """A point fixed in the clip's starting frame, seen from the root at t."""
    position, yaw = root_at(root_keys, t)
    return rot_y(sub(world, position), -yaw)


def planted(p, name, world, root, t, release, settle):
    """Holds a hand or foot on a point fixed in the clip's starting frame until release, then eases it
    into the pose over settle."""
    held = to_local(world, root, min(t, release))
    if t <= release:
        p[name] = held
        return
    s = min(1.0, (t - release) / settle)
    p[name] = lerp(held, p[name], s * s * (3 - 2 * s))


def hard_land_clip():
    keys = [
        (0.0, {"hips": (0.0, 0.8, 0.05), "head": (0.0, 1.4, 0.2)}),
        (0.18, {"hips": (0.0, 0.45, 0.05), "head": (0.0, 0.78, 0.6), "leftHand": (-0.3, 0.15, 0.5),
                "rightHand": (0.3, 0.15, 0.5), "leftFoot": (-0.15, 0.05, 0.15), "rightFoot": (0.15, 0.05, -0.1)}),
        (0.45, {"hips": (0.0, 0.55, 0.1), "head": (0.0, 1.1, 0.4), "leftHand": (-0.3, 0.45, 0.3),
                "rightHand": (0.3, 0.45, 0.3), "leftFoot": (-0.12, 0.05, 0.2), "rightFoot": (0.12, 0.05, 0.0)}),
        (0.9, REST),
        (1.0, REST),
    ]
    root = [[0, 0, 0, 0, 0], [0.3, 0, 0, 0.45, 0], [0.6, 0, 0, 0.6, 0], [1, 0, 0, 0.6, 0]]
    return sampled(1.0, lambda t: interpolate(keys, t), 20, root={"keys": root})


def jump_clip():
    # Take-off with the arms swinging up from behind, the leading knee driven up and the other leg trailing,
    # then both knees drawn up under the body at the top of the jump.
    keys = [
        (0.0, {"hips": (0.0, 0.85, 0.05), "head": (0.0, 1.48, 0.2), "leftHand": (-0.25, 0.95, -0.2),
               "rightHand": (0.25, 0.95, -0.2), "leftFoot": (-0.1, 0.0, -0.1), "rightFoot": (0.1, 0.0, 0.05)}),
        (0.3, {"hips": (0.0, 0.98, 0.0), "head": (0.0, 1.64, 0.08), "leftHand": (-0.28, 1.45, 0.25),
               "rightHand": (0.28, 1.4, 0.3), "leftFoot": (-0.1, 0.5, 0.25), "rightFoot": (0.1, 0.2, -0.3)}),
        (1.0, {"hips": (0.0, 0.98, 0.0), "head": (0.0, 1.63, 0.1), "leftHand": (-0.32, 1.3, 0.3),
               "rightHand": (0.32, 1.3, 0.3), "leftFoot": (-0.12, 0.45, 0.1), "rightFoot": (0.12, 0.38, -0.05)}),
    ]
    return sampled(0.5, lambda t: interpolate(keys, t), 10)


def falling_pose(t):
    # Arms up and forward to balance, knees bent and pedalling slowly: a body in the air, not a T.
    w = math.sin(t * 2 * math.pi)
    return {"hips": (0.0, 0.95, 0.0), "head": (0.0, 1.6, 0.08),
            "leftHand": (-0.38, 1.3 + 0.04 * w, 0.2), "rightHand": (0.38, 1.3 - 0.04 * w, 0.2),
            "leftFoot": (-0.12, 0.3 + 0.06 * w, 0.1 + 0.08 * w), "rightFoot": (0.12, 0.3 - 0.06 * w, -0.1 * w)}


def wall_run_pose(t):
    # Wall on the runner's left: feet land on the wall side, the body leans away from the wall.
    p = gait(0.42, 0.25, 0.02, 0.9, 0.1, 0.28, hand_y=1.0)(t)
    for name in ("leftFoot", "rightFoot"):
        x, y, z = p[name]
        p[name] = (x - 0.15, y, z)
    p["head"] = add(p["head"], (0.12, 0.0, 0.0))
    return p


def push_pose(stride, side=None):
    def pose(t):
        if stride == 0:
            p = {"leftFoot": (-0.12, 0.05, -0.2), "rightFoot": (0.12, 0.05, 0.1)}
        else:
            p = gait(stride, 0.06, 0.01, 0.88, 0.3, 0.0, side=side)(t)
        p["hips"] = (0.0, 0.88, 0.0)
        p["head"] = (0.0, 1.5, 0.3)
        p["leftHand"] = (-0.25, 1.1, 0.5)
        p["rightHand"] = (0.25, 1.1, 0.5)
        return {n: p[n] for n in POINTS}
    return pose


# ----------------------------------------------------------------------------------------------------------
# Pushing and pulling: the grab reaches from the standing pose to the holding pose (hands forward at chest
# height, where the block's hand targets take them over through IK) and goes on to the holding blend.


def push_grab_pose(t):
    reach = push_pose(0)(0.0)
    s = math.sin(min(t, 1.0) * math.pi / 2)
    return {n: lerp(REST[n], reach[n], s) for n in POINTS}


def push_clips(c):
    c["Push Grab"] = sampled(0.3, push_grab_pose, 6)


def push_states():
    return [state("Push Grab", "Push Grab", False, to("Push Blend", 0.1))]


# ----------------------------------------------------------------------------------------------------------
# Low moves: crouch, crawl, roll, vault and short climb (docs/low-moves.md). The crouch and crawl blends run
# on the motor's "Speed" (its full-stick goal: 3 m/s crouched, 2 m/s crawling); the roll's root motion matches
# its 7 m/s (the ability moves by velocity); the vault's and the short climb's move the character.


def crouch_pose(t, moving):
    p = {"hips": (0.0, 0.58, 0.05), "head": (0.0, 1.18, 0.22),
         "leftHand": (-0.26, 0.62, 0.22), "rightHand": (0.26, 0.62, 0.22)}
    if not moving:
        breath = 0.006 * math.sin(t * 2 * math.pi)
        p["hips"] = (0.0, 0.58 + breath, 0.05)
        p["leftFoot"] = (-0.15, 0.05, 0.05)
        p["rightFoot"] = (0.15, 0.05, -0.1)
        return p
    walk = gait(0.25, 0.08, 0.015, 0.58, 0.2, 0.05)(t)
    walk["head"] = (0.0, walk["hips"][1] + 0.6, 0.22)
    walk["leftHand"] = (-0.26, 0.62, 0.22)
    walk["rightHand"] = (0.26, 0.62, 0.22)
    return walk


CRAWL = {"hips": (0.0, 0.38, -0.15), "head": (0.0, 0.45, 0.62),
         "leftHand": (-0.2, 0.05, 0.45), "rightHand": (0.2, 0.05, 0.45),
         "leftFoot": (-0.14, 0.05, -0.75), "rightFoot": (0.14, 0.05, -0.75)}


def crawl_pose(t, moving):
    if not moving:
        breath = 0.005 * math.sin(t * 2 * math.pi)
        return {n: add(p, (0.0, breath if n in ("hips", "head") else 0.0, 0.0)) for n, p in CRAWL.items()}
    p = dict(CRAWL)
    for name, phase in (("leftHand", 0.0), ("rightFoot", 0.0), ("rightHand", 0.5), ("leftFoot", 0.5)):
        u = (t + phase) % 1.0
        if u < 0.5:
            dz, dy = 0.15 * (1 - 4 * u), 0.0
        else:
            dz, dy = 0.15 * (-1 + 4 * (u - 0.5)), 0.06 * math.sin((u - 0.5) * 2 * math.pi)
        p[name] = add(CRAWL[name], (0.0, dy, dz))
    return p


def roll_pose(t):
    # Tuck down onto the hands, over the shoulders, and up again; the head goes below the hips mid-roll.
    keys = [
        (0.0, REST),
        (0.2, {"hips": (0.0, 0.6, 0.1), "head": (0.0, 0.75, 0.55), "leftHand": (-0.2, 0.1, 0.6),
               "rightHand": (0.2, 0.1, 0.6), "leftFoot": (-0.1, 0.05, -0.2), "rightFoot": (0.1, 0.05, -0.2)}),
        (0.45, {"hips": (0.0, 0.55, 0.0), "head": (0.0, 0.2, 0.1), "leftHand": (-0.25, 0.3, 0.2),
                "rightHand": (0.25, 0.3, 0.2), "leftFoot": (-0.1, 0.9, 0.2), "rightFoot": (0.1, 0.9, 0.2)}),
        (0.7, {"hips": (0.0, 0.45, 0.0), "head": (0.0, 0.8, 0.35), "leftHand": (-0.3, 0.4, 0.3),
               "rightHand": (0.3, 0.4, 0.3), "leftFoot": (-0.12, 0.05, 0.2), "rightFoot": (0.12, 0.05, 0.1)}),
        (1.0, REST),
    ]
    return interpolate(keys, t)


def vault_clip():
    # The tween carries the character over the obstacle during about the first third (collision off, along
    # a curve that rises about 0.35 m over a 1 m box); the root motion only counts once the tween is done,
    # so it runs along the ground and slows down, whenever in the first half the tween ends.
    root = [[0, 0, 0, 0, 0], [0.35, 0, 0, 1.6, 0], [0.55, 0, 0, 2.05, 0], [0.8, 0, 0, 2.3, 0],
            [1, 0, 0, 2.3, 0]]

    def pose(t):
        # A speed vault: one hand on the top, the legs swung up and to the side over it, landing on both
        # feet and running on.
        return interpolate([
            (0.0, REST),
            (0.06, {"hips": (0.0, 0.85, 0.05), "head": (0.0, 1.5, 0.25), "leftHand": (-0.25, 1.0, 0.35),
                    "rightHand": (0.25, 1.0, 0.35), "leftFoot": (-0.1, 0.0, -0.1), "rightFoot": (0.1, 0.25, 0.25)}),
            (0.17, {"hips": (0.0, 0.85, -0.05), "head": (0.0, 1.3, 0.3), "leftHand": (-0.22, 0.68, 0.1),
                    "rightHand": (0.4, 1.15, 0.15), "leftFoot": (-0.45, 0.72, 0.2), "rightFoot": (-0.25, 0.78, 0.35)}),
            (0.3, {"hips": (0.0, 0.85, 0.0), "head": (0.0, 1.5, 0.15), "leftHand": (-0.35, 1.0, 0.15),
                   "rightHand": (0.35, 1.05, 0.1), "leftFoot": (-0.12, 0.15, 0.15), "rightFoot": (0.1, 0.05, 0.25)}),
            (0.42, {"hips": (0.0, 0.72, 0.08), "head": (0.0, 1.32, 0.3), "leftHand": (-0.3, 0.8, 0.3),
                    "rightHand": (0.3, 0.8, 0.25), "leftFoot": (-0.12, 0.0, -0.05), "rightFoot": (0.12, 0.0, 0.2)}),
            (0.7, {"hips": (0.0, 0.9, 0.03), "head": (0.0, 1.56, 0.08)}),
            (1.0, REST)], t)
    return sampled(0.8, pose, 50, root={"keys": root})


def short_climb_clip():
    root = [[0, 0, 0, 0, 0], [0.15, 0, 0.1, 0.05, 0], [0.42, 0, 1.0, 0.5, 0], [0.8, 0, 1.0, 0.8, 0],
            [1, 0, 1.0, 0.8, 0]]

    def pose(t):
        p = interpolate([
            (0.0, {"hips": (0.0, 0.9, 0.1), "head": (0.0, 1.55, 0.25), "leftFoot": (-0.12, 0.2, 0.1),
                   "rightFoot": (0.12, 0.1, 0.0)}),
            (0.3, {"hips": (0.0, 0.4, 0.1), "head": (0.0, 0.85, 0.45), "leftFoot": (-0.12, 0.35, 0.25),
                   "rightFoot": (0.12, 0.15, 0.1)}),
            (0.5, {"hips": (0.0, 0.5, 0.0), "head": (0.0, 1.1, 0.3), "leftFoot": (-0.12, 0.0, 0.2),
                   "rightFoot": (0.12, 0.25, 0.0)}),
            (1.0, REST)], t)
        for name, x in (("leftHand", -0.25), ("rightHand", 0.25)):
            planted(p, name, (x, 1.05, 0.45), root, t, 0.35, 0.25)
        return p
    return sampled(1.2, pose, 24, root={"keys": root})


def low_move_clips():
    return {
        "Crouch Idle": sampled(2.0, lambda t: crouch_pose(t, False), 8),
        "Crouch Walk": sampled(1.2, lambda t: crouch_pose(t, True), 16, events=steps("OnCrouching", [0.0, 0.5])),
        "Stand To Crawl": sampled(0.8, transition_pose(REST, CRAWL), 8),
        "Crawl Idle": sampled(2.0, lambda t: crawl_pose(t, False), 8),
        "Crawl Forward": sampled(1.2, lambda t: crawl_pose(t, True), 16, events=steps("OnCrouching", [0.0, 0.5])),
        "Crawl To Stand": sampled(0.8, transition_pose(CRAWL, REST), 8),
        "Roll": sampled(0.8, roll_pose, 16, root={"keys": [[0, 0, 0, 0, 0], [1, 0, 0, 5.6, 0]]}),
        "Vault": vault_clip(),
        "Short Climb": short_climb_clip(),
    }


def low_move_states():
    return [
        state("Crouch", blend("Speed", (0, "Crouch Idle"), (3, "Crouch Walk"))),
        state("Stand to Crawl", "Stand To Crawl", False, to("Crawl", 0.1)),
        state("Crawl", blend("Speed", (0, "Crawl Idle"), (2, "Crawl Forward"))),
        state("Crawl to Stand", "Crawl To Stand", False, to("Grounded", 0.15)),
        state("Roll", "Roll", False, to("Grounded", 0.15)),
        state("Vault", "Vault", False, to("Grounded", 0.2)),
        state("Short Climb", "Short Climb", False, to("Grounded", 0.2)),
    ]


# ----------------------------------------------------------------------------------------------------------
# Ladder and pipe


def ladder_pose(direction, hand_x, foot_x, depth):
    """Hands and feet on the rungs; each hand grips for half a cycle while the body moves 0.6 m past it."""
    def pose(t):
        p = {"hips": (0.0, 0.95, 0.05), "head": (0.0, 1.6, 0.12)}
        for name, phase, x, low, high, z in (
                ("leftHand", 0.0, -hand_x, 1.35, 1.95, depth),
                ("rightHand", 0.5, hand_x, 1.35, 1.95, depth),
                ("rightFoot", 0.0, foot_x, 0.05, 0.65, depth - 0.05),
                ("leftFoot", 0.5, -foot_x, 0.05, 0.65, depth - 0.05)):
            u = (t + phase) % 1.0
            if direction == 0:
                y = (low + high) / 2 + (0.15 if phase == 0.0 else -0.15)
                p[name] = (x, y, z)
                continue
            if u < 0.5:
                y = high - (high - low) * (u / 0.5)       # gripping: slides down past the climbing body
                dz = 0.0
            else:
                y = low + (high - low) * ((u - 0.5) / 0.5)  # reaching up to the next rung
                dz = -0.08 * math.sin((u - 0.5) * 2 * math.pi)
            if direction < 0:
                y = low + high - y
            p[name] = (x, y, z + dz)
        return p
    return pose


# ----------------------------------------------------------------------------------------------------------
# Wall runs, ladders and pipes (docs/walls-and-ladders.md). The ladder and pipe poses hold the hands and feet
# at the climbing surface: a ladder's climbing frame stands 0.03 m in front of its rungs and a pipe's 0.05 m
# in front of the pipe, and the climber 0.3 m behind the frame.

LADDER_DEPTH = 0.33  # from the root to the rungs
PIPE_DEPTH = 0.37    # from the root to the front of the pipe
CLIMB_OFF_RISE = 1.0     # the climb-off lifts the root this much...
CLIMB_OFF_FORWARD = 0.85  # ...and carries it this far over the top
# The top limit of a ladder that climbs off stands this far above the top it climbs onto: the head stops
# there, and the rise then puts the feet just above the top.
CLIMB_OFF_TOP_LIMIT = 1.8 - CLIMB_OFF_RISE + 0.05
# On a ladder or pipe the climbing IK takes the hands fully to the targets the ladder ability gives (on the
# climbing plane); no sideways draw, no foot correction.
LADDER_IK_CURVES = {"LeftHand": constant(1), "RightHand": constant(1), "HandHorOffset": constant(1),
                    "FootIK": constant(0)}


def ladder_climb_off_clip():
    """From the top of a ladder onto the platform behind it: the hands grip the platform's edge, the body
    rises past them and steps forward over them."""
    root = [[0, 0, 0, 0, 0], [0.45, 0, CLIMB_OFF_RISE, 0.1, 0], [0.8, 0, CLIMB_OFF_RISE, CLIMB_OFF_FORWARD, 0],
            [1, 0, CLIMB_OFF_RISE, CLIMB_OFF_FORWARD, 0]]
    edge = (1.8 - CLIMB_OFF_TOP_LIMIT, LADDER_DEPTH + 0.1)  # the platform's edge, seen from the start

    def pose(t):
        p = interpolate([
            (0.0, ladder_pose(0, 0.2, 0.15, LADDER_DEPTH)(0.0)),
            (0.4, {"hips": (0.0, 0.45, 0.2), "head": (0.0, 0.85, 0.5), "leftFoot": (-0.15, 0.3, 0.25),
                   "rightFoot": (0.15, 0.05, 0.3)}),
            (0.65, {"hips": (0.0, 0.7, 0.1), "head": (0.0, 1.3, 0.3), "leftFoot": (-0.12, 0.0, 0.1),
                    "rightFoot": (0.12, 0.2, 0.3)}),
            (0.9, REST),
            (1.0, REST)], t)
        for name, x in (("leftHand", -0.25), ("rightHand", 0.25)):
            # The edge is at the climber's waist at first: the hands reach down to it as the body rises.
            reach = p[name]
            planted(p, name, (x, edge[0], edge[1]), root, t, 0.35, 0.3)
            if t < 0.3:
                s = t / 0.3
                p[name] = lerp(reach, p[name], s * s * (3 - 2 * s))
        return p
    return sampled(1.4, pose, 28, root={"keys": root}, events=steps("OnLadder", [0.2]),
                   curves={"LeftHand": constant(0), "RightHand": constant(0), "HandHorOffset": constant(1),
                           "FootIK": constant(0)})


def walls_and_ladders_clips(c):
    c["Ladder Climb Off Top"] = ladder_climb_off_clip()


def walls_and_ladders_states():
    return [state("Ladder.Climb Off Top", "Ladder Climb Off Top", False, to("Grounded", 0.2))]


# ----------------------------------------------------------------------------------------------------------
# Hanging


def braced_hang(t=0.0, shimmy=0.0):
    """The braced hanging pose: hands on the grab point, arms long, the body leaning back from the wall and the
    feet on it, toes touching. The hips stay far enough out that the knees, bent towards the wall, stay off
    it."""
    sway = 0.01 * math.sin(t * 2 * math.pi)
    return {"leftHand": (-HAND_X, GRIP_Y, GRIP_Z), "rightHand": (HAND_X, GRIP_Y, GRIP_Z),
            "leftFoot": (-0.15, 0.4, 0.2), "rightFoot": (0.15, 0.32, 0.2),
            "hips": (0.0, 0.95 + sway, -0.15), "head": (0.0, 1.62 + sway, 0.18)}


def free_hang(t=0.0):
    # Straight under the hands, as close to the wall as the chest and the toes allow.
    swing = 0.03 * math.sin(t * 2 * math.pi)
    return {"leftHand": (-HAND_X, GRIP_Y, GRIP_Z), "rightHand": (HAND_X, GRIP_Y, GRIP_Z),
            "leftFoot": (-0.1, 0.05, 0.13 + swing), "rightFoot": (0.1, 0.05, 0.13 + swing),
            "hips": (0.0, 0.95, 0.18 + swing * 0.5), "head": (0.0, 1.55, 0.22)}


def shimmy(base_pose, speed, length):
    """Shimmy to the right: each hand grips for 60 % of its half cycle, sliding left as the body moves right,
    then reaches back out; the feet step along. Root velocity speed m/s to the right."""
    slide = speed * length * 0.5 * 0.6

    def pose(t):
        p = dict(base_pose(t))
        for name, phase, anchor in (("rightHand", 0.0, HAND_X + slide / 2), ("leftHand", 0.5, -HAND_X + slide / 2),
                                    ("rightFoot", 0.25, p["rightFoot"][0] + slide / 2),
                                    ("leftFoot", 0.75, p["leftFoot"][0] + slide / 2)):
            u = (t * 2 + phase) % 1.0
            x0, y0, z0 = p[name]
            if u < 0.6:
                x, lift = anchor - slide * (u / 0.6), 0.0
            else:
                s = (u - 0.6) / 0.4
                x, lift = anchor - slide + slide * s, 0.05 * math.sin(s * math.pi)
            p[name] = (x, y0 + lift, z0)
        return p
    return pose


HANG_CURVES = {"LeftHand": constant(1), "RightHand": constant(1), "HandHorOffset": constant(1)}


def hang_curves(foot_ik):
    c = dict(HANG_CURVES)
    c["FootIK"] = constant(foot_ik)
    return c


def start_climb_clip():
    reach = {"leftHand": (-HAND_X, HAND_Y + 0.1, HAND_Z - 0.05), "rightHand": (HAND_X, HAND_Y + 0.1, HAND_Z - 0.05),
             "leftFoot": (-0.12, 0.1, 0.12), "rightFoot": (0.12, 0.05, 0.1),
             "hips": (0.0, 0.95, 0.05), "head": (0.0, 1.55, 0.22)}
    return sampled(0.4, transition_pose(reach, braced_hang()), 8,
                   curves={"LeftHand": [[0, 0.5], [0.6, 1], [1, 1]], "RightHand": [[0, 0.5], [0.6, 1], [1, 1]],
                           "FootIK": [[0, 0], [1, 1]], "HandHorOffset": constant(1)})


def world_keyed(keys, root):
    """A pose from keys in the clip's starting frame (the wall's), eased between keys in that frame and seen
    from the root at t, so that a limb moving round the ledge's corner follows the path it is given there.
    A key marked "local" is a pose relative to the root at its own time."""
    def world_key(t, pose):
        if pose.get("local"):
            position, yaw = root_at(root, t)
            return {n: add(rot_y(pose[n], yaw), position) for n in POINTS}
        return pose

    world = [(t, world_key(t, pose)) for t, pose in keys]

    def pose(t):
        p = interpolate(world, t)
        return {n: to_local(p[n], root, t) for n in POINTS}
    return pose


def climb_up_clip():
    # In the wall's frame the ledge's top is at y = HAND_Y and its face at z = HAND_Z. The body rises with the
    # legs hanging below it (knees forward but out of the wall), the hips pass over the edge, the right knee
    # comes onto the top with the foot behind it, then the left leg follows and the climber stands.
    root = [[0, 0, 0, 0, 0], [0.35, 0, 1.2, 0.05, 0], [0.6, 0, 1.85, 0.5, 0], [0.85, 0, 1.9, 1.15, 0],
            [1, 0, 1.9, 1.15, 0]]
    top, face = HAND_Y, HAND_Z
    hang = braced_hang()
    keys = [
        (0.0, hang),
        (0.25, {"hips": (0.0, top - 0.3, -0.05), "head": (0.0, top + 0.3, 0.22),
                "leftFoot": (-0.15, top - 1.15, -0.1), "rightFoot": (0.15, top - 1.1, -0.05)}),
        (0.42, {"hips": (0.0, top + 0.25, 0.2), "head": (0.0, top + 0.7, face + 0.22),
                "leftFoot": (-0.15, top - 0.65, -0.15), "rightFoot": (0.15, top - 0.6, -0.1)}),
        (0.55, {"hips": (0.0, top + 0.55, 0.35), "head": (0.0, top + 1.05, face + 0.32),
                "leftFoot": (-0.15, top - 0.35, -0.1), "rightFoot": (0.15, top + 0.15, face - 0.25)}),
        (0.66, {"hips": (0.0, top + 0.75, face + 0.2), "head": (0.0, top + 1.4, face + 0.5),
                "leftFoot": (-0.15, top + 0.15, face - 0.3), "rightFoot": (0.15, top + 0.05, face + 0.35)}),
        (0.85, dict(REST, local=True)),
        (1.0, dict(REST, local=True)),
    ]
    # Before the hands let go they are planted on the edge below; then they push on the top and swing up.
    for t, pose in keys:
        if not pose.get("local"):
            reach = {0.55: (top + 0.45, face + 0.3), 0.66: (top + 0.8, face + 0.45)}.get(t, (top, face))
            pose.setdefault("leftHand", (-HAND_X, reach[0], reach[1]))
            pose.setdefault("rightHand", (HAND_X, reach[0], reach[1]))
    body = world_keyed(keys, root)

    def pose(t):
        p = body(t)
        for name, x in (("leftHand", -HAND_X), ("rightHand", HAND_X)):
            planted(p, name, (x, GRIP_Y, GRIP_Z), root, t, 0.42, 0.15)
        return p
    return sampled(1.6, pose, 64, root={"keys": root},
                   curves={"LeftHand": [[0, 1], [0.4, 1], [0.5, 0], [1, 0]],
                           "RightHand": [[0, 1], [0.4, 1], [0.5, 0], [1, 0]],
                           "FootIK": [[0, 1], [0.3, 0], [1, 0]], "HandHorOffset": constant(1)})


def hang_climb_up_clip():
    root = [[0, 0, 0, 0, 0], [0.3, 0, 0.2, 0, 0], [0.8, 0, 1.0, 0.08, 0], [1, 0, 1.1, 0.1, 0]]
    hang = free_hang()

    def pose(t):
        p = interpolate([
            (0.0, hang),
            (0.5, {"hips": (0.0, 0.7, 0.3), "head": (0.0, 1.2, 0.38), "leftFoot": (-0.12, 0.25, 0.35),
                   "rightFoot": (0.12, 0.2, 0.3)}),
            (1.0, {"hips": (0.0, 0.35, 0.25), "head": (0.0, 0.85, 0.45), "leftFoot": (-0.15, 0.0, 0.2),
                   "rightFoot": (0.15, 0.3, 0.35)})], t)
        for name, x in (("leftHand", -HAND_X), ("rightHand", HAND_X)):
            p[name] = to_local((x, HAND_Y, HAND_Z), root, t)
        return p
    return sampled(1.0, pose, 20, root={"keys": root},
                   curves={"LeftHand": constant(1), "RightHand": constant(1), "FootIK": constant(0),
                           "HandHorOffset": constant(1)})


def hang_climb_up_end_clip():
    root = [[0, 0, 0, 0, 0], [0.3, 0, 0.6, 0.3, 0], [0.6, 0, 0.8, 0.7, 0], [0.85, 0, 0.8, 1.05, 0],
            [1, 0, 0.8, 1.05, 0]]
    hands_world = HAND_Y - 1.1, HAND_Z - 0.1  # where the hands are after the pull-up

    def pose(t):
        p = interpolate([
            (0.0, {"hips": (0.0, 0.35, 0.25), "head": (0.0, 0.85, 0.45), "leftFoot": (-0.15, 0.0, 0.2),
                   "rightFoot": (0.15, 0.3, 0.35)}),
            (0.3, {"hips": (0.0, 0.4, 0.1), "head": (0.0, 0.85, 0.45), "leftFoot": (-0.15, -0.2, -0.2),
                   "rightFoot": (0.12, 0.05, 0.3)}),
            (0.85, REST),
            (1.0, REST)], t)
        for name, x in (("leftHand", -HAND_X), ("rightHand", HAND_X)):
            planted(p, name, (x, hands_world[0], hands_world[1]), root, t, 0.22, 0.35)
        return p
    return sampled(1.0, pose, 20, root={"keys": root},
                   curves={"LeftHand": [[0, 1], [0.35, 1], [0.5, 0], [1, 0]],
                           "RightHand": [[0, 1], [0.35, 1], [0.5, 0], [1, 0]], "FootIK": constant(0),
                           "HandHorOffset": constant(1)})


def hop_right_clip():
    hang = braced_hang()
    keys = [
        (0.0, hang),
        (0.3, {"rightHand": (0.6, HAND_Y + 0.05, HAND_Z), "leftHand": (-0.1, HAND_Y, HAND_Z),
               "hips": (0.2, 1.0, -0.1), "head": (0.25, 1.6, 0.15), "leftFoot": (0.0, 0.35, 0.15),
               "rightFoot": (0.35, 0.45, 0.15)}),
        (0.7, {"rightHand": (0.3, HAND_Y, HAND_Z), "leftHand": (-0.35, HAND_Y + 0.05, HAND_Z),
               "hips": (-0.05, 0.95, -0.12), "head": (-0.03, 1.56, 0.15), "leftFoot": (-0.2, 0.4, 0.18),
               "rightFoot": (0.15, 0.33, 0.18)}),
        (1.0, hang),
    ]
    return sampled(0.5, lambda t: interpolate(keys, t), 10, curves=hang_curves(1))


def hop_up_clip():
    hang = braced_hang()
    keys = [
        (0.0, hang),
        (0.4, {"rightHand": (0.2, HAND_Y + 0.3, HAND_Z), "leftHand": (-0.2, HAND_Y + 0.3, HAND_Z),
               "hips": (0.0, 1.2, -0.1), "head": (0.0, 1.8, 0.15), "leftFoot": (-0.15, 0.6, 0.18),
               "rightFoot": (0.15, 0.52, 0.18)}),
        (1.0, hang),
    ]
    return sampled(0.4, lambda t: interpolate(keys, t), 8,
                   curves={"LeftHand": constant(1), "RightHand": constant(1), "FootIK": [[0, 1], [0.4, 0.3], [1, 1]],
                           "HandHorOffset": [[0, 1], [0.4, 0.5], [1, 1]]})


def hop_drop_clip():
    hang = braced_hang()
    keys = [
        (0.0, hang),
        (0.4, {"rightHand": (0.28, HAND_Y + 0.1, HAND_Z - 0.05), "leftHand": (-0.28, HAND_Y + 0.15, HAND_Z - 0.05),
               "hips": (0.0, 1.05, -0.05), "head": (0.0, 1.65, 0.18), "leftFoot": (-0.12, 0.2, 0.1),
               "rightFoot": (0.12, 0.15, 0.1)}),
        (1.0, hang),
    ]
    return sampled(0.4, lambda t: interpolate(keys, t), 8,
                   curves={"LeftHand": constant(1), "RightHand": constant(1), "FootIK": [[0, 1], [0.4, 0], [1, 1]],
                           "HandHorOffset": constant(1)})


def hop_side_clip():
    hang = braced_hang()
    keys = [
        (0.0, hang),
        (0.2, {"rightHand": (0.6, HAND_Y, HAND_Z - 0.1), "leftHand": (-0.05, HAND_Y - 0.1, HAND_Z - 0.1),
               "hips": (0.15, 0.95, -0.1), "head": (0.25, 1.55, 0.12), "leftFoot": (-0.05, 0.3, 0.12),
               "rightFoot": (0.3, 0.4, 0.12)}),
        (0.6, {"rightHand": (0.55, 1.5, 0.1), "leftHand": (-0.4, 1.3, 0.1), "hips": (0.0, 0.95, 0.0),
               "head": (0.1, 1.6, 0.05), "leftFoot": (-0.15, 0.2, 0.0), "rightFoot": (0.2, 0.3, 0.05)}),
        (1.0, falling_pose(0.0)),
    ]
    return sampled(0.8, lambda t: interpolate(keys, t), 16,
                   curves={"LeftHand": [[0, 1], [0.15, 0], [1, 0]], "RightHand": [[0, 1], [0.15, 0], [1, 0]],
                           "FootIK": [[0, 1], [0.1, 0], [1, 0]], "HandHorOffset": constant(1)})


def jump_from_wall_clip():
    hang = braced_hang()
    crouch = {"leftHand": (-HAND_X, HAND_Y, HAND_Z), "rightHand": (HAND_X, HAND_Y, HAND_Z),
              "leftFoot": (-0.18, 0.62, 0.18), "rightFoot": (0.18, 0.58, 0.18),
              "hips": (0.05, 1.05, -0.12), "head": (-0.08, 1.62, 0.12)}
    # At 0.6 the climbing code turns the character away from the wall and launches it: the pose after that
    # is seen from the turned character.
    launch = {"leftHand": (-0.35, 1.45, 0.05), "rightHand": (0.35, 1.5, 0.1), "leftFoot": (-0.12, 0.25, -0.3),
              "rightFoot": (0.12, 0.35, -0.2), "hips": (0.0, 0.95, -0.05), "head": (0.0, 1.6, 0.05)}
    keys = [(0.0, hang), (0.5, crouch), (0.6, crouch), (0.62, launch), (1.0, falling_pose(0.0))]
    return sampled(1.0, lambda t: interpolate(keys, t), 50,
                   curves={"LeftHand": [[0, 1], [0.55, 1], [0.62, 0], [1, 0]],
                           "RightHand": [[0, 1], [0.55, 1], [0.62, 0], [1, 0]],
                           "FootIK": [[0, 1], [0.55, 1], [0.6, 0], [1, 0]], "HandHorOffset": constant(1)})


def corner_out_right_clip():
    hang = braced_hang()
    keys = [
        (0.0, hang),
        (0.45, {"rightHand": (0.5, HAND_Y, HAND_Z + 0.15), "leftHand": (-0.05, HAND_Y, HAND_Z),
                "hips": (0.15, 0.95, 0.0), "head": (0.2, 1.6, 0.2), "leftFoot": (0.0, 0.4, 0.18),
                "rightFoot": (0.3, 0.35, 0.22)}),
        (1.0, hang),
    ]
    return sampled(0.5, lambda t: interpolate(keys, t), 10, curves=hang_curves(1))


def braced_drop_clip():
    root = [[0, 0, 0, 0, 0], [0.6, 0, -0.5, -0.15, 0], [1, 0, -0.5, -0.15, 0]]

    def pose(t):
        p = interpolate([(0.0, braced_hang()), (0.25, free_hang()),
                         (0.7, {"hips": (0.0, 0.95, 0.1), "head": (0.0, 1.6, 0.15), "leftFoot": (-0.12, 0.1, 0.15),
                                "rightFoot": (0.12, 0.1, 0.15), "leftHand": (-0.35, 1.7, 0.25),
                                "rightHand": (0.35, 1.7, 0.25)}),
                         (1.0, falling_pose(0.0))], t)
        for name, x in (("leftHand", -HAND_X), ("rightHand", HAND_X)):
            planted(p, name, (x, GRIP_Y, GRIP_Z), root, t, 0.08, 0.3)
        return p
    return sampled(0.6, pose, 12, root={"keys": root},
                   curves={"LeftHand": [[0, 1], [0.3, 0], [1, 0]], "RightHand": [[0, 1], [0.3, 0], [1, 0]],
                           "FootIK": [[0, 1], [0.2, 0], [1, 0]], "HandHorOffset": constant(1)})


def drop_to_ledge_below_clip():
    # Starts standing DistanceOnLedgeToDrop (0.5 m) back from the edge face, facing out; steps to the edge,
    # crouches, turns round to face the wall and lowers itself into the braced hang below the edge. From the
    # crouch on, the body is keyed in the starting frame, where the wall is below y = 0 and behind z = 0.5:
    # the hips and feet go out past the face before they go down.
    root = [[0, 0, 0, 0, 0], [0.25, 0, 0, 0.45, 0], [0.55, 0, -0.7, 0.75, 180], [0.9, 0, -2.0, 0.9, 180],
            [1, 0, -2.0, 0.9, 180]]
    edge_z = 0.5
    crouch = dict(REST, hips=(0.0, 0.8, 0.05), head=(0.0, 1.45, 0.15), local=True)
    keys = [
        (0.0, dict(REST, local=True)),
        (0.25, crouch),
        (0.4, {"hips": (0.0, 0.45, edge_z + 0.05), "head": (0.0, 0.95, edge_z),
               "leftFoot": (-0.15, 0.0, edge_z - 0.15), "rightFoot": (0.15, 0.0, edge_z - 0.1),
               "leftHand": (-0.28, 0.4, edge_z), "rightHand": (0.28, 0.4, edge_z)}),
        (0.47, {"hips": (0.0, 0.35, edge_z + 0.4), "head": (0.0, 0.9, edge_z + 0.3),
                "leftFoot": (0.0, 0.05, edge_z + 0.38), "rightFoot": (-0.1, 0.05, edge_z + 0.4),
                "leftHand": (0.22, 0.35, edge_z + 0.12), "rightHand": (-0.22, 0.35, edge_z + 0.12)}),
        (0.55, {"hips": (0.0, -0.05, edge_z + 0.75), "head": (0.0, 0.55, edge_z + 0.5),
                "leftFoot": (0.15, -0.9, edge_z + 0.4), "rightFoot": (-0.15, -0.8, edge_z + 0.4),
                "leftHand": (HAND_X, -0.05, edge_z + 0.14), "rightHand": (-HAND_X, -0.05, edge_z + 0.14)}),
        (0.9, dict(braced_hang(), local=True)),
        (1.0, dict(braced_hang(), local=True)),
    ]
    body = world_keyed(keys, root)

    def pose(t):
        p = body(t)
        if t >= 0.55:
            for name, x in (("leftHand", HAND_X), ("rightHand", -HAND_X)):
                # On the top, just out from the face. In play the root reaches the edge about 0.1 m short of
                # its keys (the capsule stops there) and the matching onto the ledge below closes that by
                # 0.95: the hands keep out by as much until then.
                lag = 0.1 * (1.0 - min(1.0, max(0.0, (t - 0.55) / 0.4)))
                p[name] = to_local((x, -0.05, edge_z + 0.04 + lag), root, t)
        return p
    return sampled(1.6, pose, 48, root={"keys": root},
                   curves={"LeftHand": [[0, 0], [0.6, 0], [0.9, 1], [1, 1]],
                           "RightHand": [[0, 0], [0.6, 0], [0.9, 1], [1, 1]],
                           "FootIK": [[0, 0], [0.85, 0], [1, 1]], "HandHorOffset": constant(1)})


def clips():
    walk = gait(0.3, 0.13, 0.02, 0.94, 0.03, 0.15)
    run = gait(0.42, 0.3, 0.02, 0.9, 0.15, 0.28, hand_y=1.0)
    back = lambda t: walk(1.0 - t)
    strafe_right = gait(0.25, 0.12, 0.015, 0.94, 0.0, 0.0, side=1)
    c = {}
    c["Idle"] = sampled(2.0, idle_pose, 8)
    c["Walk"] = sampled(1.0, walk, 16, events=steps("OnFootstep", [0.0, 0.5]))
    c["Run"] = sampled(0.7, run, 16, events=steps("OnFootstep", [0.0, 0.5]))
    c["Walk Back"] = sampled(1.1, back, 16, events=steps("OnFootstep", [0.0, 0.5]))
    c["Strafe Right"] = sampled(1.0, strafe_right, 16, events=steps("OnFootstep", [0.0, 0.5]))
    c["Strafe Left"] = mirrored_clip(c["Strafe Right"])
    c.update(low_move_clips())
    c["Wall Run"] = sampled(1.2, wall_run_pose, 24, events=steps("OnFootstep", [0.0, 0.25, 0.5, 0.75]))
    c["Push Idle"] = sampled(2.0, push_pose(0), 4)
    c["Push"] = sampled(1.2, push_pose(0.25), 16, events=steps("OnFootstep", [0.0, 0.5]))
    c["Pull"] = sampled(1.2, lambda t: push_pose(0.25)(1.0 - t), 16, events=steps("OnFootstep", [0.0, 0.5]))
    c["Push Right"] = sampled(1.2, push_pose(0.2, side=1), 16, events=steps("OnFootstep", [0.0, 0.5]))
    c["Push Left"] = mirrored_clip(c["Push Right"])
    c["Jump"] = jump_clip()
    c["Falling"] = sampled(0.8, falling_pose, 8)
    c["Hard Land"] = hard_land_clip()
    c["Ladder Idle"] = sampled(1.0, ladder_pose(0, 0.2, 0.15, LADDER_DEPTH), 4, curves=LADDER_IK_CURVES)
    c["Ladder Up"] = sampled(1.0, ladder_pose(1, 0.2, 0.15, LADDER_DEPTH), 16, events=steps("OnLadder", [0.0, 0.5]),
                             curves=LADDER_IK_CURVES)
    c["Ladder Down"] = sampled(1.0, ladder_pose(-1, 0.2, 0.15, LADDER_DEPTH), 16,
                               events=steps("OnLadder", [0.0, 0.5]), curves=LADDER_IK_CURVES)
    c["Pipe Idle"] = sampled(1.0, ladder_pose(0, 0.07, 0.08, PIPE_DEPTH), 4, curves=LADDER_IK_CURVES)
    c["Pipe Up"] = sampled(1.2, ladder_pose(1, 0.07, 0.08, PIPE_DEPTH), 16, events=steps("OnLadder", [0.0, 0.5]),
                           curves=LADDER_IK_CURVES)
    c["Pipe Down"] = sampled(1.2, ladder_pose(-1, 0.07, 0.08, PIPE_DEPTH), 16, events=steps("OnLadder", [0.0, 0.5]),
                             curves=LADDER_IK_CURVES)
    c["Start Climb"] = start_climb_clip()
    c["Brace Hang"] = sampled(1.0, lambda t: braced_hang(t), 8, curves=hang_curves(1))
    c["Brace Shimmy Right"] = sampled(1.0, shimmy(braced_hang, 0.6, 1.0), 20, root={"velocity": [0.6, 0, 0]},
                                      curves=hang_curves(1))
    c["Brace Shimmy Left"] = mirrored_clip(c["Brace Shimmy Right"])
    c["Free Hang"] = sampled(1.2, free_hang, 8, curves=hang_curves(0))
    c["Free Shimmy Right"] = sampled(1.2, shimmy(free_hang, 0.5, 1.2), 20, root={"velocity": [0.5, 0, 0]},
                                     curves=hang_curves(0))
    c["Free Shimmy Left"] = mirrored_clip(c["Free Shimmy Right"])
    c["Climb Up"] = climb_up_clip()
    c["Hang Climb Up"] = hang_climb_up_clip()
    c["Hang Climb Up End"] = hang_climb_up_end_clip()
    c["Hop Right"] = hop_right_clip()
    c["Hop Up"] = hop_up_clip()
    c["Hop Drop"] = hop_drop_clip()
    c["Hop Side"] = hop_side_clip()
    c["Jump From Wall"] = jump_from_wall_clip()
    c["Corner Out Right"] = corner_out_right_clip()
    c["Braced Drop"] = braced_drop_clip()
    c["Drop To Ledge Below"] = drop_to_ledge_below_clip()
    walls_and_ladders_clips(c)
    push_clips(c)
    return c


def blend(parameter, *children):
    return {"blend": parameter, "children": [{"threshold": t, "motion": m} for t, m in children]}


def state(name, motion, loop=True, exit=None, **extra):
    s = {"name": name, "motion": motion, "loop": loop}
    s.update(extra)
    if exit:
        s["exit"] = exit
    return s


def to(target, duration, exit_time=1.0):
    return {"to": target, "exitTime": exit_time, "duration": duration}


def states():
    brace_idle = blend("HangWeight",
                       (0, blend("Horizontal", (-1, "Brace Shimmy Left"), (0, "Brace Hang"), (1, "Brace Shimmy Right"))),
                       (1, blend("Horizontal", (-1, "Free Shimmy Left"), (0, "Free Hang"), (1, "Free Shimmy Right"))))
    return [
        state("Grounded", blend("Speed", (0, "Idle"), (2, "Walk"), (5.3, "Run"))),
        state("Strafe", blend("Vertical", (-1, "Walk Back"),
                              (0, blend("Horizontal", (-1, "Strafe Left"), (0, "Idle"), (1, "Strafe Right"))),
                              (1, "Walk"))),
        *low_move_states(),
        state("Wall Run", "Wall Run", False, to("Air.Falling", 0.2), mirrorParameter="Mirror"),
        state("Push Blend", blend("Vertical", (-1, "Pull"),
                                  (0, blend("Horizontal", (-1, "Push Left"), (0, "Push Idle"), (1, "Push Right"))),
                                  (1, "Push")), speedParameter="Motion Speed"),
        state("Air.Jump", "Jump", False, to("Air.Falling", 0.2)),
        state("Air.Falling", "Falling"),
        state("Air.Hard Land", "Hard Land", False, to("Grounded", 0.2)),
        state("Ladder", blend("Vertical", (-1, "Ladder Down"), (0, "Ladder Idle"), (1, "Ladder Up"))),
        state("Pipe", blend("Vertical", (-1, "Pipe Down"), (0, "Pipe Idle"), (1, "Pipe Up"))),
        state("Climb.Start Climb", "Start Climb", False, to("Climb.Brace Idle", 0.15)),
        state("Climb.Brace Idle", brace_idle),
        state("Climb.Climb up", "Climb Up", False, to("Grounded", 0.2)),
        state("Climb.Hang Climb up", "Hang Climb Up", False, to("Climb.Hang Climb Up - End", 0.1)),
        state("Climb.Hang Climb Up - End", "Hang Climb Up End", False, to("Grounded", 0.2)),
        state("Climb.Hop Right", "Hop Right", False, to("Climb.Brace Idle", 0.1)),
        state("Climb.Hop Left", "Hop Right", False, to("Climb.Brace Idle", 0.1), mirror=True),
        state("Climb.Hop Up", "Hop Up", False, to("Climb.Brace Idle", 0.1)),
        state("Climb.Hop Drop", "Hop Drop", False, to("Climb.Brace Idle", 0.1)),
        state("Climb.Hop Side", "Hop Side", False, to("Air.Falling", 0.2), mirrorParameter="Mirror"),
        state("Climb.Jump From Wall", "Jump From Wall", False, to("Air.Falling", 0.2), mirrorParameter="Mirror"),
        state("Climb.Right Corner Out", "Corner Out Right", False, to("Climb.Brace Idle", 0.1)),
        state("Climb.Left Corner Out", "Corner Out Right", False, to("Climb.Brace Idle", 0.1), mirror=True),
        state("Climb.Braced Drop", "Braced Drop", False, to("Air.Falling", 0.2)),
        state("Climb.Drop to Ledge Bellow", "Drop To Ledge Below", False, to("Climb.Brace Idle", 0.15)),
    ] + push_states() + walls_and_ladders_states()


def parameters():
    floats = [("Speed", 0), ("Motion Speed", 1), ("Horizontal", 0), ("Vertical", 0), ("HangWeight", 0),
              ("HandHorOffset", 1), ("LeftHand", 0), ("RightHand", 0), ("FootIK", 0)]
    result = [{"name": n, "type": "float", "default": d} for n, d in floats]
    result.append({"name": "Mirror", "type": "bool", "default": False})
    return result


def compact(obj, indent=0):
    """JSON with one key or short array per line, so that diffs of the asset stay readable."""
    pad = "  " * indent
    if isinstance(obj, dict):
        if not obj:
            return "{}"
        flat = json.dumps(obj)
        if all(not isinstance(v, (dict, list)) for v in obj.values()) and len(flat) < 100:
            return flat
        items = [f'{pad}  {json.dumps(k)}: {compact(v, indent + 1)}' for k, v in obj.items()]
        return "{\n" + ",\n".join(items) + f"\n{pad}}}"
    if isinstance(obj, list):
        if all(not isinstance(v, (dict, list)) for v in obj):
            return json.dumps(obj)
        if all(isinstance(v, list) and all(not isinstance(x, (dict, list)) for x in v) for v in obj):
            return "[" + ", ".join(json.dumps(v) for v in obj) + "]"
        items = [f"{pad}  {compact(v, indent + 1)}" for v in obj]
        return "[\n" + ",\n".join(items) + f"\n{pad}]"
    return json.dumps(obj)


def main():
    asset = {
        "version": 1,
        "hangOffset": list(HANG_OFFSET),
        "skeleton": {"rest": {n: list(REST[n]) for n in POINTS}, "shoulderWidth": 0.36, "hipWidth": 0.2,
                     "upperArm": 0.32, "lowerArm": 0.3, "upperLeg": 0.48, "lowerLeg": 0.48},
        "parameters": parameters(),
        "clips": clips(),
        "layers": [{"name": "Base Layer", "weight": 1, "ikPass": True, "defaultState": "Grounded",
                    "states": states()}],
    }
    with open(sys.argv[1], "w") as out:
        out.write(compact(asset) + "\n")


main()
