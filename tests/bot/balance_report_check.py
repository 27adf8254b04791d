#!/usr/bin/env python3
"""The balance report made from a real autoplayer run: one page with its three plots inline as
SVG and the table that sets the run beside the estimate of tools/make_level.py; and bad runs
refused with a message that names the file and what is wrong, writing no page.

Usage: balance_report_check.py FISHFARM_BINARY SOURCE_DIR
"""

import json
import re
import subprocess
import sys
import tempfile
from pathlib import Path


def fail(message: str) -> None:
    print(f"FAIL: {message}")
    sys.exit(1)


def report(tool: Path, run: Path, page: Path) -> subprocess.CompletedProcess:
    return subprocess.run([sys.executable, str(tool), str(run), "-o", str(page)], capture_output=True, text=True)


def main(argv: list[str]) -> int:
    binary, source = Path(argv[1]), Path(argv[2])
    tool = source / "tools" / "balance_report.py"
    sys.path.insert(0, str(source / "tools"))
    import make_level  # the estimate the table must show

    with tempfile.TemporaryDirectory() as scratch:
        scratch = Path(scratch)
        run = scratch / "run.jsonl"
        with run.open("w") as out:
            played = subprocess.run([str(binary), "--headless", "--bot", "--seconds", "300", "--dt", "0.05", "--seed", "4",
                                     "--data-dir", str(scratch / "data")], stdout=out, stderr=subprocess.DEVNULL)
        if played.returncode != 0:
            fail(f"the autoplayer run ended with {played.returncode}")
        page = scratch / "report.html"
        made = report(tool, run, page)
        if made.returncode != 0:
            fail(f"the report failed: {made.stderr}")
        html = page.read_text(encoding="utf-8")
        if html.count("<svg") != 3 or "<img" in html or "src=" in html:
            fail("the page does not hold exactly three inline SVG plots and nothing else to load")
        for title in ("Gold over time", "Unlocks over time, merges marked", "Gold earned each minute by fish kind"):
            if title not in html:
                fail(f"no plot titled \"{title}\"")
        # The run's own first unlock, and the estimate's whole farm and first merge beside it.
        summary = next(json.loads(l)["botSummary"] for l in run.read_text().splitlines() if "botSummary" in l)
        layout = make_level.read_layout(make_level.DEFAULT_LAYOUT)
        _steps, _locked, whole, _pay = make_level.simulate(layout)
        rows = {name: (ran, estimate)
                for name, ran, estimate in re.findall(r"<tr><td>([^<]+)</td><td>([^<]+)</td><td>([^<]+)</td>", html)}
        expect = {"first unlock": f"{summary['firstUnlock']:.0f} s"}
        if rows.get("first unlock", ("", ""))[0] != expect["first unlock"]:
            fail(f"the first unlock reads {rows.get('first unlock')}, the run says {expect['first unlock']}")
        if rows.get("the whole farm", ("", ""))[1] != f"{whole / 60:.1f} min":
            fail(f"the whole farm's estimate reads {rows.get('the whole farm')}, the model says {whole / 60:.1f} min")
        if "first merge" not in rows or "merge 8" not in rows:
            fail("the table lacks the first merge or the eighth")

        # Bad runs: a message naming the file (and the line), exit code 1, no page.
        cases = {
            "not_json.jsonl": ("\nnot json at all\n", "not_json.jsonl:2: not a JSON line"),
            "no_summary.jsonl": ('{"summary": {"exit": 0}}\n', "no \"botSummary\" line"),
            "short_minute.jsonl": ('{"minute": 1, "seconds": 60}\n', "short_minute.jsonl:1: the minute line has no \"gold\""),
            "missing.jsonl": (None, "cannot read"),
        }
        for name, (text, message) in cases.items():
            bad = scratch / name
            if text is not None:
                bad.write_text(text)
            out = scratch / (name + ".html")
            refused = report(tool, bad, out)
            if refused.returncode != 1 or message not in refused.stderr or out.exists():
                fail(f"{name}: exit {refused.returncode}, said {refused.stderr!r}, page written: {out.exists()}")
    print("balance report: page and refusals as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
