#!/usr/bin/env python3
"""Builds the farm of the level from its readable layout.

Reads tools/farm_layout.tsv (the designer's table of cells, kinds, groups, levels, needs and
prices) and writes the templates that the level includes:

  content/Prefab/Level/PlaneRoot.json       floor tiles, named x-y
  content/Prefab/Level/GoldPlaneRoot.json   price markers, named x-y-need, tag Plane/Fishpond
  content/Prefab/Level/FishpondRoot.json    small ponds x-y-code-level, big ponds Big-code-level[-list]
  content/Prefab/Level/FloorTile.json       the look of one floor tile
  content/Prefab/Level/SaleSign.json        the look of a marker on a floor cell
  content/Prefab/Level/SaleSignPond.json    the look of a marker on a pond cell
  content/Prefab/Level/FarmBed.json         the land under the farm, dug out where ponds go
  content/Prefab/Fishpond/Small.json        a one-cell pond
  content/Prefab/Fishpond/Big2X.json        two cells side by side (west-east)
  content/Prefab/Fishpond/Big2Z.json        two cells one above the other (south-north)
  content/Prefab/Fishpond/Big4.json         a block of two by two cells

Usage:
  tools/make_level.py                 write into the repository's content/ folder
  tools/make_level.py --out DIR       write into DIR instead (DIR/Prefab/...)
  tools/make_level.py --report        print the economy estimate and the map, write nothing

The output depends only on the layout: running it twice gives the same bytes.
Standard library only.
"""

from __future__ import annotations

import argparse
import json
import math
import random
import sys
from dataclasses import dataclass, field
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
DEFAULT_LAYOUT = REPO / "tools" / "farm_layout.tsv"
DEFAULT_CONTENT = REPO / "content"

GRID = 7
CELL = 6.0  # world units per cell; cell (x, y) is centred at ((x - 3) * 6, 0, (y - 3) * 6)
FISH_KINDS = ("fish1", "fish2", "fish3", "fish4")
FISH_PRICE = {"fish1": 5, "fish2": 10, "fish3": 15, "fish4": 20}
# Fish a fishing point holds, by the level of its pond; the game knows no other levels.
POINT_CAPACITY = {1: 6, 2: 6, 4: 12}
# The kind colours match the fish on the shop signs.
FISH_COLOUR = {"fish1": "#ff8a3d", "fish2": "#3d9bff", "fish3": "#ff5fa2", "fish4": "#9b6bff"}

# Pond geometry, in the pond's own coordinates (its centre at ground height 0).
RING = 1.0           # width of the walkable bank around the water; also the margin points keep
WATER_TOP = -0.1     # the water surface, just under the bank (pellets float at height 0)
POND_FLOOR = -7.5    # bottom of the water
POINT_Y = -0.8       # centre height of a fishing point's box: fish are born 2 below it, rise
                     # back to it and wander down to 5 below it, so the water is 6.7 deep there
POINT_HEIGHT = 6.0   # from 3.8 below ground to 2.2 above it, where the character's reach probe is
POINT_SIDE = 5.6     # each point covers one cell of water plus most of its bank
POND_BOX_HEIGHT = 6.0


class LayoutError(Exception):
    pass


@dataclass
class Cell:
    x: int
    y: int
    kind: str             # "floor" or "pond"
    start: bool           # open at a fresh start, no marker
    need: int | None      # unlocks needed before its marker shows
    price: int | None     # gold to pay at its marker
    group: int | None = None
    level: int | None = None
    fish: str | None = None
    line: int = 0

    @property
    def coord(self) -> tuple[int, int]:
        return (self.x, self.y)


@dataclass
class Merge:
    group: int
    level: int
    sources: list[tuple[int, int]] | None  # the two small ponds of a level-2 merge
    line: int = 0
    fish: str = ""
    footprint: list[tuple[int, int]] = field(default_factory=list)

    @property
    def name(self) -> str:
        base = f"Big-{self.group}-{self.level}"
        if self.sources:
            base += "-" + "_".join(f"{x}{y}" for x, y in self.sources)
        return base


@dataclass
class Layout:
    cells: dict[tuple[int, int], Cell]
    merges: list[Merge]


# ---------------------------------------------------------------------------------------------
# Reading the layout


def _int(text: str, what: str, where: str) -> int:
    if not text.isdigit():
        raise LayoutError(f"{where}: {what} must be a whole number, found \"{text}\"")
    return int(text)


def read_layout(path: Path) -> Layout:
    try:
        lines = path.read_text(encoding="utf-8").splitlines()
    except OSError as e:
        raise LayoutError(f"{path}: cannot be read: {e.strerror}") from None
    cells: dict[tuple[int, int], Cell] = {}
    merges: list[Merge] = []
    table = None
    for number, raw in enumerate(lines, 1):
        where = f"{path.name}:{number}"
        if not raw.strip() or raw.lstrip().startswith("#"):
            continue
        fields = [f.strip() for f in raw.split("\t")]
        if fields[0] in ("x", "group"):
            table = "cells" if fields[0] == "x" else "merges"
            continue
        if table == "cells":
            cell = _read_cell(fields, where, number)
            if cell.coord in cells:
                raise LayoutError(f"{where}: cell {cell.x} {cell.y} is listed twice "
                                  f"(first on line {cells[cell.coord].line})")
            cells[cell.coord] = cell
        elif table == "merges":
            merges.append(_read_merge(fields, where, number))
        else:
            raise LayoutError(f"{where}: a row before any table header (\"x ...\" or \"group ...\")")
    layout = Layout(cells, merges)
    _check_layout(layout, path.name)
    return layout


def _read_cell(f: list[str], where: str, line: int) -> Cell:
    if len(f) != 9:
        raise LayoutError(f"{where}: a cell row has 9 tab-separated fields "
                          f"(x y kind start need price group level fish), found {len(f)}")
    x, y = _int(f[0], "x", where), _int(f[1], "y", where)
    if not (0 <= x < GRID and 0 <= y < GRID):
        raise LayoutError(f"{where}: cell {x} {y} lies outside the 7 by 7 farm (0-6)")
    kind = f[2]
    if kind not in ("floor", "pond"):
        raise LayoutError(f"{where}: kind must be \"floor\" or \"pond\", found \"{kind}\"")
    if f[3] not in ("yes", "no"):
        raise LayoutError(f"{where}: start must be \"yes\" or \"no\", found \"{f[3]}\"")
    start = f[3] == "yes"
    need = price = None
    if start:
        if f[4] != "-" or f[5] != "-":
            raise LayoutError(f"{where}: a cell open at the start has no marker: need and price are \"-\"")
    else:
        need = _int(f[4], "need", where)
        price = _int(f[5], "price", where)
        if price < 1:
            raise LayoutError(f"{where}: a price is at least 1 gold")
    cell = Cell(x, y, kind, start, need, price, line=line)
    if kind == "pond":
        cell.group = _int(f[6], "group", where)
        cell.level = _int(f[7], "level", where)
        if cell.group < 1:
            raise LayoutError(f"{where}: group codes start at 1")
        if cell.level not in POINT_CAPACITY:
            raise LayoutError(f"{where}: a pond's level is 1, 2 or 4, found {cell.level}")
        if f[8] not in FISH_KINDS:
            raise LayoutError(f"{where}: fish must be one of {', '.join(FISH_KINDS)}, found \"{f[8]}\"")
        cell.fish = f[8]
    elif f[6:] != ["-", "-", "-"]:
        raise LayoutError(f"{where}: a floor cell has no group, level or fish (\"-\")")
    return cell


def _read_merge(f: list[str], where: str, line: int) -> Merge:
    if len(f) != 3:
        raise LayoutError(f"{where}: a merge row has 3 tab-separated fields (group level sources), found {len(f)}")
    group, level = _int(f[0], "group", where), _int(f[1], "level", where)
    if f[2] == "-":
        sources = None
    else:
        sources = []
        for entry in f[2].split("_"):
            if len(entry) != 2 or not entry.isdigit():
                raise LayoutError(f"{where}: a source is the two digits x and y of a small pond, found \"{entry}\"")
            sources.append((int(entry[0]), int(entry[1])))
    return Merge(group, level, sources, line)


def _check_layout(layout: Layout, file: str) -> None:
    ponds_by_group: dict[int, list[Cell]] = {}
    for cell in layout.cells.values():
        if cell.kind == "pond":
            ponds_by_group.setdefault(cell.group, []).append(cell)
    for group, ponds in ponds_by_group.items():
        odd = next((p for p in ponds if p.fish != ponds[0].fish), None)
        if odd:
            raise LayoutError(f"{file}:{odd.line}: the ponds of group {group} raise different fish ({ponds[0].fish} "
                              f"on line {ponds[0].line}, {odd.fish} here); their fish move into one big pond")
    taken: dict[tuple[int, int], Merge] = {}
    for merge in layout.merges:
        where = f"{file}:{merge.line}"
        ponds = ponds_by_group.get(merge.group)
        if not ponds:
            raise LayoutError(f"{where}: group {merge.group} has no small ponds")
        merge.fish = ponds[0].fish
        if merge.level == 2:
            if not merge.sources or len(merge.sources) != 2:
                raise LayoutError(f"{where}: a level-2 big pond merges exactly two small ponds")
            for s in merge.sources:
                cell = layout.cells.get(s)
                if not cell or cell.kind != "pond" or cell.group != merge.group:
                    raise LayoutError(f"{where}: source {s[0]}{s[1]} is no small pond of group {merge.group}")
                if s in taken:
                    raise LayoutError(f"{where}: small pond {s[0]}{s[1]} is already merged on line {taken[s].line}")
                taken[s] = merge
            (ax, ay), (bx, by) = merge.sources
            if abs(ax - bx) + abs(ay - by) != 1:
                raise LayoutError(f"{where}: the two small ponds of a merge must be neighbours")
            merge.footprint = sorted(merge.sources)
        elif merge.level == 4:
            if merge.sources is not None:
                raise LayoutError(f"{where}: a level-4 big pond merges the group's two level-2 ponds; its sources are \"-\"")
            pairs = [m for m in layout.merges if m.group == merge.group and m.level == 2]
            if len(ponds) != 4 or len(pairs) != 2:
                raise LayoutError(f"{where}: a level-4 merge needs a group of four small ponds in two level-2 merges")
            xs = {c.x for c in ponds}
            ys = {c.y for c in ponds}
            if len(xs) != 2 or len(ys) != 2 or max(xs) - min(xs) != 1 or max(ys) - min(ys) != 1:
                raise LayoutError(f"{where}: the four ponds of a level-4 group must form a block of two by two cells")
            if layout.merges.index(merge) < max(layout.merges.index(p) for p in pairs):
                raise LayoutError(f"{where}: list the level-4 merge after the level-2 merges of its group")
            merge.footprint = sorted(c.coord for c in ponds)
        else:
            raise LayoutError(f"{where}: a big pond is level 2 or 4, found {merge.level}")


# ---------------------------------------------------------------------------------------------
# Small helpers for the templates


def n(v: float) -> float | int:
    """A number as the templates show it: three decimals at most, whole numbers without a point."""
    r = round(float(v), 3)
    if r == 0:
        return 0
    return int(r) if r == int(r) else r


def vec(x: float, y: float, z: float) -> list:
    return [n(x), n(y), n(z)]


def cell_centre(x: float, y: float) -> tuple[float, float, float]:
    return ((x - 3) * CELL, 0.0, (y - 3) * CELL)


def mesh(mesh_name: str, colour: str, **extra) -> dict:
    c = {"type": "MeshRenderer", "mesh": mesh_name, "color": colour}
    c.update(extra)
    return c


def part(name: str, pos, scale, colour: str, shape: str = "box", rotation=None, **extra) -> dict:
    """A plain visual piece: one primitive placed, turned and sized by its transform."""
    node = {"name": name, "position": vec(*pos)}
    if rotation is not None:
        node["rotation"] = vec(*rotation)
    node["scale"] = vec(*scale)
    node["components"] = [mesh(shape, colour, **extra)]
    return node


def box_collider(centre, size, trigger: bool = True) -> dict:
    return {"type": "BoxCollider", "center": vec(*centre), "size": vec(*size), "isTrigger": trigger}


def fish_icon(name: str, colour: str, pos, scale: float = 1.0) -> dict:
    """A small fish drawn in the plane of a sign: body, tail and eye."""
    s = scale
    return {"name": name, "position": vec(*pos), "children": [
        part("Body", (0.12 * s, 0, 0), (0.9 * s, 0.55 * s, 0.25 * s), colour, "sphere"),
        part("Tail", (-0.42 * s, 0, 0), (0.36 * s, 0.36 * s, 0.12 * s), colour, rotation=(0, 0, 45)),
        part("Eye", (0.38 * s, 0.07 * s, -0.12 * s), (0.1 * s, 0.1 * s, 0.05 * s), "#222222", "sphere"),
    ]}


# Signs lean back by 45 degrees towards the camera, which looks down on the farm from the south.
SIGN_TILT = 45.0


# ---------------------------------------------------------------------------------------------
# Floor tiles


GRASS = "#7cc653"
GRASS_DARK = "#5fae3f"
SOIL = "#a0703f"
BANK_TOP = "#e6cf98"
STONE = "#d9d3c5"
STONE_DARK = "#b9b2a3"
POND_WALL = "#3d8fae"
POND_BED = "#5fb3c9"
PIT_WALL = "#b98b57"
PIT_FLOOR = "#c9a36b"
PREVIEW_WATER = "#7fd0ff59"  # a locked pond's pit shows faintly what it will hold
PREVIEW_STONE = "#f2efe873"
WATER = "#9fe8ff26"      # light and thin, so the fish under it keep their colours


def floor_tile_template() -> dict:
    # The collider's top is the walking height 0; the grass sits a little higher so that the
    # bought plots stand out from the land around them, with a band of soil showing at their sides.
    return {"name": "FloorTile", "layer": "Ground",
            "components": [box_collider((0, -0.25, 0), (CELL, 0.5, CELL))],
            "children": [
                part("Soil", (0, -0.24, 0), (CELL, 0.5, CELL), SOIL),
                part("Grass", (0, 0.05, 0), (CELL - 0.16, 0.1, CELL - 0.16), GRASS),
            ]}


def tile_decor(cell: Cell) -> list[dict]:
    """A few tufts and flowers, placed by a generator seeded with the cell, so every tile differs
    a little and every run gives the same farm."""
    rng = random.Random(f"tile {cell.x} {cell.y}")
    out = []
    for i in range(rng.randint(2, 4)):
        x, z = rng.uniform(-2.4, 2.4), rng.uniform(-2.4, 2.4)
        s = rng.uniform(0.45, 0.75)
        out.append(part(f"Tuft{i}", (x, 0.1, z), (s, s * 0.45, s), GRASS_DARK, "sphere"))
        if rng.random() < 0.45:
            colour = rng.choice(("#ffffff", "#ffd93d", "#ff6b6b", "#ff9ad5"))
            out.append(part(f"Flower{i}", (x + 0.15, 0.28, z - 0.1), (0.2, 0.2, 0.2), colour, "sphere"))
    return out


def tile_node(cell: Cell) -> dict:
    node = {"template": "Prefab/Level/FloorTile", "name": f"{cell.x}-{cell.y}",
            "position": vec(*cell_centre(cell.x, cell.y))}
    if not cell.start:
        node["active"] = False
    node["children"] = tile_decor(cell)
    return node


# ---------------------------------------------------------------------------------------------
# Price markers


SIGN_BOARD_Y = 2.5
SIGN_BOARD_Z = 0.0


def sale_sign_template(pond: bool) -> dict:
    """A plot marked out for sale, with a signpost whose board carries the price.
    The price itself ("money") and the coins' target ("GoldPoint") are added per marker."""
    name = "SaleSignPond" if pond else "SaleSign"
    fill = "#7fd0ff55" if pond else "#ffe08a55"
    edge = "#4fb3ff" if pond else "#ffc83d"
    half = CELL / 2 - 0.15
    board_h = 2.3 if pond else 1.4
    board_y = SIGN_BOARD_Y + (0.45 if pond else 0)
    children = [
        part("Plot", (0, 0.03, 0), (CELL - 0.3, 0.02, CELL - 0.3), fill, transparent=True),
    ]
    # A dashed frame around the plot.
    dashes = 5
    length = (2 * half) / (2 * dashes - 1)
    for i in range(dashes):
        t = -half + length / 2 + i * 2 * length
        children += [
            part(f"EdgeS{i}", (t, 0.06, -half), (length, 0.06, 0.22), edge),
            part(f"EdgeN{i}", (t, 0.06, half), (length, 0.06, 0.22), edge),
            part(f"EdgeW{i}", (-half, 0.06, t), (0.22, 0.06, length), edge),
            part(f"EdgeE{i}", (half, 0.06, t), (0.22, 0.06, length), edge),
        ]
    post_top = board_y - board_h / 2 + 0.2
    children += [
        part("Post", (0, post_top / 2, 0.45), (0.24, post_top, 0.24), "#7a5230"),
        {"name": "Board", "position": vec(0, board_y, SIGN_BOARD_Z), "rotation": vec(SIGN_TILT, 0, 0),
         "components": [{"type": "SeeThroughProxy", "reach": 3.0}], "children": [
            part("Frame", (0, 0, 0.1), (3.7, board_h + 0.3, 0.14), "#8a5630"),
            part("Face", (0, 0, 0.0), (3.4, board_h, 0.12), "#fff6e2"),
            {"name": "Coin", "position": vec(-1.05, -0.35 if pond else 0, -0.1), "rotation": vec(90, 0, 0), "children": [
                part("Disc", (0, 0, 0), (0.7, 0.05, 0.7), "#ffc93c", "cylinder"),
                part("Face", (0, -0.03, 0), (0.49, 0.03, 0.49), "#e0a526", "cylinder"),
            ]},
        ]},
    ]
    return {"name": name, "layer": "GoldPlane",
            # The character's reach probe touches this from the next cell, at its own height.
            "components": [box_collider((0, 1, 0), (CELL, 2, CELL))],
            "children": children}


def marker_node(cell: Cell) -> dict:
    pond = cell.kind == "pond"
    board_y = SIGN_BOARD_Y + (0.45 if pond else 0)
    row_y = -0.35 if pond else 0.0   # the price row, in the board's own plane
    a = math.radians(SIGN_TILT)
    # A point (u, v, w) of the board's plane, in the marker's coordinates.
    def on_board(u: float, v: float, w: float) -> tuple[float, float, float]:
        return (u, board_y + v * math.cos(a) - w * math.sin(a), SIGN_BOARD_Z + v * math.sin(a) + w * math.cos(a))
    children = [
        {"name": "money", "position": vec(*on_board(-0.55, row_y, -0.12)), "rotation": vec(SIGN_TILT, 0, 0),
         "components": [{"type": "Text3D", "text": str(cell.price), "size": 0.95, "color": "#5a3b1e",
                         "alignment": "left"}]},
        # The coins paid in land on the board's coin, beside the number.
        {"name": "GoldPoint", "position": vec(*on_board(-1.05, row_y, -0.3))},
    ]
    if pond:
        icon = fish_icon("Kind", FISH_COLOUR[cell.fish], on_board(0, 0.5, -0.12), 1.1)
        icon["rotation"] = vec(SIGN_TILT, 0, 0)
        children.append(icon)
    return {"template": "Prefab/Level/SaleSignPond" if pond else "Prefab/Level/SaleSign",
            "name": f"{cell.x}-{cell.y}-{cell.need}", "tag": "Fishpond" if pond else "Plane",
            "position": vec(*cell_centre(cell.x, cell.y)), "children": children}


# ---------------------------------------------------------------------------------------------
# Fishponds


@dataclass
class PondShape:
    name: str
    width: float            # along x
    depth: float            # along z
    points: list[tuple[float, float]]  # point centres (x, z)


POND_SHAPES = {
    "Small": PondShape("Small", CELL, CELL, [(0, 0)]),
    "Big2X": PondShape("Big2X", 2 * CELL, CELL, [(-3, 0), (3, 0)]),
    "Big2Z": PondShape("Big2Z", CELL, 2 * CELL, [(0, -3), (0, 3)]),
    "Big4": PondShape("Big4", 2 * CELL, 2 * CELL, [(-3, -3), (3, -3), (-3, 3), (3, 3)]),
}


def pond_template(shape: PondShape) -> dict:
    w, d, r = shape.width, shape.depth, RING
    iw, id_ = w - 2 * r, d - 2 * r
    bank_height = -POND_FLOOR + 0.1
    # The walkable bank: four strips on the layer "Ground", direct children of the pond, so the
    # character knows it stands inside a pond (and pays no marker from there).
    strips = [("GroundS", (0, -(d - r) / 2), (w, r)), ("GroundN", (0, (d - r) / 2), (w, r)),
              ("GroundW", (-(w - r) / 2, 0), (r, id_)), ("GroundE", ((w - r) / 2, 0), (r, id_))]
    children = []
    for name, (cx, cz), (sx, sz) in strips:
        children.append({"name": name, "layer": "Ground", "position": vec(cx, 0, cz),
                         "components": [box_collider((0, -0.25, 0), (sx, 0.5, sz))],
                         "children": [
                             part("Top", (0, 0.05, 0), (sx, 0.1, sz), BANK_TOP),
                             part("Bank", (0, -bank_height / 2, 0), (sx, bank_height, sz), POND_WALL),
                         ]})
    children += [
        part("Bed", (0, POND_FLOOR - 0.1, 0), (iw, 0.2, id_), POND_BED),
        part("Water", (0, (WATER_TOP + POND_FLOOR) / 2, 0), (iw, WATER_TOP - POND_FLOOR, id_),
             WATER, transparent=True),
    ]
    # A few water lilies, always the same ones for a shape.
    rng = random.Random(f"pond {shape.name}")
    for i in range(len(shape.points) + 1):
        x = rng.uniform(-iw / 2 + 0.6, iw / 2 - 0.6)
        z = rng.uniform(-id_ / 2 + 0.6, id_ / 2 - 0.6)
        s = rng.uniform(0.6, 0.9)
        children.append(part(f"Lily{i}", (x, WATER_TOP + 0.02, z), (s, 0.02, s), "#58b04a", "cylinder"))
    points = []
    for i, (px, pz) in enumerate(shape.points):
        points.append({"name": f"Point{i}", "layer": "FishPoint", "position": vec(px, POINT_Y, pz),
                       "components": [box_collider((0, 0, 0), (POINT_SIDE, POINT_HEIGHT, POINT_SIDE))]})
    children.append({"name": "PointRoot", "children": points})
    # The stone edging of the water; hidden for a moment while ponds of the group merge.
    e = 0.3
    border = [
        part("EdgeS", (0, 0.14, -id_ / 2 + e / 2), (iw, 0.12, e), STONE),
        part("EdgeN", (0, 0.14, id_ / 2 - e / 2), (iw, 0.12, e), STONE),
        part("EdgeW", (-iw / 2 + e / 2, 0.14, 0), (e, 0.12, id_ - 2 * e), STONE),
        part("EdgeE", (iw / 2 - e / 2, 0.14, 0), (e, 0.12, id_ - 2 * e), STONE),
    ]
    for i, (cx, cz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
        border.append(part(f"Corner{i}", (cx * (iw / 2 - e / 2), 0.2, cz * (id_ / 2 - e / 2)),
                           (0.5, 0.24, 0.5), STONE_DARK))
    children.append({"name": "BorderRoot", "children": border})
    return {"name": shape.name, "layer": "Fishpond",
            # What the character's reach probe meets from the bank or from the next cell.
            "components": [box_collider((0, 0, 0), (w, POND_BOX_HEIGHT, d))],
            "children": children}


def pond_shape_of(merge: Merge | None) -> str:
    if merge is None:
        return "Small"
    if merge.level == 4:
        return "Big4"
    (ax, ay), (bx, by) = merge.sources
    return "Big2X" if ay == by else "Big2Z"


def badge(fish: str, big: bool) -> dict:
    """The bubble over a pond that asks for fry: the kind's fish over a little arrow."""
    colour = FISH_COLOUR[fish]
    s = 1.35 if big else 1.0
    # It turns see-through while it stands between the camera and the farmer (the far bank).
    return {"name": "Canvas", "position": vec(0, 5.2, -0.5), "components": [{"type": "SeeThroughProxy", "reach": 3.5}],
            "children": [
        {"name": "Bubble", "rotation": vec(SIGN_TILT, 0, 0), "scale": vec(s, s, s), "children": [
            part("Rim", (0, 0, 0.08), (2.1, 1.5, 0.1), colour),
            part("Face", (0, 0, 0), (1.85, 1.25, 0.12), "#ffffff"),
            fish_icon("Fish", colour, (0, 0.05, -0.1), 1.2),
            part("Arrow", (0, -1.0, 0), (0.5, 0.5, 0.1), colour, rotation=(0, 0, 45)),
        ]},
    ]}


def small_pond_node(cell: Cell) -> dict:
    node = {"template": "Prefab/Fishpond/Small", "name": f"{cell.x}-{cell.y}-{cell.group}-{cell.level}",
            "tag": cell.fish, "position": vec(*cell_centre(cell.x, cell.y))}
    if not cell.start:
        node["active"] = False
    node["children"] = [badge(cell.fish, False)]
    return node


def big_pond_node(merge: Merge) -> dict:
    xs = [x for x, _ in merge.footprint]
    ys = [y for _, y in merge.footprint]
    # The sources slide to their midpoint and the big pond springs up there.
    centre = cell_centre((min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2)
    return {"template": f"Prefab/Fishpond/{pond_shape_of(merge)}", "name": merge.name, "tag": merge.fish,
            "position": vec(*centre), "active": False, "children": [badge(merge.fish, True)]}


# ---------------------------------------------------------------------------------------------
# The land under the farm


def farm_bed(layout: Layout) -> dict:
    """Unbought land (rough grass a step below the bought plots) with a dug pit wherever a pond
    will be, so a pond's water can be seen all the way down."""
    pits: list[tuple[int, int, int, int]] = []  # x0, y0, x1, y1 cells, inclusive
    covered: set[tuple[int, int]] = set()
    for merge in layout.merges:
        if merge.level == 4 or not any(m.level == 4 and m.group == merge.group for m in layout.merges):
            cells = merge.footprint
            if any(c in covered for c in cells):
                continue
            xs = [x for x, _ in cells]
            ys = [y for _, y in cells]
            pits.append((min(xs), min(ys), max(xs), max(ys)))
            covered.update(cells)
    for cell in layout.cells.values():
        if cell.kind == "pond" and cell.coord not in covered:
            pits.append((cell.x, cell.y, cell.x, cell.y))
            covered.add(cell.coord)
    pits.sort()
    top = -0.06
    depth = -POND_FLOOR + 0.4
    children = []
    # Grass in rows of runs, leaving the pits open.
    for y in range(GRID):
        x = 0
        while x < GRID:
            if (x, y) in covered:
                x += 1
                continue
            start = x
            while x < GRID and (x, y) not in covered:
                x += 1
            cx, _, cz = cell_centre((start + x - 1) / 2, y)
            length = (x - start) * CELL
            children.append(part(f"Land{y}-{start}", (cx, top - 0.05, cz), (length, 0.1, CELL), "#79b84f"))
    for i, (x0, y0, x1, y1) in enumerate(pits):
        cx, _, cz = cell_centre((x0 + x1) / 2, (y0 + y1) / 2)
        w, d = (x1 - x0 + 1) * CELL, (y1 - y0 + 1) * CELL
        t = 0.3
        rng = random.Random(f"pit {x0} {y0}")
        pit_children = [
            part("Floor", (0, POND_FLOOR - 0.35, 0), (w, 0.3, d), PIT_FLOOR),
            part("WallS", (0, top - depth / 2, -d / 2 - t / 2), (w + 2 * t, depth, t), PIT_WALL),
            part("WallN", (0, top - depth / 2, d / 2 + t / 2), (w + 2 * t, depth, t), PIT_WALL),
            part("WallW", (-w / 2 - t / 2, top - depth / 2, 0), (t, depth, d), PIT_WALL),
            part("WallE", (w / 2 + t / 2, top - depth / 2, 0), (t, depth, d), PIT_WALL),
        ]
        for k in range(2):
            s = rng.uniform(1.5, 2.5)
            pit_children.append(part(f"Puddle{k}", (rng.uniform(-w / 2 + 1.5, w / 2 - 1.5), POND_FLOOR - 0.19,
                                                    rng.uniform(-d / 2 + 1.5, d / 2 - 1.5)),
                                     (s, 0.02, s * 0.7), "#7cc0d8", "cylinder"))
        # A faint look of the pond to come, its water and its stone edging, while no pond of
        # the plot is on the farm (LockedPreview hides it once one is).
        # A faint look of each pond to come, its water and its stone edging, while neither it
        # nor a big pond over it is on the farm (LockedPreview hides it once one is).
        for cell in sorted((c for c in layout.cells.values() if c.kind == "pond"
                            and x0 <= c.x <= x1 and y0 <= c.y <= y1), key=lambda c: c.coord):
            px, _, pz = cell_centre(cell.x, cell.y)
            name = f"{cell.x}-{cell.y}-{cell.group}-{cell.level}"
            over = [m.name for m in layout.merges if cell.coord in m.footprint]
            iw = id_ = CELL - 2 * RING
            e = 0.3
            pit_children.append({"name": f"Preview{cell.x}-{cell.y}", "position": vec(px - cx, 0, pz - cz),
                                 "components": [{"type": "LockedPreview", "ponds": [name] + over}],
                                 "children": [
                part("Water", (0, WATER_TOP - 0.05, 0), (iw, 0.02, id_), PREVIEW_WATER, transparent=True),
                part("EdgeS", (0, 0.1, -id_ / 2 + e / 2), (iw, 0.12, e), PREVIEW_STONE, transparent=True),
                part("EdgeN", (0, 0.1, id_ / 2 - e / 2), (iw, 0.12, e), PREVIEW_STONE, transparent=True),
                part("EdgeW", (-iw / 2 + e / 2, 0.1, 0), (e, 0.12, id_ - 2 * e), PREVIEW_STONE, transparent=True),
                part("EdgeE", (iw / 2 - e / 2, 0.1, 0), (e, 0.12, id_ - 2 * e), PREVIEW_STONE, transparent=True),
            ]})
        pit = {"name": f"Pit{i}", "position": vec(cx, 0, cz), "children": pit_children}
        children.append(pit)
    return {"name": "FarmBed", "children": children}


# ---------------------------------------------------------------------------------------------
# Writing


def generate(layout: Layout) -> dict[str, dict]:
    """Every generated template, by its path below the content folder."""
    cells = [layout.cells[c] for c in sorted(layout.cells, key=lambda c: (c[1], c[0]))]
    floors = [c for c in cells if c.kind == "floor"]
    ponds = [c for c in cells if c.kind == "pond"]
    files = {
        "Prefab/Level/PlaneRoot.json": {"name": "PlaneRoot", "children": [tile_node(c) for c in floors]},
        "Prefab/Level/GoldPlaneRoot.json": {"name": "GoldPlaneRoot",
                                            "children": [marker_node(c) for c in cells if not c.start]},
        "Prefab/Level/FishpondRoot.json": {"name": "FishpondRoot",
                                           "children": [small_pond_node(c) for c in ponds]
                                           + [big_pond_node(m) for m in layout.merges]},
        "Prefab/Level/FloorTile.json": floor_tile_template(),
        "Prefab/Level/SaleSign.json": sale_sign_template(False),
        "Prefab/Level/SaleSignPond.json": sale_sign_template(True),
        "Prefab/Level/FarmBed.json": farm_bed(layout),
    }
    for shape in POND_SHAPES.values():
        files[f"Prefab/Fishpond/{shape.name}.json"] = pond_template(shape)
    return files


def to_text(node, indent: int = 0) -> str:
    """One object per line; an object with children opens a block holding one child per line."""
    pad = "  " * indent
    if isinstance(node, dict) and "children" in node:
        head = ", ".join(f"{json.dumps(k)}: {json.dumps(v, separators=(', ', ': '))}"
                         for k, v in node.items() if k != "children")
        kids = node["children"]
        if not kids:
            return pad + "{" + head + (", " if head else "") + '"children": []}'
        inner = ",\n".join(to_text(k, indent + 1) for k in kids)
        return pad + "{" + head + (", " if head else "") + '"children": [\n' + inner + "\n" + pad + "]}"
    return pad + json.dumps(node, separators=(", ", ": "))


def render(files: dict[str, dict]) -> dict[str, str]:
    return {path: to_text(node) + "\n" for path, node in files.items()}


def write(texts: dict[str, str], root: Path) -> None:
    for path, text in texts.items():
        target = root / path
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(text, encoding="utf-8")


# ---------------------------------------------------------------------------------------------
# The economy estimate


# Seconds the player spends per action, beyond what the game itself paces.
WALK_AND_TAP = 0.8       # step to the point and press the button, per action
FEED_THROW = 0.55        # from the Feed button to the feed clip's throw, which feeds the point
FEED_PERIOD = 1.0        # the clip throws again every second until the fish take the feed
DIVE_AND_RISE = 3.7      # a fry dives 1.7 s and rises 2.0 s; the point takes no feed before
SCATTER_TICK = 0.2       # the character asks for a fry every 0.2 s
FRAME = 1 / 60           # the catch is played out frame by frame
CATCH_REQUEST = 12       # frames between two catch requests (0.2 s)
CATCH_STEP = 9           # frames between two fish one catching routine takes (0.15 s)
FLIGHT = 42              # frames a caught fish flies into its box (it lands within 0.5 of it: 41 or 42)
JUMP = 1.8               # the growth jump, up and down
PAY_TICK = 0.02          # one coin into a marker every 0.02 s
WALK_SPEED = 12.0
BAG = 100                # 10 boxes of 10 fish
SALE_STOP = 1.5          # the boxes fly off, the payout starts
HUMAN = 1.5              # a real player is slower than the model; the estimate says so


@dataclass
class Pond:
    name: str
    fish: str
    level: int
    points: int
    big: bool
    position: tuple[float, float]

    @property
    def per_point(self) -> int:
        return POINT_CAPACITY[self.level]

    @property
    def fish_per_cycle(self) -> int:
        return self.points * self.per_point

    @property
    def gold_per_cycle(self) -> int:
        return self.fish_per_cycle * FISH_PRICE[self.fish]

    def scatter_time(self) -> float:
        return SCATTER_TICK * scatter_ticks(self.per_point)[1]

    def come_up_wait(self) -> float:
        """The feed clip's throws that find the first point's fry still coming up: scattering
        the other points and walking back hide part of the wait."""
        full, _ = scatter_ticks(self.per_point)
        ready = SCATTER_TICK * full + DIVE_AND_RISE
        first_throw = (self.points * (self.scatter_time() + WALK_AND_TAP) + (self.points - 1) * WALK_AND_TAP
                       + FEED_THROW)
        return max(0, math.ceil((ready - first_throw) / FEED_PERIOD - 1e-9)) * FEED_PERIOD

    def grow_time(self) -> float:
        # The last fish starts its jump at most 1.0 s after the feed (1.25 s in a big pond).
        return (1.25 if self.big else 1.0) + JUMP

    def catch_time(self) -> float:
        return FRAME * catch_frames(self.per_point)

    def work_time(self) -> float:
        """Time at the pond's points, not counting the waits while the fish come up and grow."""
        per_point = 3 * WALK_AND_TAP + self.scatter_time() + FEED_THROW + self.catch_time()
        return self.points * per_point

    def wait_time(self) -> float:
        return self.come_up_wait() + self.grow_time()

    def cycle_alone(self) -> float:
        """One cycle when this is the only pond: feeding the other points hides part of the wait."""
        hidden = (self.points - 1) * (WALK_AND_TAP + FEED_THROW)
        return self.work_time() + self.come_up_wait() + max(0.0, self.grow_time() - hidden)


def scatter_ticks(capacity: int) -> tuple[int, int]:
    """The scatter at one point as the game plays it, in ticks of 0.2 s from the Scatter button:
    the tick the point is full and the tick the farmer stops. Every request of the farmer starts
    an adding routine of its own, which adds a fry at once and one a tick while the point has
    room, counting from the fish the point held when it started; the farmer stops when one of
    them has counted up to the point's capacity."""
    count, counters, tick, full = 0, [], 0, 0
    while True:
        tick += 1
        running = len(counters)
        if count < capacity:
            counters.append(count)
            count += 1
        for r in range(running):
            counters[r] += 1
            if counters[r] >= capacity:
                return full, tick
            if count < capacity:
                count += 1
        if count == capacity and not full:
            full = tick


def catch_frames(capacity: int) -> int:
    """The catch at one full point of grown fish as the game plays it, in frames from the Catch
    button until the last fish has landed. A request every CATCH_REQUEST frames starts a catching
    routine unless the full point has fish in the air; a routine walks the fish the point held
    when it started, catching the next one every CATCH_STEP frames (one already in the air is not
    caught again) and passing over those that have landed, and each fish lands FLIGHT frames after
    its catch."""
    fish = [{"lands": None} for _ in range(capacity)]  # the point's list; "lands": None in the water
    routines = []                                       # [next frame, fish still to walk]
    frame = 0

    def take(routine):
        while routine[1]:
            f = routine[1].pop(0)
            if not any(f is g for g in fish):
                continue
            if f["lands"] is None:
                f["lands"] = frame + FLIGHT
            routine[0] = frame + CATCH_STEP
            return True
        return False

    while fish:
        frame += 1
        if frame % CATCH_REQUEST == 0 and not (len(fish) == capacity and any(f["lands"] for f in fish)):
            routine = [frame, list(fish)]
            if take(routine):
                routines.append(routine)
        fish = [f for f in fish if f["lands"] is None or f["lands"] > frame]
        routines = [r for r in routines if r[0] != frame or take(r)]
    return frame


SHOP_HOUSE = (-2.4, -26.0)   # the shop house's door
PIER = (36.0, -28.0)         # the pier's selling spot


def pond_list(layout: Layout, open_cells: set[tuple[int, int]], merged: set[str]) -> list[Pond]:
    """The ponds a player works with the given cells open; merged small ponds are replaced."""
    ponds = []
    shapes = {m.name: pond_shape_of(m) for m in layout.merges}
    hidden: set[tuple[int, int]] = set()
    live_bigs = []
    for m in layout.merges:
        if m.name in merged:
            live_bigs.append(m)
    # A level-4 pond replaces the level-2 ponds of its group.
    groups4 = {m.group for m in live_bigs if m.level == 4}
    for m in live_bigs:
        if m.level == 2 and m.group in groups4:
            continue
        hidden.update(m.footprint)
        xs = [x for x, _ in m.footprint]
        ys = [y for _, y in m.footprint]
        cx, _, cz = cell_centre((min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2)
        ponds.append(Pond(m.name, m.fish, m.level, len(POND_SHAPES[shapes[m.name]].points), True, (cx, cz)))
    for c in sorted(open_cells):
        cell = layout.cells[c]
        if cell.kind == "pond" and c not in hidden:
            cx, _, cz = cell_centre(cell.x, cell.y)
            ponds.append(Pond(f"{c[0]}-{c[1]}", cell.fish, cell.level, 1, False, (cx, cz)))
    return ponds


def round_rate(ponds: list[Pond]) -> tuple[float, float, int]:
    """One round over every open pond and the sales it needs: (seconds, gold, fish)."""
    if not ponds:
        return (0.0, 0.0, 0)
    if len(ponds) == 1:
        seconds = ponds[0].cycle_alone()
    else:
        # While one pond's fish grow the player works at the others.
        work = sum(p.work_time() for p in ponds)
        longest_wait = max(p.wait_time() for p in ponds)
        seconds = max(work, longest_wait)
    gold = sum(p.gold_per_cycle for p in ponds)
    fish = sum(p.fish_per_cycle for p in ponds)
    # Trips to the two shops: each kind sells at its own shop, at most a bag at a time.
    for shop, kinds in ((SHOP_HOUSE, ("fish1", "fish2")), (PIER, ("fish3", "fish4"))):
        sold = [p for p in ponds if p.fish in kinds]
        if not sold:
            continue
        count = sum(p.fish_per_cycle for p in sold)
        trips = math.ceil(count / BAG)
        far = max(math.dist(p.position, shop) for p in sold)
        seconds += trips * (2 * far / WALK_SPEED + SALE_STOP)
    return (seconds, gold, fish)


def simulate(layout: Layout):
    """A player who buys the cheapest pond on show, or else the cheapest floor tile, and farms every
    open pond for the gold in between."""
    unlocked = {c for c, cell in layout.cells.items() if cell.start}
    count = 0
    gold = 0.0
    clock = 0.0
    pay_clock = 0.0
    merged: set[str] = set()
    steps = []
    while True:
        shown = []
        for c, cell in layout.cells.items():
            if c in unlocked or cell.start or cell.need > count:
                continue
            x, y = c
            if any((x + dx, y + dy) in unlocked and layout.cells[(x + dx, y + dy)].kind == "floor"
                   for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1)) if (x + dx, y + dy) in layout.cells):
                shown.append(cell)
        if not shown:
            break
        # New ponds are what the player saves for; floor is bought while none is on show.
        cell = min(shown, key=lambda c: (c.kind != "pond", c.price, c.need, c.y, c.x))
        ponds = pond_list(layout, unlocked, merged)
        seconds, per_round, _ = round_rate(ponds)
        rate = per_round / seconds if seconds else 0.0
        if gold < cell.price:
            if rate <= 0:
                raise LayoutError(f"no pond is open, so the marker of cell {cell.x} {cell.y} can never be paid")
            clock += (cell.price - gold) / rate
            gold = cell.price
        walk = 2.0
        pay = cell.price * PAY_TICK
        clock += walk + pay
        pay_clock += pay
        gold -= cell.price
        unlocked.add(cell.coord)
        count += 1
        for m in layout.merges:
            if m.name not in merged and all(c in unlocked for c in m.footprint):
                merged.add(m.name)
        steps.append((count, cell, clock, rate))
    locked = [c for c in layout.cells if c not in unlocked]
    return steps, locked, clock, pay_clock


def minutes(seconds: float) -> str:
    return f"{seconds / 60:.0f} min" if seconds < 5400 else f"{seconds / 3600:.1f} h"


def report(layout: Layout) -> str:
    out = []
    out.append("Map (north at the top; F floor, digits are pond groups, * open at the start):")
    for y in reversed(range(GRID)):
        row = []
        for x in range(GRID):
            cell = layout.cells.get((x, y))
            if not cell:
                row.append(" .")
            else:
                mark = "F" if cell.kind == "floor" else str(cell.group)
                row.append(("*" if cell.start else " ") + mark)
        out.append(f"  y{y} " + " ".join(row))
    out.append("       " + " ".join(f"x{x}" for x in range(GRID)))
    out.append("")
    out.append("Pond cycles (scatter + feed + grow + catch, with walking and tapping):")
    out.append("| pond | fish | points x fish | scatter/point | fry coming up | grow | catch/point | cycle alone | "
               "gold/cycle | gold/min |")
    out.append("|---|---|---|---|---|---|---|---|---|---|")
    examples = []
    for m in layout.merges:
        shape = POND_SHAPES[pond_shape_of(m)]
        examples.append(Pond(m.name, m.fish, m.level, len(shape.points), True, (0, 0)))
    seen_small = set()
    for cell in layout.cells.values():
        if cell.kind == "pond" and cell.fish not in seen_small:
            seen_small.add(cell.fish)
            examples.insert(0, Pond(f"small {cell.fish}", cell.fish, cell.level, 1, False, (0, 0)))
    examples.sort(key=lambda p: (p.big, p.level, p.fish))
    for p in examples:
        t = p.cycle_alone()
        out.append(f"| {p.name} | {p.fish} | {p.points} x {p.per_point} | {p.scatter_time():.1f} s | "
                   f"{p.come_up_wait():.1f} s | {p.grow_time():.2f} s | {p.catch_time():.2f} s | {t:.1f} s | "
                   f"{p.gold_per_cycle} | "
                   f"{p.gold_per_cycle / t * 60:.0f} |")
    floors = [c for c in layout.cells.values() if c.kind == "floor" and not c.start]
    ponds = [c for c in layout.cells.values() if c.kind == "pond" and not c.start]
    total_floor = sum(c.price for c in floors)
    total_pond = sum(c.price for c in ponds)
    out.append("")
    out.append(f"Prices: {len(floors)} floor tiles {total_floor} gold, {len(ponds)} small ponds {total_pond} gold, "
               f"the whole farm {total_floor + total_pond} gold "
               f"({(total_floor + total_pond) * PAY_TICK / 60:.0f} min of standing on markers at 50 gold/s).")
    steps, locked, clock, pay_clock = simulate(layout)
    out.append("")
    out.append("Buying order of a player who takes the cheapest pond on show (else the cheapest floor) "
               "and works every open pond between:")
    out.append("| # | cell | kind | price | farm rate (gold/min) | time so far |")
    out.append("|---|---|---|---|---|---|")
    for k, cell, at, rate in steps:
        kind = "floor" if cell.kind == "floor" else f"pond {cell.fish}"
        out.append(f"| {k} | {cell.x}-{cell.y} | {kind} | {cell.price} | {rate * 60:.0f} | {minutes(at)} |")
    if locked:
        out.append("")
        out.append("Never bought: " + ", ".join(f"{x}-{y}" for x, y in sorted(locked)))
    out.append("")
    full = pond_list(layout, set(layout.cells), {m.name for m in layout.merges})
    seconds, per_round, fish = round_rate(full)
    out.append(f"The whole farm: one round over every pond takes {seconds:.0f} s with its sales and brings "
               f"{per_round:.0f} gold ({fish} fish), {per_round / seconds * 60:.0f} gold per minute.")
    out.append(f"Time to buy everything: {minutes(clock)} for the model player "
               f"({minutes(pay_clock)} of it paying into markers); about {minutes(clock * HUMAN)} for a real "
               f"player, who walks and taps about {HUMAN}x slower.")
    return "\n".join(out)


# ---------------------------------------------------------------------------------------------


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description="Build the farm's level templates from its layout.")
    parser.add_argument("--layout", type=Path, default=DEFAULT_LAYOUT, help="the layout table (default: %(default)s)")
    parser.add_argument("--out", type=Path, default=DEFAULT_CONTENT,
                        help="content folder to write into (default: %(default)s)")
    parser.add_argument("--report", action="store_true", help="print the economy estimate and write nothing")
    args = parser.parse_args(argv)
    try:
        layout = read_layout(args.layout)
        if args.report:
            print(report(layout))
            return 0
        texts = render(generate(layout))
    except LayoutError as e:
        print(f"make_level: {e}", file=sys.stderr)
        return 1
    try:
        write(texts, args.out)
    except OSError as e:
        print(f"make_level: cannot write into {args.out}: {e.strerror}", file=sys.stderr)
        return 1
    print(f"make_level: wrote {len(texts)} templates into {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
