#!/usr/bin/env python3
"""Writes the world and level templates (Prefab/Env, Prefab/Level1, Prefab/Level/*, Mesh/Island*).

Usage: python3 tools/world/gen.py [CONTENT_DIR]
"""
import math, os, sys
sys.path.insert(0, os.path.dirname(__file__))
from emit import dump
import meshes

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")

# ---------------------------------------------------------------- helpers
def MR(mesh, color, **kw):
    c = {"type": "MeshRenderer"}
    if mesh.startswith("vertices:"):
        raise ValueError
    c["mesh"] = mesh
    c["color"] = color
    c.update(kw)
    return c

def O(name, pos=None, rot=None, scale=None, comps=None, children=None, **kw):
    n = {"name": name}
    for k in ("tag", "layer", "active"):
        if k in kw:
            n[k] = kw.pop(k)
    if kw:
        raise TypeError(kw)
    if pos is not None: n["position"] = list(pos)
    if rot is not None: n["rotation"] = list(rot)
    if scale is not None: n["scale"] = list(scale)
    if comps: n["components"] = comps
    if children: n["children"] = children
    return n

def Box(name, pos, scale, color, rot=None, **kw):
    return O(name, pos, rot, scale, [MR("box", color, **kw)])

def Sph(name, pos, scale, color, rot=None, **kw):
    return O(name, pos, rot, scale, [MR("sphere", color, **kw)])

def Cyl(name, pos, scale, color, rot=None, **kw):
    return O(name, pos, rot, scale, [MR("cylinder", color, **kw)])

def SeeThrough(reach):
    """Fades the object to see-through while it stands between the camera and the farmer;
    nothing farther than `reach` from its own position counts as in the way."""
    return {"type": "SeeThroughProxy", "reach": reach}

def Inc(template, name, pos, rot=None, scale=None):
    n = {"template": template, "name": name, "position": list(pos)}
    if rot is not None: n["rotation"] = list(rot)
    if scale is not None: n["scale"] = list(scale)
    return n

def save(rel, node):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    open(path, "w").write(dump(node))

# ---------------------------------------------------------------- palette
C = dict(
    sky="#a8dcf4", sea="#2a8fd0a0", deep="#0f3d66", shelf="#7fd6c8", shelfDeep="#3d9fb0", sand="#f2d9a2", sandWet="#e2c48a", foam="#e8fbf7", wave="#cdeefc",
    grass="#86c95a", grassDark="#6fb44a", farmBed="#79b84f", farmEdge="#d9bf85", path="#e8cf98",
    wall="#f8eed8", timber="#9a6a3e", roof="#d9573f", roofDark="#b8432f", ridge="#a63d2c",
    stone="#b8b0a2", brick="#b0503c", door="#8a5630", doorFrame="#fff8ea", glass="#bfe6ff",
    shutter="#4f9a6a", awningA="#e8553f", awningB="#fff4e4", gold="#ffc93c", goldDark="#e0a526",
    wood="#c9955c", woodB="#bb864f", woodC="#d4a46b", post="#7a5230", rope="#ead7a6",
    hull="#f7f4ee", hullLow="#27496e", stripe="#d9453b", rim="#8f5e34", deck="#e6c896",
    cabin="#ffffff", cabinRoof="#2f6fb0", mast="#8a5a30", flag="#ffd23f", fender="#f2f2f2",
    barrel="#9b6532", band="#5a3b1e", crate="#d19a5a", crateSlat="#a8733e",
    lampPost="#3b4047", lampGlass="#ffe08a", trunk="#a97c4d", trunkDark="#8e6540", leaf="#3f9f48",
    leafLight="#58b955", coconut="#6b4423", bushA="#4a9e3f", bushB="#62b74c", rock="#9ea3a8", rockDark="#858b91",
    flowerR="#ff6b6b", flowerY="#ffd93d", flowerW="#ffffff", fence="#f3e9d6",
    signBoard="#fff6e2", signFrame="#8a5630", iconBg="#d7f0ff", textDark="#5a3b1e",
    fish1="#ff8a3d", fish2="#3d9bff", fish3="#ff5fa2", fish4="#9b6bff", fishEye="#222222",
)

SEA_Y = -0.7
GRASS_Y = -0.05

# ---------------------------------------------------------------- small props
def palm():
    segs = []
    y = 0.0
    for i in range(6):
        d = 0.75 - i * 0.07
        segs.append(Cyl(f"Seg{i}", (0, y + 0.5, 0), (d, 0.5, d), C["trunk"] if i % 2 == 0 else C["trunkDark"]))
        y += 0.95
    leaves = []
    for k in range(7):
        yaw = k * 360 / 7 + 10
        droop = 24 if k % 2 == 0 else 34
        colour = C["leaf"] if k % 2 == 0 else C["leafLight"]
        leaves.append(O(f"Leaf{k}", (0, 0, 0), (droop, yaw, 0), None, None, [
            Box("Blade", (0, 0, 1.3), (0.85, 0.1, 2.6), colour),
            Box("Mid", (0, -0.3, 2.95), (0.6, 0.09, 1.1), colour, rot=(22, 0, 0)),
            Box("Tip", (0, -0.75, 3.75), (0.32, 0.08, 0.9), colour, rot=(40, 0, 0)),
        ]))
    crown = O("Crown", (0, y, 0), None, None, None, leaves + [
        Sph("Coconut0", (0.3, -0.35, 0.2), (0.45, 0.45, 0.45), C["coconut"]),
        Sph("Coconut1", (-0.3, -0.4, 0.1), (0.42, 0.42, 0.42), C["coconut"]),
        Sph("Coconut2", (0.0, -0.38, -0.32), (0.44, 0.44, 0.44), C["coconut"]),
    ])
    return O("Palm", None, None, None, [SeeThrough(8.0)], [
        O("Trunk", (0, 0, 0), (0, 0, -9), None, None, segs + [crown]),
    ])

def bush():
    return O("Bush", None, None, None, None, [
        Sph("Ball0", (0, 0.55, 0), (1.6, 1.3, 1.6), C["bushA"]),
        Sph("Ball1", (0.8, 0.4, -0.2), (1.1, 0.95, 1.1), C["bushB"]),
        Sph("Ball2", (-0.7, 0.35, 0.3), (1.0, 0.85, 1.0), C["bushB"]),
    ])

def flower_bush():
    n = bush()
    n["name"] = "FlowerBush"
    n["children"] += [
        Sph("Flower0", (0.3, 1.15, -0.5), (0.28, 0.28, 0.28), C["flowerR"]),
        Sph("Flower1", (-0.5, 0.95, -0.4), (0.26, 0.26, 0.26), C["flowerY"]),
        Sph("Flower2", (0.95, 0.8, -0.55), (0.24, 0.24, 0.24), C["flowerW"]),
        Sph("Flower3", (-0.1, 1.2, 0.4), (0.26, 0.26, 0.26), C["flowerR"]),
    ]
    return n

def barrel():
    return O("Barrel", None, None, None, None, [
        Cyl("Body", (0, 0.6, 0), (1.0, 0.6, 1.0), C["barrel"]),
        Cyl("BandTop", (0, 0.95, 0), (1.04, 0.05, 1.04), C["band"]),
        Cyl("BandLow", (0, 0.25, 0), (1.04, 0.05, 1.04), C["band"]),
        Cyl("Lid", (0, 1.2, 0), (0.86, 0.02, 0.86), C["woodB"]),
    ])

def crate():
    return O("Crate", None, None, None, None, [
        Box("Body", (0, 0.6, 0), (1.2, 1.2, 1.2), C["crate"]),
        Box("SlatH", (0, 0.6, 0), (1.24, 0.2, 1.24), C["crateSlat"]),
        Box("SlatV", (0, 0.6, 0), (0.2, 1.24, 1.24), C["crateSlat"]),
        Box("SlatD", (0, 0.6, 0), (1.24, 1.24, 0.2), C["crateSlat"]),
    ])

def lamp():
    return O("Lamp", None, None, None, [SeeThrough(4.5)], [
        Cyl("Foot", (0, 0.15, 0), (0.6, 0.15, 0.6), C["lampPost"]),
        Cyl("Post", (0, 1.7, 0), (0.18, 1.6, 0.18), C["lampPost"]),
        Box("Cap", (0, 3.35, 0), (0.7, 0.12, 0.7), C["lampPost"]),
        O("Glass", (0, 3.7, 0), None, (0.5, 0.6, 0.5), [MR("box", C["lampGlass"], unlit=True)]),
        O("Hood", (0, 4.0, 0), None, (0.85, 0.45, 0.85), [MR("Mesh/Pyramid", C["lampPost"])]),
        Sph("Knob", (0, 4.5, 0), (0.16, 0.16, 0.16), C["lampPost"]),
    ])

def rock():
    return O("Rock", None, None, None, None, [
        Sph("Big", (0, 0.3, 0), (1.6, 1.0, 1.3), C["rock"]),
        Sph("Small", (0.9, 0.15, 0.4), (0.8, 0.55, 0.7), C["rockDark"]),
    ])

def fence_segment(length):
    """Posts every ~2 units along +x from 0 to length, with two rails."""
    n = max(1, round(length / 2.0))
    posts = [Box(f"Post{i}", (i * length / n, 0.6, 0), (0.28, 1.2, 0.28), C["fence"]) for i in range(n + 1)]
    posts += [Box(f"Cap{i}", (i * length / n, 1.25, 0), (0.36, 0.1, 0.36), C["fence"]) for i in range(n + 1)]
    rails = [Box("RailTop", (length / 2, 0.95, 0), (length, 0.14, 0.12), C["fence"]),
             Box("RailLow", (length / 2, 0.45, 0), (length, 0.14, 0.12), C["fence"])]
    return posts + rails

# ---------------------------------------------------------------- sub-templates
def rowboat():
    t = dict(scale=(3.4, 0.9, 1.5))
    def part(name, mesh, colour, **kw):
        return O(name, (0, 0, 0), None, t["scale"], [MR(mesh, colour, **kw)])
    return O("Rowboat", None, None, None, None, [
        part("HullUpper", "Mesh/HullUpper", "#4f86c6"),
        part("HullLower", "Mesh/HullLower", "#4f86c6"),
        part("Stripe", "Mesh/HullStripe", "#ffffff"),
        part("Rim", "Mesh/HullRim", C["rim"], doubleSided=True),
        O("Inside", (0, -0.1, 0), None, t["scale"], [MR("Mesh/HullDeck", C["deck"])]),
        Box("Seat", (0.1, 0.25, 0), (0.35, 0.08, 1.3), C["woodB"]),
        Box("Oar0", (-0.2, 0.38, 0.2), (2.6, 0.06, 0.16), C["woodC"], rot=(0, 12, 0)),
        Box("Oar1", (-0.3, 0.4, -0.25), (2.6, 0.06, 0.16), C["woodC"], rot=(0, -8, 0)),
    ])

def buoy():
    return O("Buoy", None, None, None, None, [
        Sph("Float", (0, 0.1, 0), (0.9, 0.9, 0.9), C["stripe"]),
        Cyl("Band", (0, 0.25, 0), (0.84, 0.08, 0.84), "#ffffff"),
        Cyl("Pole", (0, 0.9, 0), (0.1, 0.5, 0.1), C["lampPost"]),
        Sph("Light", (0, 1.45, 0), (0.22, 0.22, 0.22), C["flag"], unlit=True),
    ])

def parasol():
    return O("Parasol", None, None, None, [SeeThrough(3.5)], [
        Cyl("Pole", (0, 1.3, 0), (0.12, 1.3, 0.12), "#f4f4f4"),
        O("CanopyA", (0, 2.3, 0), None, (3.0, 0.75, 3.0), [MR("Mesh/Pyramid", C["awningA"])]),
        O("CanopyB", (0, 2.31, 0), (0, 45, 0), (3.0, 0.75, 3.0), [MR("Mesh/Pyramid", C["awningB"])]),
        Sph("Top", (0, 3.08, 0), (0.2, 0.2, 0.2), "#f4f4f4"),
        O("Towel", (1.4, 0.02, -0.6), (0, 20, 0), (1.1, 0.04, 2.0), [MR("box", "#3fa7d6")]),
        Box("TowelStripe", (1.4, 0.04, -0.6), (1.12, 0.04, 0.3), "#ffffff", rot=(0, 20, 0)),
    ])

def write_props():
    save("Prefab/Level/Parasol.json", parasol())
    save("Prefab/Level/Rowboat.json", rowboat())
    save("Prefab/Level/Buoy.json", buoy())
    save("Prefab/Level/Palm.json", palm())
    save("Prefab/Level/Bush.json", bush())
    save("Prefab/Level/FlowerBush.json", flower_bush())
    save("Prefab/Level/Barrel.json", barrel())
    save("Prefab/Level/Crate.json", crate())
    save("Prefab/Level/Lamp.json", lamp())
    save("Prefab/Level/Rock.json", rock())

exec(open(os.path.join(os.path.dirname(__file__), "world.py")).read())
