#!/usr/bin/env python3
"""Writes the four fish templates (content/Prefab/fish1..fish4.json): a round body, belly,
eyes, a tail and two fins, each kind in its colour, on the bones the fish swim clip moves.

Usage: python3 tools/make_fish.py [CONTENT_DIR]
"""
import json
import os
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

# The kinds' colours, shared with the pond badges, the shop signs and the HUD icons.
COLOURS = {"fish1": ("#ff8a3d", "#e0531c"), "fish2": ("#5ec8ff", "#2a86d6"),
           "fish3": ("#ff6fa8", "#d23a78"), "fish4": ("#a57bff", "#6c44d8")}


def part(name, mesh, colour, position, scale):
    return {"name": name, "position": position, "scale": scale,
            "components": [{"type": "MeshRenderer", "mesh": mesh, "color": colour}]}


def fish(name, light, dark):
    return {
        "name": name,
        "scale": [2, 2, 2],  # a fry; grown fish are scaled up to 5
        "components": [{"type": "Animator", "clips": "Fish"}],
        "children": [
            {"name": "Body", "children": [
                part("Shape", "sphere", light, [0, 0, 0], [0.16, 0.16, 0.3]),
                part("Belly", "sphere", "#fff4e6", [0, -0.035, 0.02], [0.12, 0.08, 0.22]),
                part("EyeL", "sphere", "#1d1d2b", [-0.07, 0.04, 0.1], [0.035, 0.035, 0.035]),
                part("EyeR", "sphere", "#1d1d2b", [0.07, 0.04, 0.1], [0.035, 0.035, 0.035]),
            ]},
            {"name": "Tail", "position": [0, 0, -0.15],
             "children": [part("Fin", "box", dark, [0, 0, -0.06], [0.02, 0.16, 0.12])]},
            {"name": "FinL", "position": [-0.08, -0.02, 0],
             "children": [part("Fin", "box", dark, [-0.04, 0, 0], [0.08, 0.015, 0.06])]},
            {"name": "FinR", "position": [0.08, -0.02, 0],
             "children": [part("Fin", "box", dark, [0.04, 0, 0], [0.08, 0.015, 0.06])]},
        ],
    }


for kind, (light, dark) in COLOURS.items():
    with open(os.path.join(ROOT, "Prefab", kind + ".json"), "w") as out:
        json.dump(fish(kind, light, dark), out, indent=1)
        out.write("\n")
