#!/usr/bin/env python3
"""Screenshots of the real game at its key moments, for the README and for setting one build's
look beside another's.

Each moment plays the game in a window of its own (540 x 960 under a virtual X display, Mesa's
software renderer), from a store prepared by a headless run, driven by the scenario driver at
1/60 s of game time a frame, so the same build gives the same pictures every run.

Usage:
  tools/make_screenshots.py                       the README's four: docs/screenshots/*.png
  tools/make_screenshots.py --out /tmp/shots --prefix after_ --moments all
  tools/make_screenshots.py --binary /other/build/app/fishfarm --out /tmp/shots --prefix before_

Needs xvfb-run (package xvfb). Exit code 0 when every picture was written, 1 when one was not,
2 on bad arguments.
"""

from __future__ import annotations

import argparse
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

from tool_args import REPO, add_game_arguments, check_game_arguments

# store: commands run headless first; play: the windowed script; {shot} and {shotN} stand for
# the picture files. Ponds are 6 units a cell: pond 2-0 lies at (-6, -18), its south bank at
# z -20.5, the farmer starts on the beach at (2.5, -26.5).
GROW = ("frames 2\nwalk -6 -20\nwait 0.3\ntap Win_BattleWindow/Root/yumiao\nwait 5.5\n"
        "tap Win_BattleWindow/Root/toushi\n")
WHOLE_FARM = "whole farm"  # store set up by code: every cell and pond bought

MOMENTS: dict[str, dict] = {
    "start": {"play": "frames 40\nscreenshot {shot}\n"},
    "pond": {"play": "frames 2\nwalk -6 -20\nwait 0.5\nscreenshot {shot}\n"},
    "feeding": {"play": GROW + "wait 1.2\nscreenshot {shot}\n"},
    "grown": {"play": GROW + "wait 4.5\nscreenshot {shot}\n"},
    "catching": {"play": GROW + "wait 4.5\ntap Win_BattleWindow/Root/shouhuo\nwait 0.45\nscreenshot {shot}\n"},
    "catching_north": {"play": "frames 2\nwalk -2 -14\nwalk -6 -15.6\nwait 0.3\ntap Win_BattleWindow/Root/yumiao\nwait 5.5\n"
                       "tap Win_BattleWindow/Root/toushi\nwait 4.5\ntap Win_BattleWindow/Root/shouhuo\nwait 0.45\n"
                       "screenshot {shot}\n"},
    "boxes": {"store": "store set int Fish1 100\nstore set int BoxIndex 10\nstore set int CurBoxFish 0\n",
              "play": "frames 2\nwalk 0 -14\nwait 0.5\nscreenshot {shot}\n"},
    "selling": {"store": "store set int Fish1 60\nstore set int Fish2 40\nstore set int BoxIndex 10\nstore set int CurBoxFish 0\n",
                "play": "frames 2\nwalk -2.5 -28\nwait 0.3\nscreenshot {shot0}\nwait 1.5\nscreenshot {shot}\n"},
    "pier": {"store": "store set int Fish3 25\nstore set int Fish4 15\nstore set int BoxIndex 4\nstore set int CurBoxFish 0\n",
             "play": "frames 2\nwalk 36 -27.5\nwalk 40.5 -28\nwait 0.8\nscreenshot {shot}\n"},
    "marker": {"store": "store set int Gold 900\n",
               "play": "frames 2\nwalk -6 -11\nwalk -6 -9.6\nframes 12\nscreenshot {shot}\n"},
    "merge": {"store": "store set int Plane1-1 1\nstore set int UnlockPlaneNum 2\nstore set int Fishpond1-0-1-1 1\n",
              "play": "wait 0.62\nscreenshot {shot0}\nwait 0.4\nscreenshot {shot}\n"},
    "settings": {"play": "frames 30\ntap Win_BattleWindow/Root/btnSetting\nframes 6\nscreenshot {shot0}\nwait 0.4\n"
                 "screenshot {shot}\n"},
    "farm": {"store": WHOLE_FARM,
             "play": "wait 4\nwalk 3 -10\ncamera GameObjectPool/Env/CameraOverview 0\nwait 0.6\nscreenshot {shot}\n"},
    "loading": {"args": ["--screenshot", "0:{shot}"], "play": "frames 3\n"},
}
README = ["start", "catching", "selling", "farm"]


def level_names(root: str) -> list[str]:
    import json
    data = json.loads((REPO / "content" / "Prefab" / "Level" / f"{root}.json").read_text())
    return [child["name"] for child in data.get("children", [])]


def whole_farm_store() -> str:
    lines = [f"store set int Plane{name} 1" for name in level_names("PlaneRoot")]
    lines += [f"store set int Fishpond{name} 1" for name in level_names("FishpondRoot") if "Big" not in name]
    return "\n".join(lines) + "\nstore set int Gold 500\n"


def run(cmd: list[str], log: Path) -> bool:
    with log.open("a") as out:
        return subprocess.run(cmd, stdout=out, stderr=subprocess.STDOUT).returncode == 0


def shoot(binary: Path, name: str, out: Path, prefix: str, seed: int, work: Path, early: bool) -> list[Path]:
    moment = MOMENTS[name]
    data = work / name
    data.mkdir()
    log = work / f"{name}.log"
    game = [str(binary), "--dt", "0.0166666667", "--seed", str(seed), "--data-dir", str(data)]
    store = moment.get("store")
    if store:
        script = work / f"{name}-store.txt"
        script.write_text(whole_farm_store() if store == WHOLE_FARM else store)
        if not run(game + ["--headless", "--script", str(script)], log):
            return []
    # A moment's earlier picture (the ponds still sliding, the window still growing...) is kept
    # beside the main one only when asked for.
    shots = {"shot": out / f"{prefix}{name}.png", "shot0": (out if early else work) / f"{prefix}{name}_early.png"}
    play = work / f"{name}.txt"
    play.write_text(moment["play"].format(**{k: str(v) for k, v in shots.items()}))
    extra = [a.format(**{k: str(v) for k, v in shots.items()}) for a in moment.get("args", [])]
    xvfb = ["xvfb-run", "-a", "-s", "-screen 0 1280x2000x24"]
    ok = run(xvfb + game + ["--size", "540x960", "--script", str(play)] + extra, log)
    written = [shot for shot in shots.values() if shot.is_file() and shot.parent == out]
    if not ok or not shots["shot"].is_file():
        sys.stderr.write(f"{name}: no picture; see {log}\n")
        return []
    return written


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    add_game_arguments(parser)
    parser.add_argument("--out", type=Path, default=REPO / "docs" / "screenshots", help="folder of the pictures")
    parser.add_argument("--prefix", default="", help="put before every file name, e.g. before_")
    parser.add_argument("--moments", default="readme",
                        help=f"comma-separated moments, 'readme' ({', '.join(README)}) or 'all' ({', '.join(MOMENTS)})")
    parser.add_argument("--keep", action="store_true", help="keep the work folder with the logs")
    args = parser.parse_args()
    check_game_arguments(parser, args)
    if args.moments == "readme":
        names = README
    elif args.moments == "all":
        names = list(MOMENTS)
    else:
        names = [n for n in args.moments.split(",") if n]
        unknown = [n for n in names if n not in MOMENTS]
        if unknown:
            parser.error(f"--moments: unknown moment {', '.join(unknown)} (known: {', '.join(MOMENTS)})")
    if shutil.which("xvfb-run") is None:
        parser.error("xvfb-run is not installed (package xvfb)")
    args.out.mkdir(parents=True, exist_ok=True)
    work = Path(tempfile.mkdtemp(prefix="fishfarm-shots-"))
    failed = 0
    for name in names:
        written = shoot(args.binary.resolve(), name, args.out, args.prefix, args.seed, work, args.moments != "readme")
        for shot in written:
            print(shot)
        failed += not written
    if args.keep or failed:
        print(f"work folder: {work}")
    else:
        shutil.rmtree(work)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
