#!/usr/bin/env python3
"""Compares two simulation traces (GLOMER_SIM_TRACE) of the same endless run, say the game's and
the replayer's, from the last run each holds: prints the first frames where they differ and the
fields that differ there. Fields that only one side has (the game's screens and ads) and the
clock since the process started are left out.

    tools/simtrace/compare.py game.trace replay.trace [--frames N] [--skip PREFIX ...]
"""
import argparse
import sys


def last_run(path):
    lines = open(path).read().split("\n")
    starts = [i for i, line in enumerate(lines) if line == "run"]
    if not starts:
        sys.exit(f"{path}: no run in the trace")
    return [line for line in lines[starts[-1] + 1:] if line]


def fields(line, skip):
    out = {}
    for item in line.split()[1:]:
        key = item.split("=", 1)[0]
        if not key.startswith(skip):
            out[key] = item
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("first")
    ap.add_argument("second")
    ap.add_argument("--frames", type=int, default=5, help="how many differing frames to show")
    ap.add_argument("--skip", nargs="*", default=[], help="more field prefixes to leave out")
    a = ap.parse_args()
    skip = tuple(["t", "timers"] + a.skip)
    one, two = last_run(a.first), last_run(a.second)
    shown = 0
    for frame, (x, y) in enumerate(zip(one, two)):
        fx, fy = fields(x, skip), fields(y, skip)
        diff = [(fx[k], fy[k]) for k in fx if k in fy and fx[k] != fy[k]]
        if diff:
            print(frame, " ".join(f"{p} | {q}" for p, q in diff))
            shown += 1
            if shown >= a.frames:
                break
    if shown == 0:
        print(f"the same for {min(len(one), len(two))} frames ({len(one)} and {len(two)} traced)")
    return 1 if shown else 0


if __name__ == "__main__":
    sys.exit(main())
