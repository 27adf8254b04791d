#!/usr/bin/env python3
"""Turns an autoplayer run into one page: how the farm's economy played against its estimate.

A run is what `fishfarm --headless --bot` prints: one JSON line a minute of game time, the
bot's summary and the game's summary. The page (one HTML file, the plots inline as SVG) shows
the gold over time, the unlocks over time with the merges marked, the gold earned each minute
by fish kind, and a table that sets the run's times beside the economy estimate of
tools/make_level.py --report.

Usage:
  fishfarm --headless --bot > run.jsonl
  tools/balance_report.py run.jsonl -o report.html

Needs matplotlib (Debian: python3-matplotlib).
"""

from __future__ import annotations

import argparse
import html
import io
import json
import math
import sys
from dataclasses import dataclass, field
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import make_level  # noqa: E402  (the estimate comes from the same model as --report)

KINDS = make_level.FISH_KINDS


class RunError(Exception):
    pass


@dataclass
class Run:
    minutes: list[dict] = field(default_factory=list)
    summary: dict = field(default_factory=dict)
    stuck: dict | None = None


def read_run(path: Path) -> Run:
    try:
        text = path.read_text(encoding="utf-8")
    except OSError as e:
        raise RunError(f"cannot read {path}: {e.strerror}")
    run = Run()
    for number, line in enumerate(text.splitlines(), 1):
        if not line.strip():
            continue
        try:
            record = json.loads(line)
        except json.JSONDecodeError as e:
            raise RunError(f"{path}:{number}: not a JSON line ({e.msg})")
        if not isinstance(record, dict):
            raise RunError(f"{path}:{number}: a line of a run is a JSON object")
        if "minute" in record:
            for key in ("minute", "seconds", "gold", "unlocks", "merges", "earned", "spent", "sold"):
                if key not in record:
                    raise RunError(f"{path}:{number}: the minute line has no \"{key}\"")
            run.minutes.append(record)
        elif "botSummary" in record:
            run.summary = record["botSummary"]
        elif "stuck" in record:
            run.stuck = record["stuck"]
    if not run.summary:
        raise RunError(f"{path}: no \"botSummary\" line: is it the output of fishfarm --bot?")
    for key in ("seconds", "unlockTimes", "mergeTimes", "result"):
        if key not in run.summary:
            raise RunError(f"{path}: the summary has no \"{key}\"")
    return run


# ---------------------------------------------------------------------------------------------
# The estimate


@dataclass
class Estimate:
    unlock_times: list[float]
    merge_times: list[float]
    whole_farm: float
    paying: float
    start_rate: float   # gold per minute with what is open at a fresh start
    farm_rate: float    # gold per minute of the whole farm


def estimate() -> Estimate:
    layout = make_level.read_layout(make_level.DEFAULT_LAYOUT)
    steps, _locked, clock, pay_clock = make_level.simulate(layout)
    unlocked = {c for c, cell in layout.cells.items() if cell.start}
    merged: set[str] = set()
    unlock_times, merge_times = [], []
    for _count, cell, at, _rate in steps:
        unlocked.add(cell.coord)
        unlock_times.append(at)
        for m in layout.merges:
            if m.name not in merged and all(c in unlocked for c in m.footprint):
                merged.add(m.name)
                merge_times.append(at)
    start = make_level.pond_list(layout, {c for c, cell in layout.cells.items() if cell.start}, set())
    seconds, gold, _ = make_level.round_rate(start)
    full = make_level.pond_list(layout, set(layout.cells), {m.name for m in layout.merges})
    full_seconds, full_gold, _ = make_level.round_rate(full)
    return Estimate(unlock_times, merge_times, clock, pay_clock,
                    gold / seconds * 60 if seconds else 0.0, full_gold / full_seconds * 60)


# ---------------------------------------------------------------------------------------------
# Plots


def svg(figure) -> str:
    out = io.StringIO()
    figure.savefig(out, format="svg", metadata={"Date": None})
    text = out.getvalue()
    return text[text.index("<svg"):]


def earnings_by_kind(run: Run) -> dict[str, list[float]]:
    """Gold from each kind's sales in each minute: the fish sold that minute at its price."""
    per_kind = {kind: [] for kind in KINDS}
    before = {kind: 0 for kind in KINDS}
    for line in run.minutes:
        for kind in KINDS:
            sold = line["sold"].get(kind, 0)
            per_kind[kind].append((sold - before[kind]) * make_level.FISH_PRICE[kind])
            before[kind] = sold
    return per_kind


def plots(run: Run, est: Estimate) -> list[tuple[str, str]]:
    import matplotlib
    matplotlib.use("Agg")
    matplotlib.rcParams["svg.hashsalt"] = "fishfarm"  # the same run gives the same page
    import matplotlib.pyplot as plt

    minutes = [line["seconds"] / 60 for line in run.minutes]
    figures = []

    def finish(fig, ax, title: str, xlabel: str, ylabel: str, legend: str, grid_axis: str = "both") -> None:
        ax.set_xlabel(xlabel)
        ax.set_ylabel(ylabel)
        ax.grid(alpha=0.3, axis=grid_axis)
        ax.legend(loc=legend)
        figures.append((title, svg(fig)))
        plt.close(fig)

    fig, ax = plt.subplots(figsize=(8, 3.6))
    ax.plot([0] + minutes, [0] + [line["earned"] for line in run.minutes], label="earned so far", color="#e0a400")
    ax.plot([0] + minutes, [0] + [line["spent"] for line in run.minutes], label="spent so far", color="#7a7a7a")
    ax.plot(minutes, [line["gold"] for line in run.minutes], label="gold in the purse", color="#2a7a2a")
    finish(fig, ax, "Gold over time", "game time (minutes)", "gold", "upper left")

    fig, ax = plt.subplots(figsize=(8, 3.6))
    unlocks = [t / 60 for t in run.summary["unlockTimes"]]
    if unlocks:
        ax.step([0] + unlocks, range(len(unlocks) + 1), where="post", color="#3d7bd9", label="bot")
    model = [t / 60 for t in est.unlock_times]
    ax.step([0] + model, range(len(model) + 1), where="post", color="#3d7bd9", alpha=0.35, linestyle="--",
            label="estimate")
    for k, t in enumerate(run.summary["mergeTimes"]):
        ax.axvline(t / 60, color="#d9423d", alpha=0.6, linewidth=1, label="merge" if k == 0 else None)
    finish(fig, ax, "Unlocks over time, merges marked", "game time (minutes)", "cells bought", "lower right")

    fig, ax = plt.subplots(figsize=(8, 3.6))
    bottom = [0.0] * len(run.minutes)
    for kind, gold in earnings_by_kind(run).items():
        ax.bar(range(1, len(gold) + 1), gold, bottom=bottom, color=make_level.FISH_COLOUR[kind], label=kind, width=0.85)
        bottom = [b + g for b, g in zip(bottom, gold)]
    finish(fig, ax, "Gold earned each minute by fish kind", "minute of game time", "gold from sales", "upper left", "y")
    return figures


# ---------------------------------------------------------------------------------------------
# The page


def clock(seconds: float | None) -> str:
    if seconds is None:
        return "&mdash;"
    if seconds < 90:
        return f"{seconds:.0f} s"
    return f"{seconds / 60:.1f} min"


def ratio(run_value: float | None, model_value: float | None) -> str:
    if run_value is None or not model_value:
        return "&mdash;"
    return f"{run_value / model_value:.2f}x"


def rate_between(run: Run, first: int, last: int) -> float | None:
    """Gold earned a minute over minutes first..last (1-based, inclusive) of the run."""
    lines = [m for m in run.minutes if first <= m["minute"] <= last]
    if not lines:
        return None
    before = next((m["earned"] for m in run.minutes if m["minute"] == first - 1), 0)
    return (lines[-1]["earned"] - before) / len(lines)


def comparison_rows(run: Run, est: Estimate) -> list[tuple[str, str, str, str]]:
    s = run.summary
    rows = []

    def row(what: str, run_seconds, model_seconds):
        rows.append((what, clock(run_seconds), clock(model_seconds), ratio(run_seconds, model_seconds)))

    row("first unlock", s.get("firstUnlock"), est.unlock_times[0] if est.unlock_times else None)
    row("first merge", s.get("firstMerge"), est.merge_times[0] if est.merge_times else None)
    for k, model_time in enumerate(est.merge_times):
        run_time = s["mergeTimes"][k] if k < len(s["mergeTimes"]) else None
        row(f"merge {k + 1}", run_time, model_time)
    row("the whole farm", s.get("wholeFarm"), est.whole_farm)
    first = rate_between(run, 1, 5)
    last_minute = len(run.minutes)
    last = rate_between(run, max(1, last_minute - 4), last_minute) if last_minute else None
    rows.append(("gold a minute, first five minutes", f"{first:.0f}" if first is not None else "&mdash;",
                 f"{est.start_rate:.0f}", ratio(first, est.start_rate)))
    rows.append(("gold a minute, last five minutes", f"{last:.0f}" if last is not None else "&mdash;",
                 f"{est.farm_rate:.0f} (whole farm)", ratio(last, est.farm_rate)))
    rows.append(("time standing idle", clock(s.get("idleSeconds")), "&mdash;", "&mdash;"))
    return rows


def page(run: Run, est: Estimate, source: str) -> str:
    s = run.summary
    parts = ["<!DOCTYPE html>", "<html lang=\"en\"><head><meta charset=\"utf-8\">",
             "<title>Fish farm balance report</title>",
             "<style>body{font-family:sans-serif;max-width:60em;margin:2em auto;color:#222}"
             "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:0.3em 0.7em;text-align:right}"
             "td:first-child,th:first-child{text-align:left}figure{margin:1.5em 0}svg{max-width:100%;height:auto}"
             "</style></head><body>",
             "<h1>Fish farm balance report</h1>",
             f"<p>Run <code>{html.escape(source)}</code>: {html.escape(str(s['result']))} after "
             f"{clock(s['seconds'])} of game time; {s.get('unlocks', 0)} cells bought, {s.get('merges', 0)} merges, "
             f"{s.get('earned', 0)} gold earned and {s.get('spent', 0)} spent.</p>"]
    if run.stuck:
        parts.append(f"<p><strong>The bot got stuck</strong>: {html.escape(str(run.stuck.get('doing', '')))}</p>")
    parts.append("<h2>Against the estimate</h2>")
    parts.append("<p>The estimate is the model of <code>tools/make_level.py --report</code>: a player who buys the "
                 "cheapest pond on show (else the cheapest floor) and works every open pond between.</p>")
    parts.append("<table><tr><th></th><th>run</th><th>estimate</th><th>run / estimate</th></tr>")
    for what, a, b, c in comparison_rows(run, est):
        parts.append(f"<tr><td>{what}</td><td>{a}</td><td>{b}</td><td>{c}</td></tr>")
    parts.append("</table>")
    for title, picture in plots(run, est):
        parts.append(f"<figure><figcaption><h2>{title}</h2></figcaption>{picture}</figure>")
    parts.append("</body></html>")
    return "\n".join(parts) + "\n"


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description="Turn an autoplayer run into a balance report page.")
    parser.add_argument("run", type=Path, help="the run: what fishfarm --headless --bot printed")
    parser.add_argument("-o", "--output", type=Path, default=Path("report.html"), help="the page (default: %(default)s)")
    args = parser.parse_args(argv)
    try:
        run = read_run(args.run)
        est = estimate()
    except (RunError, make_level.LayoutError) as e:
        print(f"balance_report: {e}", file=sys.stderr)
        return 1
    try:
        import matplotlib  # noqa: F401
    except ImportError:
        print("balance_report: needs matplotlib (Debian package python3-matplotlib)", file=sys.stderr)
        return 1
    text = page(run, est, args.run.name)
    try:
        args.output.write_text(text, encoding="utf-8")
    except OSError as e:
        print(f"balance_report: cannot write {args.output}: {e.strerror}", file=sys.stderr)
        return 1
    print(f"balance_report: wrote {args.output}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
