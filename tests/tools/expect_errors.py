#!/usr/bin/env python3
"""Runs a content tool on broken input and checks that it fails and says why.

  expect_errors.py [--exact] --expect TEXT [--expect TEXT ...] -- COMMAND...

Passes when COMMAND exits with code 1 and every TEXT is found, each in its own output line.
With --exact, the tool must report nothing else: its lines, apart from the closing summary
("check_level: ..."), are exactly as many as the texts expected.
"""

import argparse
import subprocess
import sys


def main() -> int:
    if "--" not in sys.argv:
        print("expect_errors: give the command after --", file=sys.stderr)
        return 2
    cut = sys.argv.index("--")
    parser = argparse.ArgumentParser()
    parser.add_argument("--expect", action="append", default=[], required=True)
    parser.add_argument("--exact", action="store_true")
    args = parser.parse_args(sys.argv[1:cut])
    command = sys.argv[cut + 1:]
    run = subprocess.run(command, capture_output=True, text=True)
    lines = (run.stdout + run.stderr).splitlines()
    print("\n".join(lines))
    failures = []
    if run.returncode != 1:
        failures.append(f"exit code {run.returncode}, expected 1")
    unused = list(lines)
    for text in args.expect:
        hit = next((line for line in unused if text in line), None)
        if hit is None:
            failures.append(f"no line says: {text}")
        else:
            unused.remove(hit)
    if args.exact:
        reports = [line for line in lines if not line.startswith("check_level: ")]
        if len(reports) != len(args.expect):
            failures.append(f"{len(reports)} reports, expected exactly {len(args.expect)}")
    for f in failures:
        print(f"FAILED: {f}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
