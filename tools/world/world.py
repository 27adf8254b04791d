# ---------------------------------------------------------------- shop house
def rad(d): return d * math.pi / 180

def house():
    W, D, H = 8.0, 6.0, 4.4          # wall width (x), depth (z), height of the wall top
    rise, over = 2.6, 0.45
    theta = math.atan2(rise, D / 2)
    eave_z, eave_y = D / 2 + over, H - over * rise / (D / 2)
    ridge_y = H + rise
    slab_len = math.hypot(eave_z, ridge_y - eave_y) + 0.2
    kids = [
        Box("Foundation", (0, 0.2, 0), (W + 0.6, 0.4, D + 0.6), C["stone"]),
        Box("Walls", (0, 2.4, 0), (W, 4.0, D), C["wall"]),
        Box("TopPlate", (0, H - 0.12, 0), (W + 0.2, 0.25, D + 0.2), C["timber"]),
    ]
    for i, (sx, sz) in enumerate([(-1, -1), (1, -1), (1, 1), (-1, 1)]):
        kids.append(Box(f"Beam{i}", (sx * W / 2, 2.3, sz * D / 2), (0.4, 3.9, 0.4), C["timber"]))
    kids.append(O("Gable", (0, H, 0), None, (W, rise, D), [MR("Mesh/Roof", C["wall"])]))
    kids.append(Sph("GableWindow", (W / 2 + 0.02, H + 0.9, 0), (0.15, 0.9, 0.9), C["glass"]))
    kids.append(Sph("GableWindowFrame", (W / 2 + 0.0, H + 0.9, 0), (0.12, 1.15, 1.15), C["doorFrame"]))
    nrm_s = (0, math.cos(theta), -math.sin(theta))
    for side, sgn in (("South", -1), ("North", 1)):
        cz = sgn * eave_z / 2 + sgn * 0.15 * math.sin(theta)
        cy = (eave_y + ridge_y) / 2 + 0.15 * math.cos(theta)
        ang = sgn * math.degrees(theta)
        kids.append(Box(f"Roof{side}", (0, cy, cz), (W + 1.4, 0.3, slab_len), C["roof"], rot=(ang, 0, 0)))
        if side == "South":
            for k, s in enumerate((0.18, 0.84)):
                z = -eave_z + s * eave_z
                y = eave_y + s * (ridge_y - eave_y)
                kids.append(Box(f"RoofLine{k}", (0, y + 0.31 * math.cos(theta), z - 0.31 * math.sin(theta)),
                                (W + 1.42, 0.05, 0.14), C["roofDark"], rot=(ang, 0, 0)))
    # the shop's name painted on the front slope, where the camera above sees it
    s = 0.5
    kids.append(O("RoofText", (0, eave_y + s * (ridge_y - eave_y) + 0.32 * math.cos(theta),
                               -eave_z + s * eave_z - 0.32 * math.sin(theta)), (90 - math.degrees(theta), 0, 0), None,
                  [{"type": "Text3D", "text": "FISH SHOP", "size": 1.3, "color": "#fff6e2"}]))
    kids.append(Box("Ridge", (0, ridge_y + 0.12, 0), (W + 1.6, 0.35, 0.7), C["ridge"]))
    kids += [
        Box("Chimney", (-2.6, 6.9, 1.0), (0.9, 2.2, 0.9), C["brick"]),
        Box("ChimneyCap", (-2.6, 8.1, 1.0), (1.15, 0.22, 1.15), C["roofDark"]),
        O("Smoke", (-2.6, 8.25, 1.0), (-90, 0, 0), None,
          [{"type": "ParticleSystem", "duration": 4, "loop": True, "rate": 2.5, "lifetime": [2.6, 3.6],
            "speed": [0.9, 1.3], "size": [0.55, 0.8], "sizeOverLife": [[0, 0.5], [0.4, 1.3], [1, 2.2]],
            "color": "#ffffffc8", "colorEnd": "#e8eef400", "gravity": 0.15, "shape": "cone", "angle": 10,
            "radius": 0.2, "worldSpace": True, "maxParticles": 24}]),
    ]
    # door on the east wall, towards the farm path and the pier
    kids += [
        Box("DoorFrame", (W / 2 + 0.03, 1.75, 0), (0.1, 2.9, 2.1), C["doorFrame"]),
        Box("Door", (W / 2 + 0.07, 1.65, 0), (0.1, 2.6, 1.7), C["door"]),
        Box("DoorPanel", (W / 2 + 0.11, 2.2, 0), (0.05, 0.9, 1.2), C["timber"]),
        Sph("DoorKnob", (W / 2 + 0.15, 1.55, -0.6), (0.18, 0.18, 0.18), C["gold"]),
        Box("Step", (W / 2 + 0.55, 0.15, 0), (1.1, 0.3, 2.6), C["stone"]),
        Box("Awning", (W / 2 + 0.65, 3.45, 0), (1.5, 0.12, 2.9), C["awningA"], rot=(0, 0, -20)),
        Box("AwningEdge", (W / 2 + 1.35, 3.15, 0), (0.1, 0.3, 2.9), C["awningB"]),
        Box("EastWindowFrame", (W / 2 + 0.03, 2.3, -2.0), (0.1, 1.3, 1.3), C["doorFrame"]),
        Box("EastWindow", (W / 2 + 0.06, 2.3, -2.0), (0.1, 1.0, 1.0), C["glass"]),
        Box("EastWindowBar", (W / 2 + 0.1, 2.3, -2.0), (0.05, 1.0, 0.1), C["doorFrame"]),
    ]
    # front (south) wall: two windows with shutters and flower boxes, and the shop's name
    for i, x in enumerate((-2.5, 2.5)):
        z = -D / 2
        kids += [
            Box(f"Window{i}Frame", (x, 1.9, z - 0.03), (1.6, 1.6, 0.1), C["doorFrame"]),
            Box(f"Window{i}Glass", (x, 1.9, z - 0.06), (1.25, 1.25, 0.1), C["glass"]),
            Box(f"Window{i}BarV", (x, 1.9, z - 0.1), (0.1, 1.25, 0.05), C["doorFrame"]),
            Box(f"Window{i}BarH", (x, 1.9, z - 0.1), (1.25, 0.1, 0.05), C["doorFrame"]),
            Box(f"Window{i}ShutterL", (x - 1.05, 1.9, z - 0.05), (0.45, 1.6, 0.08), C["shutter"]),
            Box(f"Window{i}ShutterR", (x + 1.05, 1.9, z - 0.05), (0.45, 1.6, 0.08), C["shutter"]),
            Box(f"Window{i}FlowerBox", (x, 0.92, z - 0.22), (1.7, 0.35, 0.4), C["woodB"]),
            Sph(f"Window{i}FlowerA", (x - 0.5, 1.18, z - 0.22), (0.34, 0.3, 0.3), C["flowerR"]),
            Sph(f"Window{i}FlowerB", (x, 1.2, z - 0.22), (0.34, 0.3, 0.3), C["flowerY"]),
            Sph(f"Window{i}FlowerC", (x + 0.5, 1.18, z - 0.22), (0.34, 0.3, 0.3), C["flowerR"]),
        ]
    kids += [
        Box("Plaque", (0, 3.2, -D / 2 - 0.06), (1.5, 0.8, 0.12), C["signFrame"]),
        fish_icon("PlaqueFish", (0, 3.2, -D / 2 - 0.2), C["fish1"], 1.1),
        Box("WallLamp", (W / 2 + 0.15, 2.9, 1.45), (0.3, 0.45, 0.3), C["lampGlass"], unlit=True),
        Box("WallLampCap", (W / 2 + 0.15, 3.2, 1.45), (0.4, 0.12, 0.4), C["lampPost"]),
    ]
    # Each part fades on its own while it hides the farmer: the roof over the walls, the
    # porch over the door he walks into, the walls and the front.
    def part_of(name):
        if name.startswith(("Gable", "Roof", "Ridge", "Chimney", "Smoke")):
            return "Roof"
        if name.startswith(("Door", "Step", "Awning", "East", "WallLamp")):
            return "Porch"
        return "Body"
    groups = {"Body": [], "Roof": [], "Porch": []}
    for kid in kids:
        groups[part_of(kid["name"])].append(kid)
    reach = {"Body": 7.0, "Roof": 8.0, "Porch": 8.0}  # from the house's centre
    return O("ShopHouse", None, None, None, None,
             [O(name, None, None, None, [SeeThrough(reach[name])], parts) for name, parts in groups.items()])

# ---------------------------------------------------------------- price signs
def fish_icon(name, pos, colour, scale=1.0):
    s = scale
    return O(name, pos, None, (s, s, s), None, [
        Sph("Body", (0.12, 0, 0), (0.9, 0.55, 0.25), colour),
        Box("Tail", (-0.42, 0, 0), (0.36, 0.36, 0.12), colour, rot=(0, 0, 45)),
        Sph("Eye", (0.38, 0.07, -0.12), (0.1, 0.1, 0.05), C["fishEye"]),
    ])

def coin(name, pos, s=0.7):
    return O(name, pos, (90, 0, 0), None, None, [
        Cyl("Disc", (0, 0, 0), (s, 0.05, s), C["gold"]),
        Cyl("Face", (0, -0.03, 0), (s * 0.7, 0.03, s * 0.7), C["goldDark"]),
    ])

def price_row(name, y, fish_colour, price):
    return O(name, (0, y, 0), None, None, None, [
        Box("IconBg", (-1.35, 0, 0), (1.3, 1.1, 0.1), C["iconBg"]),
        fish_icon("Fish", (-1.35, 0, -0.12), fish_colour),
        O("money", (0.2, 0, 0), None, None, None, [
            coin("Coin", (-0.35, 0, -0.1)),
            O("Text (TMP)", (0.15, 0, -0.12), None, None,
              [{"type": "Text3D", "text": price, "size": 1.0, "color": C["textDark"], "alignment": "left"}]),
        ]),
    ])

def price_sign(kinds, prices, show_enter, hint):
    enter = O("enter", (0, 0, 0), None, (1, 1, 1) if show_enter else (0, 0, 0), None, [
        Box("Frame", (0, 0, 0.2), (4.6, 3.1, 0.15), C["signFrame"]),
        Box("Board", (0, 0, 0.1), (4.3, 2.8, 0.12), C["signBoard"]),
        price_row("iconbj", 0.7, C[kinds[0]], prices[0]),
        price_row("iconbj (1)", -0.7, C[kinds[1]], prices[1]),
    ])
    far = O("far", (0, 0, 0), None, (0, 0, 0) if show_enter else (1, 1, 1), None, [
        Box("Bubble", (0, 0.35, 0.1), (3.0, 1.3, 0.12), "#2f9e5a"),
        Box("BubbleRim", (0, 0.35, 0.18), (3.2, 1.5, 0.1), "#ffffff"),
        O("Label", (0, 0.35, -0.05), None, None,
          [{"type": "Text3D", "text": hint, "size": 0.8, "color": "#ffffff"}]),
        O("Arrow", (0, -0.55, 0.1), (0, 90, 180), (0.2, 0.7, 1.0), [MR("Mesh/Roof", "#2f9e5a")]),
    ])
    return enter, far

def shop(name, pos, kinds, prices, show_enter, hint, canvas_pos, trigger_name, trigger_center, trigger_size):
    enter, far = price_sign(kinds, prices, show_enter, hint)
    return O(name, pos, None, None, None, [
        O("Canvas", canvas_pos, (45, 0, 0), None, [SeeThrough(3.5)], [enter, far]),
        O("SellFishRoot", (0, 0, 0), None, None, None, [O(k) for k in kinds]),
        O(trigger_name, trigger_center, None, None,
          [{"type": "BoxCollider", "size": list(trigger_size), "isTrigger": True}], layer="Shop"),
    ])

# ---------------------------------------------------------------- pier
PIER_X0, PIER_X1, PIER_Z, PIER_W = 25.0, 43.0, -28.0, 4.0

def pier():
    L = PIER_X1 - PIER_X0
    kids = []
    shades = [C["wood"], C["woodB"], C["woodC"]]
    n = int(round(L))
    for i in range(n):
        jitter = [0, 1.2, -0.8, 0.5, -1.3, 0.9, -0.4][i % 7]
        kids.append(Box(f"Plank{i}", (i + 0.5, -0.125, 0), (0.92, 0.25, PIER_W), shades[(i * 5) % 3], rot=(0, jitter, 0)))
    for side, z in (("N", 1.6), ("S", -1.6)):
        kids.append(Box(f"Beam{side}", (L / 2, -0.42, z), (L, 0.35, 0.35), C["post"]))
    xs = [1.0, 5.0, 9.0, 13.0, L - 0.4]
    for i, x in enumerate(xs):
        kids.append(Cyl(f"PostN{i}", (x, -1.2, 2.05), (0.5, 2.3, 0.5), C["post"]))
        kids.append(Cyl(f"PostN{i}Cap", (x, 1.12, 2.05), (0.56, 0.04, 0.56), C["woodC"]))
        kids.append(Cyl(f"PostS{i}", (x, -1.55, -2.05), (0.5, 1.95, 0.5), C["post"]))
        kids.append(Cyl(f"PostS{i}Cap", (x, 0.42, -2.05), (0.56, 0.04, 0.56), C["woodC"]))
        kids.append(Box(f"CrossBeam{i}", (x, -0.5, 0), (0.3, 0.3, 4.3), C["post"]))
    span = xs[-1] - xs[0]
    kids += [
        Box("RopeTop", (xs[0] + span / 2, 0.95, 2.05), (span, 0.09, 0.09), C["rope"]),
        Box("RopeLow", (xs[0] + span / 2, 0.5, 2.05), (span, 0.09, 0.09), C["rope"]),
        Cyl("Bollard0", (11.0, 0.25, -1.55), (0.45, 0.25, 0.45), C["lampPost"]),
        Cyl("Bollard0Top", (11.0, 0.52, -1.55), (0.6, 0.05, 0.6), C["lampPost"]),
        Cyl("Bollard1", (15.5, 0.25, -1.55), (0.45, 0.25, 0.45), C["lampPost"]),
        Cyl("Bollard1Top", (15.5, 0.52, -1.55), (0.6, 0.05, 0.6), C["lampPost"]),
        Box("MooringRope", (13.25, 0.3, -2.1), (4.6, 0.07, 0.07), C["rope"], rot=(0, 4, 0)),
    ]
    return O("Pier", None, None, None, None, kids)

# ---------------------------------------------------------------- boat
BOAT_IN = (38.8, SEA_Y, -33.0)
BOAT_OUT = (140.0, SEA_Y, -33.0)

def boat():
    hull_t = dict(pos=(0, 0.15, 0), scale=(12, 2.2, 4.2))
    def part(name, mesh, colour, **kw):
        return O(name, hull_t["pos"], None, hull_t["scale"], [MR(mesh, colour, **kw)])
    slots = []
    for i in range(10):
        row, col = divmod(i, 5)
        slots.append(O(str(i), (-2.45 + 1.35 * col, 0, 0.65 if row == 0 else -0.65)))
    deck_y = 1.18
    kids = [
        part("HullUpper", "Mesh/HullUpper", C["hull"]),
        part("HullLower", "Mesh/HullLower", C["hullLow"]),
        part("Stripe", "Mesh/HullStripe", C["stripe"]),
        part("Rim", "Mesh/HullRim", C["rim"], doubleSided=True),
        part("Deck", "Mesh/HullDeck", C["deck"]),
        Box("Cabin", (-4.3, deck_y + 1.0, 0), (2.6, 2.0, 3.0), C["cabin"]),
        Box("CabinRoof", (-4.3, deck_y + 2.1, 0), (3.0, 0.25, 3.4), C["cabinRoof"]),
        Box("CabinWindowFront", (-2.98, deck_y + 1.35, 0), (0.06, 0.7, 2.2), C["glass"]),
        Box("CabinWindowSouth", (-4.3, deck_y + 1.35, -1.52), (1.8, 0.7, 0.06), C["glass"]),
        Box("CabinWindowNorth", (-4.3, deck_y + 1.35, 1.52), (1.8, 0.7, 0.06), C["glass"]),
        O("LifeRing", (-5.2, deck_y + 0.75, -1.56), (90, 0, 0), None, None, [
            Cyl("Ring", (0, 0, 0), (0.8, 0.05, 0.8), C["stripe"]),
            Cyl("Hole", (0, -0.02, 0), (0.42, 0.05, 0.42), C["cabin"]),
        ]),
        Cyl("Mast", (-4.3, deck_y + 4.2, 0), (0.22, 2.0, 0.22), C["mast"]),
        Box("MastBar", (-4.3, deck_y + 5.2, 0), (0.14, 0.14, 2.2), C["mast"]),
        Sph("MastLight", (-4.3, deck_y + 6.25, 0), (0.3, 0.3, 0.3), C["lampGlass"], unlit=True),
        Box("Flag", (-3.7, deck_y + 5.75, 0), (1.0, 0.6, 0.05), C["flag"]),
        Cyl("Winch", (4.2, deck_y + 0.35, 0), (0.5, 0.25, 0.5), C["lampPost"]),
        O("Fender0", (-1.5, 0.6, 2.2), None, (0.4, 0.35, 0.4), [MR("capsule", C["fender"])]),
        O("Fender1", (2.0, 0.6, 2.2), None, (0.4, 0.35, 0.4), [MR("capsule", C["fender"])]),
        O("PutBoxRoot", (0, deck_y + 0.48, 0), None, None, None, slots),
    ]
    return O("Boat", None, None, None, None, kids)

# ---------------------------------------------------------------- island
def rounded(name, x0, x1, z0, z1, R, ytop, ybot, colour):
    h = ytop - ybot
    cy = (ytop + ybot) / 2
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    kids = [
        Box("Long", (cx, cy, cz), (x1 - x0 - 2 * R, h, z1 - z0), colour),
        Box("Wide", (cx, cy, cz), (x1 - x0, h, z1 - z0 - 2 * R), colour),
    ]
    for i, (x, z) in enumerate([(x0 + R, z0 + R), (x1 - R, z0 + R), (x1 - R, z1 - R), (x0 + R, z1 - R)]):
        kids.append(Cyl(f"Corner{i}", (x, cy, z), (2 * R, h / 2, 2 * R), colour))
    return O(name, None, None, None, None, kids)

GX0, GX1, GZ0, GZ1 = -27.0, 27.0, -35.0, 27.0

def lobe(name, x, z, r):
    """A round bulge of the beach, with its wet rim and surf."""
    return O(name, (x, 0, z), None, None, None, [
        Cyl("Foam", (0, (SEA_Y + 0.02 - 2.7) / 2, 0), (2 * (r + 1.9), (SEA_Y + 0.02 + 2.7) / 2, 2 * (r + 1.9)), C["foam"]),
        Cyl("WetSand", (0, (-0.62 - 2.6) / 2, 0), (2 * (r + 1.1), (-0.62 + 2.6) / 2, 2 * (r + 1.1)), C["sandWet"]),
        Cyl("Sand", (0, (-0.4 - 2.5) / 2, 0), (2 * r, (-0.4 + 2.5) / 2, 2 * r), C["sand"]),
    ])

FARM_HOLE = [(21.0, -21.0), (21.0, 21.0), (-21.0, 21.0), (-21.0, -21.0)]

def island():
    """Layers of the island from the shallows up to the turf, each a slab around the farm's
    square: the farm brings the land inside it (dug out where its ponds go)."""
    layers = [  # name, grown by, corner radius, top, bottom, colour
        ("DeepShelf", 20, 24, -4.2, -5.0, C["shelfDeep"]),
        ("Shelf", 11, 15, -1.9, -4.3, C["shelf"]),
        ("Foam", 5.4, 9.4, SEA_Y + 0.02, -2.7, C["foam"]),
        ("WetSand", 4.6, 8.6, -0.62, -2.6, C["sandWet"]),
        ("Beach", 3.5, 7.5, -0.4, -2.5, C["sand"]),
        ("Soil", 0, 4, -0.15, -0.9, "#b08456"),
        ("Turf", 0.06, 4.06, GRASS_Y, -0.17, C["grass"]),
    ]
    kids = []
    outlines = [meshes.rounded_outline(GX0 - d, GX1 + d, GZ0 - d, GZ1 + d, R) for _, d, R, _, _, _ in layers]
    for k, (name, d, R, top, bottom, colour) in enumerate(layers):
        # Each layer's top shows only outside the layer above it, which reaches down past it:
        # the rest is never seen, and drawing it would cost the renderer for nothing.
        inner = outlines[k + 1] if k + 1 < len(layers) else FARM_HOLE
        meshes.write(f"{ROOT}/Mesh/Island{name}.json", meshes.slab_ring(outlines[k], inner, top, bottom))
        kids.append(O(name, None, None, None, [MR(f"Mesh/Island{name}", colour)]))
    kids += [
        lobe("BeachNorthWest", -21.0, 30.8, 5.5),
        lobe("BeachEast", 30.8, 15.0, 5.0),
        Box("FarmEdgeSouth", (0, -0.035, -21.35), (43.4, 0.03, 0.7), C["farmEdge"]),
        Box("FarmEdgeNorth", (0, -0.035, 21.35), (43.4, 0.03, 0.7), C["farmEdge"]),
        Box("FarmEdgeWest", (-21.35, -0.035, 0), (0.7, 0.03, 43.4), C["farmEdge"]),
        Box("FarmEdgeEast", (21.35, -0.035, 0), (0.7, 0.03, 43.4), C["farmEdge"]),
        Box("PathEast", (11.25, -0.035, -28), (29.5, 0.03, 2.6), C["path"]),
        Box("PathNorth", (0.0, -0.035, -24.35), (2.6, 0.03, 5.7), C["path"]),
    ]
    return O("Island", None, None, None, None, kids)

# Where the character may walk off the farm: the grass ring around the farm square, without
# the shop house's yard, and the pier. Colliders sit just below the walking height 0.
WALK = [
    ("GroundSouth", -25.5, 25.5, -24.0, -21.0),
    ("GroundSouthWest", -25.5, -16.0, -33.5, -24.0),
    ("GroundSouthEast", -3.0, 25.5, -33.5, -24.0),
    ("GroundWest", -25.5, -21.0, -21.0, 25.5),
    ("GroundEast", 21.0, 25.5, -21.0, 25.5),
    ("GroundNorth", -21.0, 21.0, 21.0, 25.5),
    ("GroundPier", 25.5, PIER_X1, -29.7, -26.3),
]

def walkway():
    kids = []
    for name, x0, x1, z0, z1 in WALK:
        kids.append(O(name, ((x0 + x1) / 2, 0, (z0 + z1) / 2), None, None,
                      [{"type": "BoxCollider", "center": [0, -0.5, 0], "size": [x1 - x0, 1, z1 - z0], "isTrigger": True}],
                      layer="Ground"))
    return O("Walkway", None, None, None, None, kids)

def signpost():
    # Two boards leaning back towards the camera above, with big dark letters on pale wood, so
    # the way to each shop reads at a glance.
    tilt = 40
    def board(name, y, text, lean, dx):
        return O(name, (dx, y, -0.16), (tilt, 0, lean), None, None, [
            Box("Plank", (0, 0, 0.06), (2.5, 0.78, 0.1), C["post"]),
            Box("Face", (0, 0, 0), (2.36, 0.64, 0.06), C["signBoard"]),
            O("Text", (0, 0, -0.05), None, None,
              [{"type": "Text3D", "text": text, "size": 0.52, "color": C["textDark"]}]),
        ])
    return O("Signpost", (-1.9, GRASS_Y, -24.8), None, None, [SeeThrough(2.5)], [
        Box("Post", (0, 1.3, 0), (0.24, 2.6, 0.24), C["post"]),
        board("BoardShop", 2.15, "< SHOP", 3, -1.05),
        board("BoardPier", 1.3, "PIER >", -3, 1.05),
    ])

def decor():
    P = "Prefab/Level/"
    kids = []
    palms = [(-29.0, -0.4, -36.5, 30), (-28.8, -0.4, 29.0, 160), (29.0, -0.4, 29.2, -120), (-30.2, -0.4, -6.0, 95),
             (29.8, -0.4, 9.0, -80), (-17.0, GRASS_Y, -34.0, 20), (29.5, -0.4, -20.0, -150)]
    for i, (x, y, z, yaw) in enumerate(palms):
        kids.append(Inc(P + "Palm", f"Palm{i}", (x, y, z), (0, yaw, 0), (1.1, 1.1, 1.1) if i % 2 else None))
    bushes = [(-20, 26.3), (-8, 26.4), (6, 26.3), (17, 26.4), (-26.3, -15), (-26.4, 0), (-26.3, 14),
              (26.3, -8), (26.4, 3), (26.3, 18), (-19, -34.0), (14, -34.2)]
    for i, (x, z) in enumerate(bushes):
        kids.append(Inc(P + "Bush", f"Bush{i}", (x, GRASS_Y, z), (0, (i * 47) % 360, 0)))
    for i, (x, z) in enumerate([(-12.6, -32.6), (-4.6, -32.4), (-1.6, -33.2), (3.8, -33.4)]):
        kids.append(Inc(P + "FlowerBush", f"FlowerBush{i}", (x, GRASS_Y, z), (0, i * 70, 0), (0.8, 0.8, 0.8)))
    for i, (x, y, z) in enumerate([(-14.6, GRASS_Y, -31.2), (-13.4, GRASS_Y, -32.2), (PIER_X1 - 1.4, 0, -26.75)]):
        kids.append(Inc(P + "Barrel", f"Barrel{i}", (x, y, z)))
    crates = [(-15.2, GRASS_Y, -29.4, 10), (-15.2, GRASS_Y + 1.2, -29.4, 35), (-13.9, GRASS_Y, -28.6, -8),
              (PIER_X1 - 3.1, 0, -26.8, 5), (27.4, 0, -26.8, -12)]
    for i, (x, y, z, yaw) in enumerate(crates):
        kids.append(Inc(P + "Crate", f"Crate{i}", (x, y, z), (0, yaw, 0)))
    lamps = [(-2.4, GRASS_Y, -31.6), (25.6, 0, -25.5), (PIER_X1 - 0.5, 0, -26.4)]
    for i, (x, y, z) in enumerate(lamps):
        kids.append(Inc(P + "Lamp", f"Lamp{i}", (x, y, z)))
    rocks = [(-31.8, -0.62, 12, 0, 1.0), (32.0, -0.62, -14, 60, 1.2), (12, -0.62, 31.8, 120, 0.9),
             (-8, -0.62, -40.2, 200, 1.1), (36, -1.4, 14, 30, 2.2), (-38, -1.4, -20, 90, 1.8), (18, -0.62, -40.0, 10, 0.8)]
    for i, (x, y, z, yaw, s) in enumerate(rocks):
        kids.append(Inc(P + "Rock", f"Rock{i}", (x, y, z), (0, yaw, 0), (s, s, s)))
    kids.append(O("FenceNorth", (-24, GRASS_Y, 26.6), None, None, None, fence_segment(48)))
    kids.append(O("FenceWest", (-26.6, GRASS_Y, -22), (0, -90, 0), None, None, fence_segment(46)))
    kids.append(O("FenceEast", (26.6, GRASS_Y, -22), (0, -90, 0), None, None, fence_segment(46)))
    kids.append(signpost())
    kids.append(Inc(P + "Parasol", "Parasol", (7.0, -0.4, -37.2), (0, -15, 0)))
    kids.append(Inc(P + "Rowboat", "Rowboat", (-22.5, -0.25, 32.2), (0, 28, 5)))
    for i, (x, z) in enumerate([(45.5, -37.5), (47.0, -23.5), (-37.5, 9.0), (10.0, 41.5)]):
        kids.append(Inc(P + "Buoy", f"Buoy{i}", (x, SEA_Y, z), (0, i * 40, 0)))
    return O("Decor", None, None, None, None, kids)

# ---------------------------------------------------------------- level and environment
def level():
    shop1 = shop("shop1", (-3.5, 0, -28), ("fish1", "fish2"), ("5", "10"), True, "SELL",
                 (0.3, 9.6, 0), "Shop1Trigger", (1.15, 1.5, 0), (3.7, 3.0, 6.0))
    shop2 = shop("shop2", (PIER_X1 - 3.0, 0, -28), ("fish3", "fish4"), ("15", "20"), False, "SELL",
                 (-0.5, 6.5, 2.5), "Shop2Trigger", (0.5, 1.5, 0), (6.0, 3.0, 4.4))
    return O("Level1", None, None, None, None, [
        {"template": "Prefab/Level/PlaneRoot"},
        {"template": "Prefab/Level/GoldPlaneRoot"},
        {"template": "Prefab/Level/FishpondRoot"},
        O("OtherRoot", None, None, None, None, [
            {"template": "Prefab/Level/FarmBed"},
            Inc("Prefab/Level/ShopHouse", "Henhouse", (-8, GRASS_Y, -28)),
            shop1, shop2,
            Inc("Prefab/Level/Island", "Island", (0, 0, 0)),
            Inc("Prefab/Level/Pier", "Pier", (PIER_X0, 0, PIER_Z)),
            walkway(), decor(),
        ]),
        Inc("Prefab/Level/Boat", "Boat", BOAT_IN),
        O("PlayerBirthPos", (2.5, 0, -26.5), (0, 0, 0)),
        O("BoatOutPoint", BOAT_OUT),
        O("BoatInPoint", BOAT_IN),
        O("ShopHousePoint", (-4.4, 1.6, -28)),
        O("Shop1GoldPoint", (-2.6, 1.5, -28)),
        O("Shop2GoldPoint", (PIER_X1 - 3.5, 1.5, -30.4)),
    ])

def waves():
    """Little crests scattered over the open water around the island."""
    import random
    rnd = random.Random(7)
    out = []
    while len(out) < 46:
        x, z = rnd.uniform(-70, 80), rnd.uniform(-70, 60)
        # not on the island, its shallows or the boat's lane
        if -45 < x < 45 and -55 < z < 45: continue
        if -40 < z < -26 and x > 30: continue
        yaw = rnd.uniform(-12, 12)
        s = rnd.uniform(0.8, 1.5)
        # A flat crest: from the camera above the water a flattened ball shows only its outline,
        # so a disc looks the same with a few triangles instead of hundreds.
        out.append(O(f"Wave{len(out)}", (x, SEA_Y + 0.03, z), (0, yaw, 0), (2.2 * s, 1, 0.3 * s),
                     [MR("Mesh/Wave", C["wave"], unlit=True)]))
    return out

SEA_FLOOR_Y = -9.0
SEA_EXTENT = 400.0

def sea_floor():
    """The floor under the open sea: a frame around a hole under the island. Looking down
    through the water past the island's deepest shelf, the view reaches at most a few units in
    under it before meeting the floor (the camera looks down 26 degrees or more), so the hole
    keeps that far inside the shelf; the floor it leaves out is never seen."""
    d, R, top = 20, 24, -4.2  # the deep shelf: grown by, corner radius, top (see island())
    reach = (top - SEA_FLOOR_Y) / math.tan(math.radians(26))
    # The largest rectangle whose corners keep `reach` inside the shelf's rounded corners.
    inset = R - (R - reach) / math.sqrt(2)
    x0, x1, z0, z1 = GX0 - d + inset, GX1 + d - inset, GZ0 - d + inset, GZ1 + d - inset
    E = SEA_EXTENT
    def part(name, xa, xb, za, zb):
        return O(name, ((xa + xb) / 2, 0, (za + zb) / 2), None, ((xb - xa) / 10, 1, (zb - za) / 10),
                 [MR("plane", C["deep"])])
    return [part("South", -E, E, -E, z0), part("North", -E, E, z1, E),
            part("West", -E, x0, z0, z1), part("East", x1, E, z0, z1)]

def env():
    return O("Env", None, None, None, None, [
        O("Main Camera", (0, 60, -68), (47, 0, 0), None,
          [{"type": "Camera", "fieldOfView": 40, "nearClipPlane": 0.5, "farClipPlane": 600, "clearColor": C["sky"]}],
          tag="MainCamera"),
        # Where the camera stands to show the whole farm (scenario `camera`, previews).
        O("CameraOverview", (0, 60, -68), (47, 0, 0)),
        O("Directional Light", (0, 30, 0), (50, -35, 0), None,
          [{"type": "Light", "color": "#fff3dc", "intensity": 0.78, "ambientColor": "#737f96"}]),
        O("Sea", (0, SEA_Y, 0), None, None, None, [
            O("South", (0, 0, -210.5), None, (80, 1, 37.9), [MR("plane", C["sea"], transparent=True)], layer="Water"),
            O("North", (0, 0, 210.5), None, (80, 1, 37.9), [MR("plane", C["sea"], transparent=True)], layer="Water"),
            O("West", (-210.5, 0, 0), None, (37.9, 1, 4.2), [MR("plane", C["sea"], transparent=True)], layer="Water"),
            O("East", (210.5, 0, 0), None, (37.9, 1, 4.2), [MR("plane", C["sea"], transparent=True)], layer="Water"),
        ], layer="Water"),
        O("SeaFloor", (0, SEA_FLOOR_Y, 0), None, None, None, sea_floor()),
        O("Waves", None, None, None, None, waves()),
    ])

meshes.all_meshes(ROOT)
write_props()
save("Prefab/Level/ShopHouse.json", house())
save("Prefab/Level/Boat.json", boat())
save("Prefab/Level/Pier.json", pier())
save("Prefab/Level/Island.json", island())
save("Prefab/Level1.json", level())
save("Prefab/Env.json", env())
open(os.path.join(ROOT, "Scene/Preview.txt"), "w").write(
    "# Preview of the world and the level without the game: the sea, the island, the shops and the boat.\n"
    "Prefab/Env\nPrefab/Level1\n")
print("written")
