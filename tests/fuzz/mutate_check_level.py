#!/usr/bin/env python3
"""Mutation run of tools/check_level.py: feeds it many broken copies of known levels and
checks that it always answers as a checker should, with exit code 0 (clean) or 1 (errors
reported, or a level it could not read), never with a Python exception.

Each mutant is a seed level with a few random changes, either to its JSON tree (a key
dropped, a value of another kind, a name with a changed character, a child duplicated or
dropped, an include sent elsewhere) or to its bytes. Mutants come from a seeded random
source, so a run is the same every time; a mutant that breaks the checker is saved with the
traceback beside it and named on stdout.

Usage: mutate_check_level.py [--runs N] [--seed S] [--keep DIR]
Standard library only.
"""

from __future__ import annotations

import argparse
import contextlib
import copy
import importlib
import io
import json
import random
import sys
import tempfile
import traceback
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent.parent
FIXTURES = REPO / "tests" / "tools" / "fixtures"
CONTENT = REPO / "content"

# (level file, content folder its includes resolve in)
SEEDS = [(FIXTURES / "clean.json", FIXTURES)] + [(f, FIXTURES) for f in sorted(FIXTURES.glob("bad_*.json"))] + [
    (CONTENT / "Prefab" / "Level1.json", CONTENT)]

ODD_VALUES = [None, True, False, 0, -1, 7, 2**40, -2**63, 1.5, -0.0, 1e308, float("inf"), "", "x", "-", "Big",
              "3-4", "Big-1-2-01_11", "1-1-1-1-1", "\u00e9", [], [1], [0, 0], [0, 0, 0], ["a", "b", "c"], {},
              {"name": 3}, {"template": "Prefab/Tile"}, {"name": "x", "children": 5}]
ODD_TEMPLATES = ["", "/etc/passwd", "../clean", "Prefab/Missing", "Prefab\\Tile", "Prefab/Tile", "Prefab/Pond1",
                 "Prefab/Sign", "Prefab/Level/FloorTile", "Prefab/Fishpond/Small", "clean", 5, None]


def load_checker():
    sys.path.insert(0, str(REPO / "tools"))
    return importlib.import_module("check_level")


def nodes(value, found):
    """Every dict and list inside the tree, with the tree itself."""
    if isinstance(value, (dict, list)):
        found.append(value)
        for child in value.values() if isinstance(value, dict) else value:
            nodes(child, found)
    return found


def mutate_text(text: str, rng: random.Random) -> str:
    chars = list(text)
    for _ in range(rng.randint(1, 4)):
        at = rng.randrange(len(chars) + 1)
        op = rng.randrange(3)
        if op == 0 and chars:
            del chars[min(at, len(chars) - 1)]
        elif op == 1:
            chars.insert(at, rng.choice('{}[]",:-0123456789aZ \n\\\u00ff'))
        elif chars:
            chars[min(at, len(chars) - 1)] = chr(rng.randrange(1, 0x250))
    return "".join(chars)


def mutate_name(name: str, rng: random.Random) -> str:
    if not name or rng.random() < 0.2:
        return rng.choice(["", "-", "Big", "Big-", "1-", "-1", "9-9", "0-0-0", "0-0-1-1", "Big-1-2-0_1", "x-y"])
    chars = list(name)
    at = rng.randrange(len(chars))
    op = rng.randrange(3)
    if op == 0:
        chars[at] = rng.choice("0123456789-_xB ")
    elif op == 1:
        chars.insert(at, rng.choice("0123456789-_"))
    else:
        del chars[at]
    return "".join(chars)


def odd_value(rng: random.Random):
    return copy.deepcopy(rng.choice(ODD_VALUES))  # a fresh copy: a shared list could come to hold itself


def mutate_tree(tree, rng: random.Random) -> None:
    for _ in range(rng.randint(1, 3)):
        found = nodes(tree, [])
        target = rng.choice(found)
        if isinstance(target, dict) and target:
            key = rng.choice(list(target))
            op = rng.randrange(5)
            if op == 0:
                del target[key]
            elif op == 1 and key == "name" and isinstance(target[key], str):
                target[key] = mutate_name(target[key], rng)
            elif op == 2 or key == "template":
                target["template" if rng.random() < 0.5 else key] = copy.deepcopy(rng.choice(ODD_TEMPLATES))
            else:
                target[key] = odd_value(rng)
        elif isinstance(target, list) and target:
            at = rng.randrange(len(target))
            op = rng.randrange(4)
            if op == 0:
                del target[at]
            elif op == 1:
                target.insert(at, json.loads(json.dumps(target[at])))
            elif op == 2:
                target[at] = odd_value(rng)
            else:
                rng.shuffle(target)


def run_checker(checker, content: Path, level: Path) -> tuple[int | None, str]:
    out = io.StringIO()
    try:
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(out):
            code = checker.main(["--content", str(content), str(level)])
    except Exception:  # any exception is the finding this run looks for
        return None, traceback.format_exc()
    return code, out.getvalue()


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description="Mutation run of the level checker.")
    parser.add_argument("--runs", type=int, default=2000, help="mutants to check (default: %(default)s)")
    parser.add_argument("--seed", type=int, default=1, help="seed of the random source (default: %(default)s)")
    parser.add_argument("--keep", type=Path, help="folder for mutants that break the checker (default: a temp folder)")
    args = parser.parse_args(argv)
    checker = load_checker()
    rng = random.Random(args.seed)
    texts = [(level.read_text(encoding="utf-8"), content) for level, content in SEEDS]
    counts = {0: 0, 1: 0}
    findings = 0
    with tempfile.TemporaryDirectory(prefix="fishfarm-mutate-") as scratch:
        keep = args.keep or Path(scratch)
        keep.mkdir(parents=True, exist_ok=True)
        mutant = Path(scratch) / "mutant.json"
        for run in range(args.runs):
            text, content = rng.choice(texts)
            if rng.random() < 0.25:
                body = mutate_text(text, rng)
            else:
                tree = json.loads(text)
                mutate_tree(tree, rng)
                body = json.dumps(tree, ensure_ascii=False)
            mutant.write_text(body, encoding="utf-8", errors="surrogatepass")
            code, output = run_checker(checker, content, mutant)
            if code in counts:
                counts[code] += 1
                continue
            findings += 1
            saved = keep / f"finding-{run}.json"
            saved.write_text(body, encoding="utf-8", errors="surrogatepass")
            saved.with_suffix(".txt").write_text(f"exit code {code}\n{output}", encoding="utf-8")
            print(f"finding: mutant {run} ({saved}) broke the checker:\n{output}")
            if args.keep is None:
                print("(run again with --keep DIR to keep the mutant)")
    print(f"{args.runs} mutants: {counts[0]} clean, {counts[1]} with errors reported, {findings} broke the checker")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
