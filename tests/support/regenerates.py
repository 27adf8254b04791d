#!/usr/bin/env python3
"""Checks that committed generated files are exactly what their generator makes: runs it into a
temporary folder and compares byte by byte; a file of a folder the generator owns whole that it
no longer makes is stale.

  regenerates.py REPO_ROOT GENERATOR COMMITTED_DIR PATTERN [OWNED_DIR]

GENERATOR is run as `GENERATOR --out TMP`; PATTERN (e.g. "*.wav", "**/*.json") picks the files
it made, compared with the same paths under COMMITTED_DIR; OWNED_DIR (under COMMITTED_DIR,
default COMMITTED_DIR itself) is the folder whose PATTERN files must all still be made. Paths
are relative to REPO_ROOT.
"""

import subprocess
import sys
import tempfile
from pathlib import Path


def main(argv: list[str]) -> int:
    if len(argv) not in (5, 6):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    repo = Path(argv[1]).resolve()
    generator = repo / argv[2]
    committed = repo / argv[3]
    pattern = argv[4]
    owned = committed / (argv[5] if len(argv) == 6 else ".")
    with tempfile.TemporaryDirectory() as tmp:
        run = subprocess.run([sys.executable, str(generator), "--out", tmp], capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout + run.stderr)
            print(f"FAILED: {generator.name} did not run cleanly")
            return 1
        made = sorted(p.relative_to(tmp) for p in Path(tmp).glob(pattern))
        failures = []
        for rel in made:
            file = committed / rel
            if not file.is_file():
                failures.append(f"{rel} is generated but not committed")
            elif file.read_bytes() != (Path(tmp) / rel).read_bytes():
                failures.append(f"{rel} differs from what the generator gives; run {argv[2]}")
        owned_pattern = pattern.removeprefix("**/")
        for stale in sorted(owned.glob(owned_pattern)):
            if stale.relative_to(committed) not in made:
                failures.append(f"{stale.relative_to(repo)} is no longer generated")
        print(f"{len(made)} generated files compared")
        for f in failures:
            print(f"FAILED: {f}")
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
