#!/usr/bin/env python3
"""Soak run: the autoplayer plays headless for hours of game time while its memory is watched.

The game runs with --bot on a fresh store (or the one in --data-dir) at a fixed frame time.
Each game minute the autoplayer prints a line of figures; at each of those lines the game's
resident memory is read from /proc/PID/status. The run passes when

  - the memory stays flat: from the sample --settle game minutes (default 10) into the run to
    every later sample it grows by less than --max-growth kB (default 1024, one megabyte),
  - no error line ("[E]") appears in the game's log, its summary counts no errors, and
  - the game ends on its own at the given game time with exit code 0.

A farm still being built needs more memory as it grows (each bought pond brings its fish, and
merged ponds their effects), so when the farm is bought whole during the run the settling
minutes count from that moment instead: the memory must stay flat from ten minutes after the
last purchase. The growth from minute 10 to the end is printed as well.

Usage:
  tools/soak.py --hours 8                         eight hours of game time at --dt 0.1
  tools/soak.py --minutes 20 --binary build/app/fishfarm --data-dir /tmp/soak

Prints one line per game minute (with --verbose) and a summary; exit code 0 when it passed,
1 when it failed, 2 on bad arguments. Standard library only; Linux (reads /proc).
"""

from __future__ import annotations

import argparse
import json
import subprocess
import sys
import tempfile
import threading
from pathlib import Path

from tool_args import add_game_arguments, check_game_arguments, number


def parse_args(argv: list[str]) -> argparse.Namespace:
    parser = argparse.ArgumentParser(description="Play the game headless for hours and watch its memory.")
    length = parser.add_mutually_exclusive_group(required=True)
    length.add_argument("--hours", type=number(above=True), help="game time to play, in hours")
    length.add_argument("--minutes", type=number(above=True), help="game time to play, in minutes")
    add_game_arguments(parser)
    parser.add_argument("--dt", type=number(above=True), default=0.1, help="game time of a frame (default: 0.1)")
    parser.add_argument("--settle", type=number(), default=10.0,
                        help="game minutes before the memory must stay flat (default: 10)")
    parser.add_argument("--max-growth", type=number(above=True), default=1024.0,
                        help="largest growth of resident memory allowed after settling, in kB (default: 1024)")
    parser.add_argument("--verbose", action="store_true", help="print every minute's sample")
    args = parser.parse_args(argv)
    check_game_arguments(parser, args)
    return args


def resident_kb(pid: int) -> int | None:
    """The process's resident memory in kB, or None once it has gone."""
    try:
        for line in Path(f"/proc/{pid}/status").read_text().splitlines():
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    except (OSError, ValueError, IndexError):
        pass
    return None


class Soak:
    def __init__(self, args: argparse.Namespace, data_dir: Path):
        self.args = args
        self.data_dir = data_dir
        self.samples: list[tuple[int, float, int]] = []  # (minute, game seconds, rss kB)
        self.error_lines: list[str] = []
        self.bad_lines: list[str] = []
        self.summary: dict | None = None
        self.bot_summary: dict | None = None
        self.whole_farm: float | None = None

    def seconds(self) -> float:
        return self.args.hours * 3600 if self.args.hours else self.args.minutes * 60

    def read_log(self, stream) -> None:
        for line in stream:
            if line.startswith("[E]"):
                self.error_lines.append(line.rstrip("\n"))

    def run(self) -> int:
        command = [str(self.args.binary), "--headless", "--bot", "--seconds", repr(self.seconds()),
                   "--seed", str(self.args.seed), "--dt", repr(self.args.dt), "--data-dir", str(self.data_dir)]
        game = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                errors="replace", bufsize=1)
        log_reader = threading.Thread(target=self.read_log, args=(game.stderr,), daemon=True)
        log_reader.start()
        for line in game.stdout:
            try:
                record = json.loads(line)
            except json.JSONDecodeError:
                self.bad_lines.append(line.rstrip("\n"))
                continue
            if "minute" in record:
                # Read at once: the game is still in the frame that printed the line.
                rss = resident_kb(game.pid)
                if rss is not None:
                    self.samples.append((record["minute"], record.get("seconds", 0.0), rss))
                    if self.args.verbose:
                        print(f"minute {record['minute']}: {rss} kB, gold {record.get('gold')}, "
                              f"unlocks {record.get('unlocks')}", flush=True)
            elif "botSummary" in record:
                self.bot_summary = record["botSummary"]
                self.whole_farm = self.bot_summary.get("wholeFarm")
            elif "summary" in record:
                self.summary = record["summary"]
        code = game.wait()
        log_reader.join()
        return code

    def report(self, code: int) -> int:
        failures = []
        if code != 0:
            failures.append(f"the game exited with code {code}")
        if self.summary is None:
            failures.append("the game printed no summary line")
        elif self.summary.get("errors", 0) != 0:
            failures.append(f"the game's summary counts {self.summary['errors']} errors")
        if self.error_lines:
            failures.append(f"{len(self.error_lines)} error lines, the first: {self.error_lines[0]}")
        if self.bad_lines:
            failures.append(f"{len(self.bad_lines)} lines on stdout are not JSON, the first: {self.bad_lines[0]}")

        settle = self.args.settle + (self.whole_farm / 60 if self.whole_farm is not None else 0)
        baseline = next((s for s in self.samples if s[0] >= settle), None)
        last = self.samples[-1] if self.samples else None
        growth = peak = None
        if baseline is None:
            failures.append(f"no memory sample after {settle} game minutes to compare with")
        else:
            later = [s for s in self.samples if s[0] >= baseline[0]]
            peak = max(later, key=lambda s: s[2])
            growth = peak[2] - baseline[2]
            if growth >= self.args.max_growth:
                failures.append(f"resident memory grew by {growth} kB from minute {baseline[0]} "
                                f"({baseline[2]} kB) to minute {peak[0]} ({peak[2]} kB), "
                                f"the limit is {self.args.max_growth:g} kB")

        played = (last[1] if last else 0.0) / 3600
        print(f"soak: {len(self.samples)} game minutes ({played:.2f} h) played at --dt {self.args.dt:g}, "
              f"seed {self.args.seed}")
        if self.whole_farm is not None:
            print(f"soak: the whole farm bought at {self.whole_farm:.1f} s of game time")
        if self.samples:
            first = self.samples[0]
            tenth = next((s for s in self.samples if s[0] >= self.args.settle), first)
            print(f"soak: resident memory {first[2]} kB at minute {first[0]}, {tenth[2]} kB at minute {tenth[0]}, "
                  + (f"{baseline[2]} kB at minute {baseline[0]} (settled), " if baseline and baseline != tenth else "")
                  + f"{last[2]} kB at minute {last[0]} (the end, {last[2] - tenth[2]:+} kB since minute {tenth[0]})"
                  + (f", highest after settling {peak[2]} kB at minute {peak[0]}: growth {growth} kB" if peak else ""))
        print(f"soak: {len(self.error_lines)} error lines")
        for failure in failures:
            print(f"soak: FAILED: {failure}")
        if not failures:
            print("soak: passed")
        return 1 if failures else 0


def main(argv: list[str]) -> int:
    args = parse_args(argv)
    with tempfile.TemporaryDirectory(prefix="fishfarm-soak-") as temp:
        data_dir = args.data_dir or Path(temp)
        data_dir.mkdir(parents=True, exist_ok=True)
        soak = Soak(args, data_dir)
        try:
            code = soak.run()
        except OSError as e:
            print(f"soak: cannot run {args.binary}: {e.strerror}", file=sys.stderr)
            return 1
        return soak.report(code)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
