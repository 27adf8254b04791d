"""Command-line pieces shared by the tools that run the game (kill_test.py, soak.py): numbers
with a lower bound, and the checks of the game binary and the data folder they are given."""

from __future__ import annotations

import argparse
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
DEFAULT_BINARY = REPO / "build" / "app" / "fishfarm"


def number(kind=float, low: float = 0, above: bool = False):
    """An argparse type: a number of `kind` (int or float) of at least `low`, or above it."""
    what = "a whole number" if kind is int else "a number"

    def parse(text: str):
        try:
            value = kind(text)
        except ValueError:
            raise argparse.ArgumentTypeError(f"\"{text}\" is not {what}") from None
        if value < low or (above and value == low):
            raise argparse.ArgumentTypeError(f"\"{text}\" is {'not above' if above else 'below'} {low:g}")
        return value
    return parse


def add_game_arguments(parser: argparse.ArgumentParser) -> None:
    parser.add_argument("--binary", type=Path, default=DEFAULT_BINARY, help="the game (default: %(default)s)")
    parser.add_argument("--data-dir", type=Path, help="store folder (default: a fresh temporary one)")
    parser.add_argument("--seed", type=number(int), default=1, help="the game's random seed (default: 1)")


def check_game_arguments(parser: argparse.ArgumentParser, args: argparse.Namespace) -> None:
    if not args.binary.is_file():
        parser.error(f"--binary: {args.binary} is not a file (build the game first)")
    if args.data_dir is not None and args.data_dir.exists() and not args.data_dir.is_dir():
        parser.error(f"--data-dir: {args.data_dir} is not a folder")
