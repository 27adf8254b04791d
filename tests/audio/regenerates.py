#!/usr/bin/env python3
"""Checks that the committed sounds are exactly what tools/make_sounds.py makes: generates
into a temporary folder and compares byte by byte.

  regenerates.py REPO_ROOT
"""

import subprocess
import sys
import tempfile
from pathlib import Path


def main() -> int:
    repo = Path(sys.argv[1]).resolve()
    committed = repo / "content" / "Sound"
    with tempfile.TemporaryDirectory() as tmp:
        run = subprocess.run([sys.executable, str(repo / "tools" / "make_sounds.py"), "--out", tmp],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout + run.stderr)
            print("FAILED: make_sounds.py did not run cleanly")
            return 1
        made = sorted(p.name for p in Path(tmp).glob("*.wav"))
        failures = []
        for name in made:
            if not (committed / name).is_file():
                failures.append(f"{name} is generated but not committed")
            elif (committed / name).read_bytes() != (Path(tmp) / name).read_bytes():
                failures.append(f"{name} differs from what the generator gives; run tools/make_sounds.py")
        for stale in sorted(committed.glob("*.wav")):
            if stale.name not in made:
                failures.append(f"{stale.relative_to(repo)} is no longer generated")
        print(f"{len(made)} generated sounds compared")
        for f in failures:
            print(f"FAILED: {f}")
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
