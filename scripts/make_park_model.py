#!/usr/bin/env python3
"""Writes Assets/Models/ParkSection.glb, the park's modelled section, as a Blender export would lay it out:
a root node with one child node per piece, each a box mesh placed by its node's translation and rotation, and a
material per kind of surface. The node "Wall-ledge" carries the "-ledge" suffix, so the level loader puts it on
the climbable layer.

Coordinates below are the engine's (x east, y up, z north, metres, relative to the section's object); glTF is
right-handed with +z towards the viewer, so z is negated on the way out and the boxes keep their top view.

Run from the repository root: python3 scripts/make_park_model.py
"""

import json
import math
import struct
from pathlib import Path

OUTPUT = Path(__file__).resolve().parent.parent / "Assets" / "Models" / "ParkSection.glb"

MATERIALS = [
    ("Stone", [0.56, 0.6, 0.52, 1.0]),
    ("Ledge Orange", [0.86, 0.5, 0.2, 1.0]),
    ("Slate Blue", [0.36, 0.44, 0.62, 1.0]),
]

# name, centre (engine frame), size, turn about the vertical (degrees), material
PIECES = [
    ("Floor", (0.0, 0.1, 0.0), (10.0, 0.2, 10.0), 0.0, 0),
    ("Wall-ledge", (0.0, 1.55, 2.1), (5.0, 2.7, 1.2), 0.0, 1),
    ("Pillar", (4.0, 1.7, -3.0), (1.0, 3.0, 1.0), 45.0, 2),
]


def box_mesh(size):
    """Eight corners and twelve triangles wound counter-clockwise seen from outside (glTF's front faces)."""
    hx, hy, hz = (s / 2.0 for s in size)
    corners = [(x, y, z) for x in (-hx, hx) for y in (-hy, hy) for z in (-hz, hz)]
    # Corner i has x from bit 2, y from bit 1, z from bit 0; each face lists its corners counter-clockwise
    # seen from outside in glTF's right-handed frame.
    faces = [
        (4, 6, 7, 5),  # +x
        (0, 1, 3, 2),  # -x
        (2, 3, 7, 6),  # +y
        (0, 4, 5, 1),  # -y
        (1, 5, 7, 3),  # +z
        (0, 2, 6, 4),  # -z
    ]
    indices = []
    for a, b, c, d in faces:
        indices += [a, b, c, a, c, d]
    return corners, indices


def check_winding(corners, indices):
    """Every triangle's cross(b - a, c - a) points away from the box's centre."""
    for t in range(0, len(indices), 3):
        a, b, c = (corners[i] for i in indices[t : t + 3])
        u = [b[k] - a[k] for k in range(3)]
        v = [c[k] - a[k] for k in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        centre = [(a[k] + b[k] + c[k]) / 3.0 for k in range(3)]
        assert sum(n[k] * centre[k] for k in range(3)) > 0, "a triangle faces inwards"


def padded(data, fill):
    return data + fill * ((4 - len(data) % 4) % 4)


def build():
    binary = bytearray()
    accessors, views, meshes, nodes = [], [], [], []
    for name, centre, size, turn, material in PIECES:
        corners, indices = box_mesh(size)
        check_winding(corners, indices)
        position_offset = len(binary)
        for corner in corners:
            binary += struct.pack("<3f", *corner)
        index_offset = len(binary)
        binary += struct.pack("<%dH" % len(indices), *indices)
        binary = bytearray(padded(bytes(binary), b"\0"))
        views.append({"buffer": 0, "byteOffset": position_offset, "byteLength": 12 * len(corners), "target": 34962})
        views.append({"buffer": 0, "byteOffset": index_offset, "byteLength": 2 * len(indices), "target": 34963})
        accessors.append({"bufferView": len(views) - 2, "componentType": 5126, "count": len(corners), "type": "VEC3",
                          "min": [min(c[k] for c in corners) for k in range(3)],
                          "max": [max(c[k] for c in corners) for k in range(3)]})
        accessors.append({"bufferView": len(views) - 1, "componentType": 5123, "count": len(indices),
                          "type": "SCALAR"})
        meshes.append({"name": name, "primitives": [{"attributes": {"POSITION": len(accessors) - 2},
                                                     "indices": len(accessors) - 1, "material": material}]})
        node = {"name": name, "mesh": len(meshes) - 1, "translation": [centre[0], centre[1], -centre[2]]}
        if turn:
            half = math.radians(turn) / 2.0
            node["rotation"] = [0.0, math.sin(half), 0.0, math.cos(half)]
        nodes.append(node)
    root = {"name": "Park Section", "children": list(range(1, len(nodes) + 1))}
    document = {
        "asset": {"version": "2.0", "generator": "Handhold scripts/make_park_model.py"},
        "scene": 0,
        "scenes": [{"name": "Scene", "nodes": [0]}],
        "nodes": [root] + nodes,
        "meshes": meshes,
        "materials": [{"name": n, "pbrMetallicRoughness": {"baseColorFactor": c, "metallicFactor": 0.0}}
                      for n, c in MATERIALS],
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(binary)}],
    }
    text = padded(json.dumps(document, separators=(",", ":")).encode(), b" ")
    chunks = struct.pack("<I4s", len(text), b"JSON") + text + struct.pack("<I4s", len(binary), b"BIN\0") + binary
    return struct.pack("<4sII", b"glTF", 2, 12 + len(chunks)) + chunks


if __name__ == "__main__":
    OUTPUT.parent.mkdir(parents=True, exist_ok=True)
    OUTPUT.write_bytes(build())
    print("wrote", OUTPUT)
