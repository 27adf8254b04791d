#!/usr/bin/env python3
"""Kill test: the autoplayer is killed with SIGKILL at random moments and the game restarted.

The game promises that nothing saved is ever lost. This plays the farm with --bot on one data
folder and kills the game (SIGKILL, no chance to tidy up) at --kills random moments. After each
kill it

  1. copies the store file and its write-ahead log as they lie on disk and reads the copy with
     sqlite3 (the game's own files stay untouched), checks that it is a sound database and
     checks the invariants of the saved farm:
       - "Gold" and "OwedGold" >= 0, "BoxIndex" 0-10, "CurBoxFish" 0-9 (0 with no box),
         "Fish1".."Fish4" >= 0 (their total is reported: counted per kind, it may pass the 100
         fish of ten boxes after a sale that took boxes shared with kinds it did not buy);
       - a marker's remaining price ("GoldPlane<name>") is never above its authored price, and
         a marker is paid off exactly when the cell it sells is unlocked;
       - "UnlockPlaneNum" equals the number of cells and ponds bought through markers;
       - a merged-away pond (-1) has its big pond bought, and a bought big pond has both its
         ponds merged away;
       - gold + owed gold + everything paid into markers (paid-off ones at their full price)
         equals "GoldEarned", the gold all sales ever credited;
  2. restarts the game on the folder with the scenario driver and compares its view (`state`
     after one frame) with the copy: the bag, the gold earned, the unlock count, every tile and
     pond, the remaining price of every marker on show, and which markers and ponds show. Gold
     still owed by a sale may have been paid into "Gold" by then, as it is at every start;
  3. reads the store again after that run and checks it against the copy the same way;
  4. starts the autoplayer again, which plays on from where the farm stands.

With --every-write the kills are not random: one played run (the autoplayer from a fresh
farm for --seconds of game time, with sales, unlocks and a merge) is counted in writes of the
store to its file, and then, for every N (every --stride-th with --stride), the same run is
started afresh and killed just before its Nth write (the store kills its own process there,
told by FISHFARM_STORE_KILL_BEFORE_WRITE), and checked as above. --jobs runs that many at once.

Kill moments are random wall-clock moments after each start, some of them inside the game's
start-up. With --window auto (the default) their spread is steered by the farm's progress
(gold earned against the farm's total price), so the kills spread over the whole run to the
bought farm. After the last kill the game plays on, unkilled, until the whole farm is bought
(unless --no-finish), and that is checked like every restart.

Any error line ("[E]") of the game, a sanitizer's report, a store file moved aside as broken, or a run that fails
counts as a violation too.

Usage:
  tools/kill_test.py                          1,000 kills over a run to the whole farm
  tools/kill_test.py --kills 40 --window 0.3 --no-finish
  tools/kill_test.py --seed 7 --binary build/app/fishfarm --data-dir /tmp/kill --keep
  tools/kill_test.py --every-write --seconds 120 --jobs 4   a kill before each write of a run
  tools/kill_test.py --check --data-dir DIR                 the checks alone, on a store as found

Prints one line per kill with --verbose, each violation, and a summary; exit code 0 when no
violation was found, 1 when one was, 2 on bad arguments. Standard library only; Linux.
"""

from __future__ import annotations

import argparse
import concurrent.futures
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(REPO / "tools"))
import check_level  # noqa: E402  (the level as the game reads it)
from tool_args import add_game_arguments, check_game_arguments, number  # noqa: E402
STORE = "settings.db"
BAG_KEYS = ("Fish1", "Fish2", "Fish3", "Fish4", "BoxIndex", "CurBoxFish")
MAX_BOX_INDEX = 10
MAX_BOX_FISH = 9
# Game seconds a life may play on; far beyond any kill, so the farm bought mid-life plays on.
LIFE_SECONDS = 1_000_000
# Counted up by every start (the game's start count for the analytics), never read back as progress.
START_COUNTERS = ("OrvoBundle_GameCount",)
# How long a restart for the comparison or the last run to the farm may take.
CHECK_TIMEOUT = 120
FINISH_TIMEOUT = 3600
# Tells the game's store to kill its process just before that write to its file (counted from
# 1); a count past the run's end only makes the store say at exit how many writes it made.
KILL_BEFORE_WRITE = "FISHFARM_STORE_KILL_BEFORE_WRITE"
NEVER = 2**31 - 1
# Bounds of the adaptive kill window, in wall seconds.
MIN_WINDOW = 0.02
MAX_WINDOW = 5.0
# The farm is due whole at this share of the kills; the window changes by this factor a kill.
SCHEDULE = 0.95
STEER = 1.03


class BadArguments(Exception):
    pass


@dataclass
class Marker:
    name: str
    x: int
    y: int
    need: int
    tag: str
    price: int


@dataclass
class Pond:
    name: str
    big: bool
    code: int
    level: int
    x: int = -1
    y: int = -1
    authored_active: bool = False
    sources: list[str] = field(default_factory=list)
    need: list[str] | None = None


class Farm:
    """The level's farm as authored: tiles, markers with their prices, ponds and what merges."""

    def __init__(self, content: Path, level: str = "Prefab/Level1"):
        layers = check_level.read_layers(content / "layers.tsv")
        root = check_level.load_level(check_level.Loader(content, layers), level)
        report = check_level.check_farm(root, layers)
        if report.errors:
            raise check_level.ContentError(f"{level} has authoring errors: {report.errors[0]}")
        roots = {child.name: child for child in root.children}
        self.tiles = {n.name: n.active for n in roots["PlaneRoot"].children}
        self.markers: dict[str, Marker] = {}
        for n in roots["GoldPlaneRoot"].children:
            x, y, need = (int(v) for v in n.name.split("-"))
            price = int(n.child("money").component("Text3D")["text"])
            self.markers[n.name] = Marker(n.name, x, y, need, n.tag, price)
        self.ponds: dict[str, Pond] = {}
        for n in roots["FishpondRoot"].children:
            fields = n.name.split("-")
            if "Big" in n.name:
                pond = Pond(n.name, True, int(fields[1]), int(fields[2]), authored_active=n.active)
                pond.need = fields[3].split("_") if len(fields) > 3 else None
            else:
                x, y, code, level_ = (int(v) for v in fields)
                pond = Pond(n.name, False, code, level_, x, y, n.active)
            self.ponds[n.name] = pond
        small_at = {(p.x, p.y): p.name for p in self.ponds.values() if not p.big}
        for pond in self.ponds.values():
            if not pond.big:
                continue
            if pond.need:
                pond.sources = [small_at[(int(e[0]), int(e[1:]))] for e in pond.need]
            else:
                pond.sources = [p.name for p in self.ponds.values()
                                if p.big and p.code == pond.code and p.name != pond.name and p.need]
        self.merged_into = {s: p.name for p in self.ponds.values() for s in p.sources}
        self.total_price = sum(m.price for m in self.markers.values())

    def cell_of(self, marker: Marker) -> tuple[str, str]:
        """The kind ("Plane" or "Fishpond") and the stored key of what the marker unlocks."""
        if marker.tag == "Plane":
            return "Plane", f"Plane{marker.x}-{marker.y}"
        pond = next(p for p in self.ponds.values() if not p.big and (p.x, p.y) == (marker.x, marker.y))
        return "Fishpond", f"Fishpond{pond.name}"


@dataclass
class Saved:
    """What the store file holds, read from a copy, with the farm's meaning of its keys."""
    values: dict

    def int(self, key: str, default: int = 0) -> int:
        v = self.values.get(key, default)
        return v if isinstance(v, int) else default

    def tile_unlocked(self, farm: Farm, name: str) -> bool:
        stored = self.int(f"Plane{name}")
        return stored == 1 if stored != 0 else farm.tiles[name]

    def pond_record(self, farm: Farm, name: str) -> int:
        """1 bought and shown, -1 merged away, 0 locked."""
        stored = self.int(f"Fishpond{name}")
        if stored != 0:
            return stored
        pond = farm.ponds[name]
        return 1 if (not pond.big and pond.authored_active) else 0

    def remaining(self, marker: Marker) -> int:
        key = f"GoldPlane{marker.name}"
        return self.int(key) if key in self.values else marker.price

    def unlocked(self, farm: Farm, marker: Marker) -> bool:
        kind, key = farm.cell_of(marker)
        if kind == "Plane":
            return self.tile_unlocked(farm, key[len("Plane"):])
        return self.pond_record(farm, key[len("Fishpond"):]) != 0


def read_store(data_dir: Path, snapshot: Path) -> Saved:
    """Copies the store and its log as they lie on disk and reads the copy."""
    if snapshot.exists():
        shutil.rmtree(snapshot)
    snapshot.mkdir(parents=True)
    for suffix in ("", "-wal"):
        source = data_dir / (STORE + suffix)
        if source.exists():
            shutil.copyfile(source, snapshot / (STORE + suffix))
    file = snapshot / STORE
    if not file.exists():
        return Saved({})
    db = sqlite3.connect(file)
    try:
        check = db.execute("PRAGMA quick_check").fetchone()[0]
        if check != "ok":
            raise sqlite3.DatabaseError(f"quick_check: {check}")
        tables = {r[0] for r in db.execute("SELECT name FROM sqlite_master WHERE type = 'table'")}
        if "settings" not in tables:
            return Saved({})
        return Saved({k: v for k, v in db.execute("SELECT key, value FROM settings")})
    finally:
        db.close()


def check_invariants(farm: Farm, saved: Saved) -> list[str]:
    v = []
    gold, owed, earned = saved.int("Gold"), saved.int("OwedGold"), saved.int("GoldEarned")
    if gold < 0:
        v.append(f"Gold is {gold}, below 0")
    if owed < 0:
        v.append(f"OwedGold is {owed}, below 0")
    box, top = saved.int("BoxIndex"), saved.int("CurBoxFish")
    if not 0 <= box <= MAX_BOX_INDEX:
        v.append(f"BoxIndex is {box}, outside 0-{MAX_BOX_INDEX}")
    if not 0 <= top <= MAX_BOX_FISH:
        v.append(f"CurBoxFish is {top}, outside 0-{MAX_BOX_FISH}")
    fish = [saved.int(f"Fish{k}") for k in range(1, 5)]
    # The bag counts fish per kind, not per box: a sale takes its sold fish's boxes rounded up,
    # so the kinds that stay may count more fish than the boxes left hold, and the total may
    # pass the hundred that ten boxes hold. The largest total is reported instead.
    if min(fish) < 0:
        v.append(f"fish carried {fish}: a count below 0")
    if box == 0 and top != 0:
        v.append(f"CurBoxFish is {top} with no box on the back")

    paid = bought = 0
    for marker in farm.markers.values():
        remaining = saved.remaining(marker)
        if remaining > marker.price:
            v.append(f"marker {marker.name}: {remaining} gold left, above its price {marker.price}")
        if remaining < 0:
            v.append(f"marker {marker.name}: {remaining} gold left, below 0")
        paid += marker.price - remaining
        unlocked = saved.unlocked(farm, marker)
        if unlocked != (remaining < 1):
            v.append(f"marker {marker.name}: {remaining} of {marker.price} gold left, but what it sells is "
                     f"{'unlocked' if unlocked else 'locked'}")
        bought += unlocked
    num = saved.int("UnlockPlaneNum")
    if num != bought:
        v.append(f"UnlockPlaneNum is {num}, but {bought} cells and ponds are bought")

    for name, pond in farm.ponds.items():
        record = saved.pond_record(farm, name)
        if record == -1 and name in farm.merged_into:
            big = farm.merged_into[name]
            if saved.pond_record(farm, big) == 0:
                v.append(f"pond {name} is merged away, but {big} it merged into is not bought")
        if record == -1 and name not in farm.merged_into:
            v.append(f"pond {name} is stored as merged away, but it merges into nothing")
        if pond.big and record != 0:
            for source in pond.sources:
                if saved.pond_record(farm, source) != -1:
                    v.append(f"big pond {name} is bought, but {source} it took over is stored as "
                             f"{saved.pond_record(farm, source)}, not merged away")

    if gold + owed + paid != earned:
        v.append(f"gold {gold} + owed {owed} + paid into markers {paid} = {gold + owed + paid}, "
                 f"but GoldEarned is {earned}")
    return v


def compare_view(farm: Farm, saved: Saved, state: dict) -> list[str]:
    """The game's view after a restart against the store it started on."""
    v = []
    bag, sales, farm_view = state["bag"], state["sales"], state["farm"]
    for key in BAG_KEYS:
        if bag[key] != saved.int(key):
            v.append(f"the game shows {key} {bag[key]}, the store holds {saved.int(key)}")
    if sales["GoldEarned"] != saved.int("GoldEarned"):
        v.append(f"the game shows GoldEarned {sales['GoldEarned']}, the store holds {saved.int('GoldEarned')}")
    stored_purse = saved.int("Gold") + max(0, saved.int("OwedGold"))
    if sales["Gold"] + sales["OwedGold"] != stored_purse or sales["Gold"] < saved.int("Gold"):
        v.append(f"the game shows Gold {sales['Gold']} and OwedGold {sales['OwedGold']}, the store holds "
                 f"Gold {saved.int('Gold')} and OwedGold {saved.int('OwedGold')}")
    num = saved.int("UnlockPlaneNum")
    if farm_view["UnlockPlaneNum"] != num:
        v.append(f"the game shows UnlockPlaneNum {farm_view['UnlockPlaneNum']}, the store holds {num}")

    tiles = {f"{t['x']}-{t['y']}": t["unlocked"] for t in farm_view["tiles"]}
    for name in farm.tiles:
        if tiles.get(name) != saved.tile_unlocked(farm, name):
            v.append(f"tile {name}: the game shows it {'unlocked' if tiles.get(name) else 'locked'}, "
                     f"the store holds {saved.int('Plane' + name)}")
    ponds = {p["name"]: p for p in farm_view["ponds"]}
    for name, pond in farm.ponds.items():
        shown = ponds.get(name)
        if shown is None:
            v.append(f"pond {name}: the game does not show it")
            continue
        record = saved.pond_record(farm, name)
        if shown["unlocked"] != (record != 0) or shown["active"] != (record == 1):
            v.append(f"pond {name}: the game shows it unlocked {shown['unlocked']}, active {shown['active']}; "
                     f"the store holds {record}")
        if pond.big and shown["active"]:
            for source in pond.sources:
                if ponds.get(source, {}).get("active"):
                    v.append(f"pond {source} shows beside the big pond {name} it merged into")

    unlocked_tiles = {name for name in farm.tiles if saved.tile_unlocked(farm, name)}
    shown_markers = {f"{m['x']}-{m['y']}-{m['need']}": m for m in farm_view["markers"]}
    for marker in farm.markers.values():
        locked = not saved.unlocked(farm, marker)
        beside = any(f"{x}-{y}" in unlocked_tiles for x, y in ((marker.x - 1, marker.y), (marker.x + 1, marker.y),
                                                                (marker.x, marker.y - 1), (marker.x, marker.y + 1)))
        expected = locked and beside and marker.need <= num
        shown = shown_markers.get(marker.name)
        if (shown is not None) != expected:
            v.append(f"marker {marker.name}: the game {'shows' if shown else 'hides'} it, the store says "
                     f"{'show' if expected else 'hide'} ({saved.remaining(marker)} gold left)")
        if shown is not None and shown["price"] != saved.remaining(marker):
            v.append(f"marker {marker.name}: the game shows {shown['price']} gold left, "
                     f"the store holds {saved.remaining(marker)}")
    return v


# Besides the game's own error lines, what a sanitized build prints when it finds a fault.
SANITIZER_REPORTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")


def error_lines(file: Path) -> list[str]:
    if not file.exists():
        return []
    return [line for line in file.read_text(errors="replace").splitlines()
            if line.startswith("[E]") or any(report in line for report in SANITIZER_REPORTS)]


class KillTest:
    def __init__(self, args: argparse.Namespace, data_dir: Path, work: Path, farm: Farm | None = None):
        self.args = args
        self.data_dir = data_dir
        self.work = work
        self.farm = farm or Farm(args.content)
        self.random = random.Random(args.seed)
        self.window = args.window if args.window is not None else MIN_WINDOW
        self.largest_bag = 0
        self.last_kill_unlocks = 0
        self.startup = 0.1  # wall seconds to the first frame, measured as the test goes
        self.kills = self.restarts = self.startup_kills = 0
        self.ended_early = 0
        self.violations: list[str] = []
        self.whole_farm_at: int | None = None

    def game(self, *extra: str) -> list[str]:
        return [str(self.args.binary), "--headless", "--data-dir", str(self.data_dir), "--dt", repr(self.args.dt),
                *extra]

    def violation(self, where: str, text: str) -> None:
        self.violations.append(f"{where}: {text}")
        print(f"kill_test: VIOLATION {where}: {text}", flush=True)

    def read(self, where: str) -> Saved | None:
        try:
            saved = read_store(self.data_dir, self.work / "snapshot")
        except sqlite3.DatabaseError as e:
            self.violation(where, f"the store file is not a sound database: {e}")
            return None
        for text in check_invariants(self.farm, saved):
            self.violation(where, text)
        broken = sorted(p.name for p in self.data_dir.glob(STORE + ".broken-*"))
        if broken:
            self.violation(where, f"the game moved the store aside as broken: {broken[0]}")
        return saved

    def view(self, where: str, seed: int) -> dict | None:
        """The game's state after one frame of a restart on the folder."""
        self.restarts += 1
        err = self.work / "check.err"
        with open(err, "w") as stderr:
            try:
                run = subprocess.run(self.game("--seed", str(seed), "--script", "-"), input="frames 1\nstate\n",
                                     stdout=subprocess.PIPE, stderr=stderr, text=True, timeout=CHECK_TIMEOUT)
            except subprocess.TimeoutExpired:
                self.violation(where, f"the restart did not end within {CHECK_TIMEOUT} s")
                return None
        for line in error_lines(err):
            self.violation(where, f"the restart logged {line}")
        if run.returncode != 0:
            self.violation(where, f"the restart exited with code {run.returncode}")
            return None
        for line in run.stdout.splitlines():
            record = json.loads(line)
            if "state" in record:
                return record["state"]
        self.violation(where, "the restart printed no state")
        return None

    def check_restart(self, where: str, seed: int) -> Saved | None:
        """Checks the store, a restart's view of it and the store after the restart, which it returns."""
        saved = self.read(where)
        if saved is None:
            return None
        state = self.view(where, seed)
        if state is not None:
            for text in compare_view(self.farm, saved, state):
                self.violation(where, text)
        after = self.read(where + ", after the restart")
        if after is None:
            return None
        self.largest_bag = max(self.largest_bag, sum(saved.int(f"Fish{k}") for k in range(1, 5)))
        # The restart may only have paid owed gold into the purse, counted itself and recorded
        # what it read for keys never written before.
        for key in set(saved.values) | set(after.values):
            if key in ("Gold", "OwedGold") or key in START_COUNTERS or key not in saved.values:
                continue
            if saved.values.get(key) == after.values.get(key):
                continue
            self.violation(where, f"the restart changed {key} from {saved.values.get(key)} to {after.values.get(key)}")
        if after.int("Gold") + after.int("OwedGold") != saved.int("Gold") + max(0, saved.int("OwedGold")):
            self.violation(where, f"the restart turned Gold {saved.int('Gold')} and OwedGold {saved.int('OwedGold')} "
                                  f"into {after.int('Gold')} and {after.int('OwedGold')}")
        return after

    def progress(self, saved: Saved | None) -> float:
        """How far the run to the whole farm has come, 0 to 1, about in step with game time: the
        farm earns faster as it grows, so that the gold earned grows about with the square of
        the time played."""
        if saved is None:
            return 0.0
        return min(1.0, saved.int("GoldEarned") / self.farm.total_price) ** 0.5

    def steer(self, progress: float, kills_done: int) -> None:
        """Widens the kill window a little while the farm is behind a schedule that buys it whole
        just before the last kill, and narrows it while the farm is ahead."""
        if self.args.window is None:
            due = kills_done / (SCHEDULE * self.args.kills)
            step = STEER if progress < min(1.0, due) else 1 / STEER
            self.window = min(MAX_WINDOW, max(MIN_WINDOW, self.window * step))

    def life(self, number: int) -> None:
        """One start of the autoplayer, killed at a random moment."""
        where = f"kill {number}"
        seed = self.args.seed * 100_003 + number
        delay = self.random.uniform(0, self.startup + 2 * self.window)
        err = self.work / "bot.err"
        with open(err, "w") as stderr:
            game = subprocess.Popen(self.game("--bot", "--seconds", str(LIFE_SECONDS), "--seed", str(seed)),
                                    stdout=subprocess.DEVNULL, stderr=stderr)
            self.restarts += 1
            time.sleep(delay)
            ended = game.poll() is not None
            if not ended:
                os.kill(game.pid, signal.SIGKILL)
            code = game.wait()
        if delay < self.startup:
            self.startup_kills += 1
        if ended:
            self.ended_early += 1
            if code != 0:
                self.violation(where, f"the autoplayer exited on its own with code {code} before the kill")
        else:
            self.kills += 1
        for line in error_lines(err):
            self.violation(where, f"the autoplayer logged {line}")

    def finish(self) -> None:
        """The last run, unkilled, to the whole farm."""
        where = "the run to the whole farm"
        err = self.work / "finish.err"
        with open(err, "w") as stderr:
            try:
                run = subprocess.run(self.game("--bot", "--seed", str(self.args.seed)), stdout=subprocess.PIPE,
                                     stderr=stderr, text=True, timeout=FINISH_TIMEOUT)
            except subprocess.TimeoutExpired:
                self.violation(where, f"did not end within {FINISH_TIMEOUT} s")
                return
        self.restarts += 1
        for line in error_lines(err):
            self.violation(where, f"the autoplayer logged {line}")
        summary = next((json.loads(line)["botSummary"] for line in run.stdout.splitlines() if "botSummary" in line), None)
        if run.returncode != 0 or summary is None or summary.get("result") != "farm bought":
            result = summary.get("result") if summary else "no summary"
            self.violation(where, f"the autoplayer ended with code {run.returncode} ({result}), not with the farm bought")
        self.check_restart(where, self.args.seed)

    def measure_startup(self) -> None:
        """Wall time to the first frame on this machine, so a share of the kills lands inside the start."""
        started = time.monotonic()
        subprocess.run(self.game("--frames", "1"), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.startup = time.monotonic() - started

    def run(self) -> int:
        started = time.monotonic()
        self.data_dir.mkdir(parents=True, exist_ok=True)
        self.measure_startup()
        self.check_restart("the first start", self.args.seed)
        for number in range(1, self.args.kills + 1):
            self.life(number)
            saved = self.check_restart(f"kill {number}", self.args.seed + number)
            if saved and self.whole_farm_at is None and saved.int("UnlockPlaneNum") == len(self.farm.markers):
                self.whole_farm_at = number
            self.steer(self.progress(saved), number)
            if saved:
                self.last_kill_unlocks = saved.int("UnlockPlaneNum")
            if self.args.verbose:
                print(f"kill {number}: {self.last_kill_unlocks} unlocks, progress {self.progress(saved):.3f}, "
                      f"next window {self.window:.3f} s", flush=True)
        if not self.args.no_finish:
            self.finish()
        elapsed = time.monotonic() - started
        saved = self.read("the end")
        earned = saved.int("GoldEarned") if saved else 0
        bought = saved.int("UnlockPlaneNum") if saved else 0
        print(f"kill_test: {self.kills} kills ({self.startup_kills} within the {self.startup:.2f} s start-up), "
              f"{self.ended_early} runs ended before their kill, {self.restarts} restarts, "
              f"{len(self.violations)} violations in {elapsed:.0f} s")
        print(f"kill_test: the farm at the end: {bought} of {len(self.farm.markers)} unlocks, {earned} gold earned"
              + (f"; whole after kill {self.whole_farm_at}" if self.whole_farm_at
                 else f"; {self.last_kill_unlocks} after the last kill")
              + f"; the most fish in the bag at a kill: {self.largest_bag}")
        return 1 if self.violations else 0


class WriteKillTest:
    """Kills the same played run just before each of its writes to the store file."""

    def __init__(self, args: argparse.Namespace, work: Path):
        self.args = args
        self.work = work
        self.farm = Farm(args.content)
        self.violations: list[str] = []

    def run_game(self, data_dir: Path, kill_at: int, err: Path) -> subprocess.CompletedProcess:
        env = dict(os.environ, **{KILL_BEFORE_WRITE: str(kill_at)})
        command = [str(self.args.binary), "--headless", "--data-dir", str(data_dir), "--dt", repr(self.args.dt),
                   "--bot", "--seconds", repr(self.args.seconds), "--seed", str(self.args.seed)]
        with open(err, "w") as stderr:
            return subprocess.run(command, stdout=subprocess.PIPE, stderr=stderr, text=True, env=env,
                                  timeout=CHECK_TIMEOUT)

    def count_writes(self) -> int | None:
        """The played run unkilled: how many writes reach the file, and what it did."""
        data_dir, err = self.work / "count", self.work / "count.err"
        run = self.run_game(data_dir, NEVER, err)
        text = err.read_text(errors="replace")
        found = [line for line in text.splitlines() if "write(s) reached" in line]
        summary = next((json.loads(line)["botSummary"] for line in run.stdout.splitlines() if "botSummary" in line), {})
        if run.returncode != 0 or not found:
            self.violations.append(f"the counting run exited with code {run.returncode} and said no write count")
            return None
        for line in error_lines(err):
            self.violations.append(f"the counting run logged {line}")
        print(f"kill_test: the run of {self.args.seconds:g} s makes {found[-1].split()[3]} writes: "
              f"{summary.get('unlocks')} unlocks, {summary.get('merges')} merges, {summary.get('earned')} gold earned "
              f"from sales", flush=True)
        if not summary.get("unlocks") or not summary.get("merges") or not summary.get("earned"):
            self.violations.append("the counted run has no sale, unlock or merge: give it more --seconds")
        return int(found[-1].split()[3])

    def kill_at(self, number: int) -> list[str]:
        """One run killed just before write `number`, then checked as after any kill."""
        work = self.work / f"w{number}"
        work.mkdir(parents=True, exist_ok=True)
        data_dir = work / "data"
        test = KillTest(self.args, data_dir, work, self.farm)
        try:
            run = self.run_game(data_dir, number, work / "bot.err")
        except subprocess.TimeoutExpired:
            return [f"write {number}: the run did not end within {CHECK_TIMEOUT} s"]
        where = f"kill before write {number}"
        if run.returncode != -signal.SIGKILL:
            test.violation(where, f"the run ended with code {run.returncode}, not killed before the write")
        for line in error_lines(work / "bot.err"):
            test.violation(where, f"the autoplayer logged {line}")
        test.check_restart(where, self.args.seed + number)
        shutil.rmtree(work, ignore_errors=True)
        return test.violations

    def run(self) -> int:
        started = time.monotonic()
        total = self.count_writes()
        if total is None:
            for text in self.violations:
                print(f"kill_test: VIOLATION {text}", flush=True)
            return 1
        numbers = list(range(1, total + 1, self.args.stride))
        with concurrent.futures.ThreadPoolExecutor(max_workers=self.args.jobs) as pool:
            for found in pool.map(self.kill_at, numbers):
                self.violations.extend(found)
        print(f"kill_test: {len(numbers)} kills, each just before one of the {total} writes"
              f"{f' (every {self.args.stride}th)' if self.args.stride > 1 else ''}; {len(self.violations)} violations "
              f"in {time.monotonic() - started:.0f} s")
        return 1 if self.violations else 0


def parse_args(argv: list[str]) -> argparse.Namespace:
    def seconds(text: str) -> float | None:
        return None if text == "auto" else number(above=True)(text)

    parser = argparse.ArgumentParser(description="Kill the autoplayer at random moments and check every restart.")
    parser.add_argument("--kills", type=number(int), default=1000, help="how many kills (default: 1000)")
    add_game_arguments(parser)
    parser.add_argument("--content", type=Path, default=REPO / "content", help="the game's content (default: %(default)s)")
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder (its path is printed)")
    parser.add_argument("--dt", type=number(above=True), default=0.1, help="game time of a frame (default: 0.1)")
    parser.add_argument("--window", type=seconds, default=None,
                        help="kill moments are random within twice this many wall seconds after the start-up; "
                             "\"auto\" (the default) steers it by the farm's progress")
    parser.add_argument("--no-finish", action="store_true", help="stop after the kills instead of playing to the whole farm")
    parser.add_argument("--verbose", action="store_true", help="a line per kill")
    parser.add_argument("--check", action="store_true",
                        help="kill nothing: check the store in --data-dir and a restart on it, as after a kill")
    parser.add_argument("--every-write", action="store_true",
                        help="kill one played run just before each of its writes to the store instead of at random")
    parser.add_argument("--seconds", type=number(above=True), default=120.0,
                        help="with --every-write: game seconds of the played run (default: 120, a merge in it)")
    parser.add_argument("--stride", type=number(int, low=1), default=1,
                        help="with --every-write: kill before every this-many-th write (default: 1, every one)")
    parser.add_argument("--jobs", type=number(int, low=1), default=1, help="with --every-write: runs at once (default: 1)")
    args = parser.parse_args(argv)
    check_game_arguments(parser, args)
    if not (args.content / "layers.tsv").is_file():
        parser.error(f"--content: {args.content} holds no layers.tsv; it is not the game's content folder")
    return args


def main(argv: list[str]) -> int:
    args = parse_args(argv)
    temp = Path(tempfile.mkdtemp(prefix="fishfarm-kill-"))
    try:
        data_dir = args.data_dir or temp / "data"
        try:
            if args.every_write:
                return WriteKillTest(args, temp).run()
            if args.check:
                if args.data_dir is None:
                    print("kill_test: --check needs --data-dir", file=sys.stderr)
                    return 2
                test = KillTest(args, args.data_dir, temp)
                test.check_restart("the store as found", args.seed)
                print(f"kill_test: checked {args.data_dir}: {len(test.violations)} violations")
                return 1 if test.violations else 0
            test = KillTest(args, data_dir, temp)
        except (check_level.ContentError, KeyError, ValueError, AttributeError, TypeError) as e:
            print(f"kill_test: the level cannot be read: {e}", file=sys.stderr)
            return 2
        return test.run()
    finally:
        if args.keep:
            print(f"kill_test: kept {temp}")
        else:
            shutil.rmtree(temp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
