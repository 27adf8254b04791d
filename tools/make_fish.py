#!/usr/bin/env python3
"""Writes the four fish templates (content/Prefab/fish1..fish4.json) on the bones the fish swim
clip moves (Body, Tail, FinL, FinR). Each kind reads differently at a glance: its colour, its
build and its fins.

  fish1  orange, short and round, with a wide fan tail
  fish2  blue, long and slim, with a forked tail and long side fins
  fish3  pink, tall and flat, with a high back fin, a keel fin and a trailing tail
  fish4  purple, the biggest, broad, with whiskers and a spiky back

Every fish sits on the collision layer "Fish" with a kinematic body and a trigger box around
its body, and has a child "MousePoint" at its mouth (the point that eats the pellets).

Usage: python3 tools/make_fish.py [CONTENT_DIR]
       python3 tools/make_fish.py --check [CONTENT_DIR]   exit code 1 when a committed file differs
"""
import json
import os
import sys

# The kinds' colours, shared with the pond badges, the shop signs and the HUD icons.
COLOURS = {"fish1": ("#ff8a3d", "#e0531c"), "fish2": ("#5ec8ff", "#2a86d6"),
           "fish3": ("#ff6fa8", "#d23a78"), "fish4": ("#a57bff", "#6c44d8")}
EYE = "#1d1d2b"

# Body half sizes (x wide, y tall, z long) in the fish's own units; a fry is shown at scale 2,
# a grown fish at 5.
BODIES = {"fish1": (0.085, 0.08, 0.13), "fish2": (0.055, 0.06, 0.19),
          "fish3": (0.045, 0.12, 0.12), "fish4": (0.1, 0.08, 0.21)}


def part(name, mesh, colour, position, scale, rotation=None):
    node = {"name": name, "position": position}
    if rotation:
        node["rotation"] = rotation
    node["scale"] = scale
    node["components"] = [{"type": "MeshRenderer", "mesh": mesh, "color": colour}]
    return node


def r(v):
    return round(v, 4)


def body(kind, light, dark):
    w, h, l = BODIES[kind]
    parts = [
        part("Shape", "sphere", light, [0, 0, 0], [r(2 * w), r(2 * h), r(2 * l)]),
        part("EyeL", "sphere", EYE, [r(-0.8 * w), r(0.35 * h), r(0.6 * l)], [0.035, 0.035, 0.035]),
        part("EyeR", "sphere", EYE, [r(0.8 * w), r(0.35 * h), r(0.6 * l)], [0.035, 0.035, 0.035]),
    ]
    if kind == "fish1":
        parts.append(part("Back", "box", dark, [0, r(h * 0.95), r(-0.1 * l)], [0.012, 0.05, 0.1]))
    elif kind == "fish2":
        parts.append(part("Back", "box", dark, [0, r(h * 0.95), 0], [0.01, 0.04, 0.08]))
    elif kind == "fish3":
        # A high sail on the back and a keel below: the tall, flat look.
        parts.append(part("Back", "box", dark, [0, r(h * 1.35), r(-0.2 * l)], [0.012, 0.16, 0.14], [-20, 0, 0]))
        parts.append(part("Keel", "box", dark, [0, r(-h * 1.3), r(-0.2 * l)], [0.012, 0.12, 0.1], [20, 0, 0]))
    else:
        # A row of spikes along the back and whiskers at the mouth.
        for i, z in enumerate((0.1, -0.02, -0.14)):
            parts.append(part("Spike" + str(i), "Pyramid", dark, [0, r(h * 0.85), z], [0.03, 0.07, 0.05]))
        for side, sign in (("L", -1), ("R", 1)):
            parts.append(part("Whisker" + side, "box", dark, [r(sign * 0.06), r(-0.25 * h), r(l + 0.04)],
                              [0.008, 0.008, 0.12], [0, sign * 30, 0]))
    return parts


def tail(kind, dark):
    l = BODIES[kind][2]
    if kind == "fish1":
        fins = [part("Fin", "sphere", dark, [0, 0, -0.07], [0.02, 0.22, 0.16])]
    elif kind == "fish2":
        fins = [part("FinU", "box", dark, [0, 0.035, -0.06], [0.015, 0.1, 0.05], [-35, 0, 0]),
                part("FinD", "box", dark, [0, -0.035, -0.06], [0.015, 0.1, 0.05], [35, 0, 0])]
    elif kind == "fish3":
        fins = [part("Fin", "box", dark, [0, 0, -0.1], [0.012, 0.1, 0.2])]
    else:
        fins = [part("Fin", "box", dark, [0, 0, -0.07], [0.02, 0.2, 0.13])]
    return {"name": "Tail", "position": [0, 0, r(-l)], "children": fins}


def side_fins(kind, dark):
    w, h, _ = BODIES[kind]
    long_fins = kind == "fish2"
    size = [0.13, 0.012, 0.05] if long_fins else [0.07, 0.015, 0.06]
    fins = []
    for name, sign in (("FinL", -1), ("FinR", 1)):
        fins.append({"name": name, "position": [r(sign * w), r(-0.25 * h), 0],
                     "children": [part("Fin", "box", dark, [r(sign * size[0] / 2), 0, 0], size)]})
    return fins


def fish(kind, light, dark):
    w, h, l = BODIES[kind]
    return {
        "name": kind,
        "layer": "Fish",
        "scale": [2, 2, 2],  # a fry; grown fish are scaled up to 5
        "components": [
            {"type": "Animator", "clips": "Fish"},
            {"type": "Rigidbody", "isKinematic": True},
            {"type": "BoxCollider", "isTrigger": True, "size": [r(2 * w), r(2 * h), r(2 * l)]},
        ],
        "children": [{"name": "Body", "children": body(kind, light, dark)},
                     tail(kind, dark)] + side_fins(kind, dark) + [
                     {"name": "MousePoint", "position": [0, 0, r(l)]}],
    }


def render(kind):
    light, dark = COLOURS[kind]
    return json.dumps(fish(kind, light, dark), indent=1) + "\n"


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
    stale = []
    for kind in COLOURS:
        path = os.path.join(root, "Prefab", kind + ".json")
        text = render(kind)
        if check:
            try:
                with open(path) as committed:
                    if committed.read() != text:
                        stale.append(path)
            except FileNotFoundError:
                stale.append(path)
        else:
            with open(path, "w") as out:
                out.write(text)
    for path in stale:
        print(f"FAILED: {path} differs from what tools/make_fish.py writes; run it")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
