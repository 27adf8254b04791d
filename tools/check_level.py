#!/usr/bin/env python3
"""Checks the farm of a level for authoring errors the game itself trusts blindly.

The game reads its farm from object names ("3-4", "3-4-2", "1-0-1-1", "Big-3-2-51_61"), tags,
layers and a few child objects, and guards none of it. This reads the level as the game would
(following template includes) and reports, each with the file and the object path:

  - a name field that is not a decimal integer, a missing or surplus field
  - coordinates outside the 7 by 7 grid (0-6)
  - two views in one cell (two tiles, markers or small ponds, or a tile and a pond)
  - needFishpond entries that name no small pond of the big pond's group
  - big ponds with less room than the fish of the ponds they take over
and, because each of these breaks the farm as surely:
  - a marker without its price ("money" with a whole number of gold) or "GoldPoint", with a tag
    other than Plane or Fishpond, or with nothing locked in its cell for it to unlock
  - a locked tile or pond without a marker, and markers that can never show
  - ponds without their points, border, badge, ground or collider, or with a fish kind or
    level the game does not know; points narrower than 4 or off the layer "FishPoint"
  - big ponds that could never merge (wrong number of sources, level, other kind of fish), or
    that do not stand where their sources meet
  - tiles, markers and ponds that do not stand on the cell their name gives
  - two objects of one root with the same name (they would share one stored record)

Usage:
  tools/check_level.py                          the shipped level, Prefab/Level1
  tools/check_level.py LEVEL...                 a resource path (Prefab/Level1) or a .json file
  tools/check_level.py --content DIR LEVEL...   resolve includes below DIR instead of content/

Exit code 0 when the level is clean, 1 when it found errors (or could not read the level).
Standard library only.
"""

from __future__ import annotations

import argparse
import json
import re
import sys
from pathlib import Path, PurePosixPath

REPO = Path(__file__).resolve().parent.parent
DEFAULT_CONTENT = REPO / "content"
DEFAULT_LAYERS = REPO / "content" / "layers.tsv"

GRID = 7
CELL = 6.0  # world units per cell: cell (x, y) lies at ((x - 3) * 6, 0, (y - 3) * 6) from the farm's roots
FISH_KINDS = ("fish1", "fish2", "fish3", "fish4")
# Fish a fishing point holds, by its pond's level; other levels hold none.
POINT_CAPACITY = {1: 6, 2: 6, 4: 12}
# Fish wander from 1 inside each side of their point's box, so a point needs room to wander in.
MIN_POINT_WIDTH = 4.0
MAX_INCLUDE_DEPTH = 16
INTEGER = re.compile(r"^-?[0-9]+$")


class ContentError(Exception):
    pass


class Node:
    """One object of the level after includes are applied, as the engine builds it."""

    def __init__(self, name: str, file: str):
        self.name = name
        self.file = file
        self.path = name
        self.tag = ""
        self.layer = 0
        self.active = True
        self.position = [0.0, 0.0, 0.0]
        self.scale = [1.0, 1.0, 1.0]
        self.components: list[dict] = []
        self.children: list[Node] = []

    def child(self, name: str) -> Node | None:
        return next((c for c in self.children if c.name == name), None)

    def component(self, kind: str) -> dict | None:
        return next((c for c in self.components if c.get("type") == kind), None)


def list_field(j: dict, key: str, where: str) -> list:
    """A node's "components" or "children": absent is none, anything but a list is an error (as in the engine)."""
    if key not in j:
        return []
    if not isinstance(j[key], list):
        raise ContentError(f"{where}: \"{key}\" must be a list")
    return j[key]


class Loader:
    """Reads templates below a content folder and applies includes like the engine: the included
    template's root is copied, the including object's keys replace its own, and its components
    and children are added after the template's."""

    def __init__(self, content: Path, layers: dict[str, int]):
        self.content = content
        self.layers = layers
        self.cache: dict[str, tuple[dict, str]] = {}
        self.depth = 0

    def read_json(self, file: Path) -> dict:
        try:
            text = file.read_text(encoding="utf-8")
        except OSError as e:
            raise ContentError(f"{self.show(file)}: cannot be read: {e.strerror}") from None
        try:
            return json.loads(text)
        except json.JSONDecodeError as e:
            raise ContentError(f"{self.show(file)}: not valid JSON: {e}") from None

    def show(self, file: Path) -> str:
        try:
            return str(file.resolve().relative_to(REPO))
        except ValueError:
            return str(file)

    def template(self, resource: str, where: str) -> tuple[dict, str]:
        p = PurePosixPath(resource)
        if not resource or p.is_absolute() or ".." in p.parts or "\\" in resource:
            raise ContentError(f"{where}: included template \"{resource}\" is not a plain path inside the content folder")
        if resource not in self.cache:
            file = self.content / (resource + ".json")
            if not file.is_file():
                raise ContentError(f"{where}: included template \"{resource}\" is missing (looked for {self.show(file)})")
            self.cache[resource] = (self.read_json(file), self.show(file))
        return self.cache[resource]

    def name_of(self, j: dict, file: str, parent: str) -> str:
        """An object's name without building it (only an include without its own name is read)."""
        if isinstance(j, dict) and isinstance(j.get("name"), str):
            return j["name"]
        if isinstance(j, dict) and isinstance(j.get("template"), str):
            root, _ = self.template(j["template"], f"{file}: {parent}")
            return self.name_of(root, file, parent)
        return ""

    def build(self, j, file: str, parent_path: str) -> Node:
        own = j.get("name") if isinstance(j, dict) and isinstance(j.get("name"), str) else None
        here = f"{parent_path}/{own}" if parent_path and own else (own or parent_path or "<root>")
        where = f"{file}: {here}"
        if not isinstance(j, dict):
            raise ContentError(f"{where}: an object must be a JSON object")
        if "template" in j:
            if not isinstance(j["template"], str):
                raise ContentError(f"{where}: \"template\" must be a resource path")
            if self.depth >= MAX_INCLUDE_DEPTH:
                raise ContentError(f"{where}: templates include each other too deeply at {j['template']}")
            root, root_file = self.template(j["template"], where)
            self.depth += 1
            try:
                node = self.build(root, root_file, parent_path)
            finally:
                self.depth -= 1
        else:
            if not isinstance(j.get("name"), str):
                raise ContentError(f"{where}: an object needs a \"name\"")
            node = Node(j["name"], file)
        if "name" in j:
            if not isinstance(j["name"], str):
                raise ContentError(f"{where}: \"name\" must be a text")
            node.name = j["name"]
            node.file = file
        node.path = f"{parent_path}/{node.name}" if parent_path else node.name
        if "tag" in j:
            node.tag = j["tag"] if isinstance(j["tag"], str) else ""
        if "layer" in j:
            layer = j["layer"]
            if isinstance(layer, str):
                if layer not in self.layers:
                    raise ContentError(f"{file}: {node.path}: unknown layer \"{layer}\"")
                node.layer = self.layers[layer]
            elif isinstance(layer, int) and not isinstance(layer, bool):
                node.layer = layer
        if "active" in j:
            node.active = j["active"] is True
        for key in ("position", "scale"):
            if key in j:
                v = j[key]
                if not (isinstance(v, list) and len(v) == 3 and all(isinstance(x, (int, float)) for x in v)):
                    raise ContentError(f"{file}: {node.path}: \"{key}\" must be [x, y, z] numbers")
                setattr(node, key, [float(x) for x in v])
        for c in list_field(j, "components", f"{file}: {node.path}"):
            if isinstance(c, dict):
                node.components.append(c)
        for child in list_field(j, "children", f"{file}: {node.path}"):
            node.children.append(self.build(child, file, node.path))
        # Paths below an included object change with the name it is given here.
        self._repath(node)
        return node

    def _repath(self, node: Node) -> None:
        for child in node.children:
            child.path = f"{node.path}/{child.name}"
            self._repath(child)


def read_layers(file: Path) -> dict[str, int]:
    layers = {}
    try:
        lines = file.read_text(encoding="utf-8").splitlines()
    except OSError as e:
        raise ContentError(f"{file}: cannot be read: {e.strerror}") from None
    for line in lines:
        if not line.strip() or line.startswith("#"):
            continue
        name, _, number = line.partition("\t")
        if number.strip().isdigit():
            layers[name.strip()] = int(number)
    return layers


# ---------------------------------------------------------------------------------------------


class Report:
    def __init__(self):
        self.errors: list[str] = []

    def error(self, node: Node, message: str) -> None:
        self.errors.append(f"{node.file}: {node.path}: {message}")


def parse_fields(node: Node, report: Report, count: int, what: str, labels: list[str],
                 allow_more: bool = False) -> list[int] | None:
    """The first `count` '-'-separated fields of the name as integers, or None after reporting."""
    fields = node.name.split("-")
    if len(fields) < count:
        missing = ", ".join(labels[len(fields):count])
        report.error(node, f"{what} is named {'-'.join(labels[:count])}: the name lacks {missing}")
        return None
    if len(fields) > count and not allow_more:
        report.error(node, f"{what} is named {'-'.join(labels[:count])}: \"{node.name}\" has {len(fields)} fields")
        return None
    values = []
    ok = True
    for i in range(count):
        if not INTEGER.match(fields[i]):
            report.error(node, f"field {i} ({labels[i]}) of \"{node.name}\" is \"{fields[i]}\", not a decimal integer")
            ok = False
        else:
            values.append(int(fields[i]))
    return values if ok else None


def in_grid(node: Node, report: Report, x: int, y: int) -> bool:
    if 0 <= x < GRID and 0 <= y < GRID:
        check_place(node, report, x, y)
        return True
    report.error(node, f"cell ({x}, {y}) lies outside the 7 by 7 grid (coordinates 0-6)")
    return False


def cell_centre(x: float, y: float) -> tuple[float, float]:
    return ((x - 3) * CELL, (y - 3) * CELL)


def check_place(node: Node, report: Report, x: float, y: float, what: str = "") -> None:
    """The game finds cells by name; the player sees them where they stand. Both must agree."""
    cx, cz = cell_centre(x, y)
    px, pz = node.position[0], node.position[2]
    if abs(px - cx) > 0.01 or abs(pz - cz) > 0.01:
        report.error(node, f"stands at ({px:g}, {pz:g}), but {what or f'cell ({x:g}, {y:g})'} lies at ({cx:g}, {cz:g})")


class Pond:
    def __init__(self, node: Node, big: bool, x: int, y: int, code: int, level: int, need: list[str] | None):
        self.node, self.big, self.x, self.y, self.code, self.level, self.need = node, big, x, y, code, level, need

    @property
    def points(self) -> list[Node]:
        root = self.node.child("PointRoot")
        return root.children if root else []

    @property
    def capacity(self) -> int:
        return len(self.points) * POINT_CAPACITY.get(self.level, 0)


def collider_size(node: Node) -> list[float] | None:
    box = node.component("BoxCollider")
    if box is None:
        return None
    size = box.get("size", [1, 1, 1])
    if not (isinstance(size, list) and len(size) == 3 and all(isinstance(v, (int, float)) for v in size)):
        return None
    return [abs(size[i] * node.scale[i]) for i in range(3)]


def check_farm(level: Node, layers: dict[str, int]) -> Report:
    report = Report()
    roots = {}
    for name in ("PlaneRoot", "GoldPlaneRoot", "FishpondRoot"):
        root = level.child(name)
        if root is None:
            stub = Node(name, level.file)
            stub.path = f"{level.path}/{name}"
            report.error(stub, "the level has no such child; the farm reads its cells from it")
        roots[name] = root
    ground, gold_layer = layers.get("Ground"), layers.get("GoldPlane")
    fishpond_layer, point_layer = layers.get("Fishpond"), layers.get("FishPoint")

    # Two objects of one root with one name share their stored record.
    for root in roots.values():
        if root is None:
            continue
        seen: dict[str, int] = {}
        for index, child in enumerate(root.children):
            if child.name in seen:
                report.error(child, f"children {seen[child.name]} and {index} of {root.name} have this name; "
                                    "they would share one stored record")
            else:
                seen[child.name] = index

    tiles: dict[tuple[int, int], Node] = {}
    if roots["PlaneRoot"]:
        for node in roots["PlaneRoot"].children:
            v = parse_fields(node, report, 2, "a floor tile", ["x", "y"])
            if v is None or not in_grid(node, report, *v):
                continue
            if tuple(v) in tiles:
                report.error(node, f"cell ({v[0]}, {v[1]}) already has the floor tile {tiles[tuple(v)].path}")
                continue
            tiles[tuple(v)] = node
            if node.layer != ground:
                report.error(node, "a floor tile lies on the layer \"Ground\", where the character's floor probe finds it")
            if collider_size(node) is None:
                report.error(node, "a floor tile needs a box collider for the character to walk on")

    markers: dict[tuple[int, int], tuple[Node, int, int | None]] = {}
    if roots["GoldPlaneRoot"]:
        for node in roots["GoldPlaneRoot"].children:
            v = parse_fields(node, report, 3, "a price marker", ["x", "y", "need"])
            price = check_marker_parts(node, report, gold_layer)
            if v is None or not in_grid(node, report, v[0], v[1]):
                continue
            if v[2] < 0:
                report.error(node, f"need {v[2]} is below 0")
            key = (v[0], v[1])
            if key in markers:
                report.error(node, f"cell ({v[0]}, {v[1]}) already has the marker {markers[key][0].path}")
                continue
            markers[key] = (node, v[2], price)

    small: dict[tuple[int, int], Pond] = {}
    bigs: list[Pond] = []
    if roots["FishpondRoot"]:
        for node in roots["FishpondRoot"].children:
            if "Big" in node.name:
                fields = node.name.split("-")
                if len(fields) < 3:
                    missing = ", ".join(["code", "level"][len(fields) - 1:])
                    report.error(node, f"a big fishpond is named Big-code-level[-needFishpond]: the name lacks {missing}")
                    continue
                ok = True
                for i, label in ((1, "code"), (2, "level")):
                    if not INTEGER.match(fields[i]):
                        report.error(node, f"field {i} ({label}) of \"{node.name}\" is \"{fields[i]}\", "
                                           "not a decimal integer")
                        ok = False
                if len(fields) > 4:
                    report.error(node, f"a big fishpond is named Big-code-level[-needFishpond]: \"{node.name}\" has "
                                       f"{len(fields)} fields (join the needFishpond entries with '_')")
                    ok = False
                if not ok:
                    continue
                need = fields[3].split("_") if len(fields) > 3 else None
                pond = Pond(node, True, -1, -1, int(fields[1]), int(fields[2]), need)
                check_pond_parts(pond, report, ground, fishpond_layer, point_layer)
                bigs.append(pond)
            else:
                v = parse_fields(node, report, 4, "a small fishpond", ["x", "y", "code", "level"])
                if v is None or not in_grid(node, report, v[0], v[1]):
                    continue
                pond = Pond(node, False, *v, None)
                check_pond_parts(pond, report, ground, fishpond_layer, point_layer)
                key = (v[0], v[1])
                if key in small:
                    report.error(node, f"cell ({v[0]}, {v[1]}) already has the small fishpond {small[key].node.path}")
                    continue
                small[key] = pond

    for key, node in tiles.items():
        if key in small:
            report.error(node, f"cell ({key[0]}, {key[1]}) holds both this floor tile and the small fishpond "
                               f"{small[key].node.path}; its one marker can unlock only one of them")

    check_markers(tiles, markers, small, report)
    check_big_ponds(small, bigs, report)
    check_reachable(tiles, markers, small, report)
    return report


def check_marker_parts(node: Node, report: Report, gold_layer: int | None) -> int | None:
    if node.tag not in ("Plane", "Fishpond"):
        report.error(node, f"a marker's tag is \"Plane\" or \"Fishpond\", found \"{node.tag}\": paying it would unlock nothing")
    if node.layer != gold_layer:
        report.error(node, "a marker lies on the layer \"GoldPlane\", where the character pays into it")
    if collider_size(node) is None:
        report.error(node, "a marker needs a box collider for the character to reach")
    if node.child("GoldPoint") is None:
        report.error(node, "a marker needs a child \"GoldPoint\" for the coins to fly to")
    money = node.child("money")
    if money is None:
        report.error(node, "a marker needs a child \"money\" with a 3-D text holding its price")
        return None
    text = money.component("Text3D")
    if text is None:
        report.error(money, "the price is the text of a 3-D text component here, and there is none")
        return None
    price = text.get("text", "")
    if not isinstance(price, str) or not INTEGER.match(price) or int(price) < 1:
        report.error(money, f"the price \"{price}\" is not a whole number of gold of at least 1")
        return None
    return int(price)


def check_pond_parts(pond: Pond, report: Report, ground, fishpond_layer, point_layer) -> None:
    node = pond.node
    if node.tag not in FISH_KINDS:
        report.error(node, f"a fishpond's tag names the fish it raises ({', '.join(FISH_KINDS)}), found \"{node.tag}\"")
    if pond.level not in POINT_CAPACITY:
        report.error(node, f"level {pond.level} is none of the levels 1, 2 and 4: its points would take no fish")
    if node.layer != fishpond_layer:
        report.error(node, "a fishpond lies on the layer \"Fishpond\", where the character's reach probe meets it")
    if collider_size(node) is None:
        report.error(node, "a fishpond needs a box collider for the character's reach probe to touch")
    for part in ("PointRoot", "BorderRoot", "Canvas"):
        if node.child(part) is None:
            report.error(node, f"a fishpond needs a child \"{part}\"")
    if node.child("PointRoot") is not None and not pond.points:
        report.error(node.child("PointRoot"), "a fishpond without fishing points offers nothing to do")
    for point in pond.points:
        size = collider_size(point)
        if size is None:
            report.error(point, "a fishing point needs its own box collider")
            continue
        if point.layer != point_layer:
            report.error(point, "a fishing point lies on the layer \"FishPoint\", where the character finds it")
        if size[0] < MIN_POINT_WIDTH or size[2] < MIN_POINT_WIDTH:
            report.error(point, f"a fishing point is at least {MIN_POINT_WIDTH:g} wide and deep "
                                f"(fish keep 1 from each side); this one is {size[0]:g} by {size[2]:g}")
    if not any(c.layer == ground and collider_size(c) is not None for c in node.children):
        report.error(node, "a fishpond needs walkable ground: a child on the layer \"Ground\" with a box collider")


def check_markers(tiles, markers, small, report: Report) -> None:
    for (x, y), (node, need, _) in markers.items():
        if node.tag == "Plane" and (x, y) not in tiles:
            report.error(node, f"the marker unlocks the floor tile of cell ({x}, {y}), and there is none")
        elif node.tag == "Fishpond" and (x, y) not in small:
            report.error(node, f"the marker unlocks the small fishpond of cell ({x}, {y}), and there is none")
        if node.tag == "Plane":
            target = tiles.get((x, y))
        else:
            target = small[(x, y)].node if (x, y) in small else None
        if target is not None and target.active:
            report.error(node, f"cell ({x}, {y}) is open from the start ({target.path}), so the marker never shows")
    for (x, y), tile in tiles.items():
        if not tile.active and not ((x, y) in markers and markers[(x, y)][0].tag == "Plane"):
            report.error(tile, "a locked floor tile without a marker tagged \"Plane\" in its cell can never be bought")
    for (x, y), pond in small.items():
        if not pond.node.active and not ((x, y) in markers and markers[(x, y)][0].tag == "Fishpond"):
            report.error(pond.node, "a locked fishpond without a marker tagged \"Fishpond\" in its cell can never be bought")


def check_big_ponds(small: dict, bigs: list[Pond], report: Report) -> None:
    for big in bigs:
        group = [p for p in small.values() if p.code == big.code]
        if big.need is not None:
            sources = []
            for entry in big.need:
                if len(entry) != 2 or not entry.isdigit():
                    report.error(big.node, f"needFishpond entry \"{entry}\" is not the two digits x and y of a small pond")
                    continue
                pond = small.get((int(entry[0]), int(entry[1])))
                if pond is None or pond.code != big.code:
                    report.error(big.node, f"needFishpond entry \"{entry}\" names no small fishpond of group {big.code}")
                    continue
                sources.append(pond)
            if len(big.need) != 2:
                report.error(big.node, f"a big fishpond merges exactly two ponds; its list names {len(big.need)}")
            if big.level != len(big.need):
                report.error(big.node, f"a big fishpond merges when its count reaches its level: level {big.level} "
                                       f"with {len(big.need)} listed ponds never merges")
        else:
            sources = [b for b in bigs if b is not big and b.code == big.code]
            if len(sources) != 2:
                report.error(big.node, f"a big fishpond without a list merges the two other big ponds of group "
                                       f"{big.code}; the group has {len(sources)}")
            if big.level != len(group):
                report.error(big.node, f"a big fishpond without a list counts the small ponds of its group: "
                                       f"level {big.level} with {len(group)} small ponds never merges")
        need = sum(s.capacity for s in sources)
        if sources and big.capacity < need:
            names = ", ".join(s.node.name for s in sources)
            points = f"{len(big.points)} point{'s' if len(big.points) != 1 else ''}"
            report.error(big.node, f"room for {big.capacity} fish ({points} at level {big.level}), "
                                   f"less than the {need} fish of the ponds it takes over ({names})")
        if len(sources) == 2:
            # The sources slide together to their midpoint, and the big pond springs up there.
            a, b = sources
            mx = (a.node.position[0] + b.node.position[0]) / 2
            mz = (a.node.position[2] + b.node.position[2]) / 2
            px, pz = big.node.position[0], big.node.position[2]
            if abs(px - mx) > 0.01 or abs(pz - mz) > 0.01:
                report.error(big.node, f"stands at ({px:g}, {pz:g}), but the ponds it takes over meet at "
                                       f"({mx:g}, {mz:g})")
            if not a.big and abs(a.x - b.x) + abs(a.y - b.y) != 1:
                report.error(big.node, f"the ponds it takes over, {a.node.name} and {b.node.name}, are not neighbours")
        kinds = {s.node.tag for s in sources} - {big.node.tag}
        if kinds:
            report.error(big.node, f"it raises \"{big.node.tag}\" but takes over ponds of {', '.join(sorted(kinds))}")


def check_reachable(tiles, markers, small, report: Report) -> None:
    """Plays the unlock rules through: a marker shows next to an unlocked floor tile, for a locked
    cell, once enough unlocks are done; paying it unlocks its cell."""
    open_tiles = {c for c, n in tiles.items() if n.active}
    open_ponds = {c for c, p in small.items() if p.node.active}
    count = 0
    bought: set[tuple[int, int]] = set()
    progress = True
    while progress:
        progress = False
        for (x, y), (node, need, _) in sorted(markers.items()):
            if (x, y) in bought or need > count:
                continue
            locked = ((x, y) in tiles and (x, y) not in open_tiles) or ((x, y) in small and (x, y) not in open_ponds)
            if not locked:
                continue
            beside = any((x + dx, y + dy) in open_tiles for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1)))
            if not beside:
                continue
            bought.add((x, y))
            if node.tag == "Plane" and (x, y) in tiles:
                open_tiles.add((x, y))
                count += 1
            elif node.tag == "Fishpond" and (x, y) in small:
                open_ponds.add((x, y))
                count += 1
            progress = True
            break
    for (x, y), (node, need, _) in sorted(markers.items()):
        if (x, y) in bought:
            continue
        locked = ((x, y) in tiles and (x, y) not in open_tiles) or ((x, y) in small and (x, y) not in open_ponds)
        if locked:
            unlocks = f"{count} unlock{'s' if count != 1 else ''}"
            report.error(node, f"the marker never shows: with every other marker bought ({unlocks}) its cell "
                               f"has no unlocked floor tile beside it{' or its need is not reached' if need > count else ''}")


# ---------------------------------------------------------------------------------------------


def load_level(loader: Loader, level: str) -> Node:
    file = Path(level)
    if level.endswith(".json") and file.is_file():
        j, name = loader.read_json(file), loader.show(file)
    else:
        j, name = loader.template(level, "check_level")
    if not isinstance(j, dict):
        raise ContentError(f"{name}: the level must be a JSON object")
    # Only the farm's roots are built; the rest of the level is none of the checker's business.
    root_name = loader.name_of(j, name, "")
    root = Node(root_name, name)
    if "template" in j:
        raise ContentError(f"{name}: the level's root is expected to be written out, not included")
    for child in list_field(j, "children", f"{name}: {root_name or '<root>'}"):
        child_name = loader.name_of(child, name, root_name)
        if child_name in ("PlaneRoot", "GoldPlaneRoot", "FishpondRoot"):
            root.children.append(loader.build(child, name, root_name))
    return root


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description="Check a level's farm for authoring errors.")
    parser.add_argument("levels", nargs="*", default=["Prefab/Level1"],
                        help="resource paths below the content folder or .json files (default: Prefab/Level1)")
    parser.add_argument("--content", type=Path, default=DEFAULT_CONTENT,
                        help="content folder for resource paths and includes (default: %(default)s)")
    parser.add_argument("--layers", type=Path, default=DEFAULT_LAYERS,
                        help="the layer table (default: %(default)s)")
    args = parser.parse_args(argv)
    failed = False
    try:
        layers = read_layers(args.layers)
    except ContentError as e:
        print(f"check_level: {e}", file=sys.stderr)
        return 1
    for level in args.levels:
        loader = Loader(args.content, layers)
        try:
            root = load_level(loader, level)
            report = check_farm(root, layers)
        except ContentError as e:
            print(e)
            print(f"check_level: {level}: could not be read")
            failed = True
            continue
        for line in report.errors:
            print(line)
        if report.errors:
            print(f"check_level: {level}: {len(report.errors)} error{'s' if len(report.errors) != 1 else ''}")
            failed = True
        else:
            print(f"check_level: {level}: clean")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
