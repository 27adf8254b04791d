#!/usr/bin/env python3
"""Checks that the committed farm templates are exactly what tools/make_level.py makes of the
committed layout: generates into a temporary folder and compares byte by byte.

  regenerates.py REPO_ROOT
"""

import subprocess
import sys
import tempfile
from pathlib import Path


def main() -> int:
    repo = Path(sys.argv[1]).resolve()
    content = repo / "content"
    with tempfile.TemporaryDirectory() as tmp:
        run = subprocess.run([sys.executable, str(repo / "tools" / "make_level.py"), "--out", tmp],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout + run.stderr)
            print("FAILED: make_level.py did not run cleanly")
            return 1
        made = sorted(p.relative_to(tmp) for p in Path(tmp).rglob("*.json"))
        failures = []
        for rel in made:
            committed = content / rel
            if not committed.is_file():
                failures.append(f"{rel} is generated but not committed")
            elif committed.read_bytes() != (Path(tmp) / rel).read_bytes():
                failures.append(f"{rel} differs from what the layout gives; run tools/make_level.py")
        # The pond folder is generated as a whole: a file left over from an older layout is stale.
        for stale in sorted((content / "Prefab" / "Fishpond").glob("*.json")):
            if stale.relative_to(content) not in made:
                failures.append(f"{stale.relative_to(repo)} is no longer generated")
        print(f"{len(made)} generated templates compared")
        for f in failures:
            print(f"FAILED: {f}")
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
