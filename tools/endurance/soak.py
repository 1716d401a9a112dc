#!/usr/bin/env python3
"""The soak test: an hour of play (216,000 frames at 60 a second) in a window, the autoplay
bot playing endless runs one after another, home through the result screen after every
death. The game logs its figures every 10,000 frames (--stats): resident memory, nodes and
components, the track's pools, textures and buffers on the GPU, and the time of a frame
(inside the frame, not the frame cap's sleep: the window runs uncapped, so the hour takes
less). After the warm-up they must stay flat: the last third of the figures holds no more
resident or GPU memory than the first (2 MB), its frame time is within 10 %, and no count
still rises. Prints the table; exit status 1 when something
grows.

Without a display the window opens on SDL's offscreen driver (Mesa's llvmpipe).

  tools/endurance/soak.py --game build/release/glomer --work /tmp/soak
  tools/endurance/soak.py --from-log /tmp/soak/soak.log      # the table of a finished run
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time
from pathlib import Path

MB = 1024  # KB


def run_game(args, work):
    work.mkdir(parents=True, exist_ok=True)
    script = work / "endless.txt"
    # The home screen's endless button, once the screens have loaded; the mode stays.
    script.write_text("60 tap ui/uis/screens/GameUI/home/modes/btnEndless\n")
    log = work / "soak.log"
    data = work / "data"
    cmd = [args.game, "--window", args.window, "--frames", str(args.frames), "--seed",
           str(args.seed), "--server", "off", "--ads", "fill=0", "--autoplay-loop", "--uncapped",
           "--stats", str(args.every), "--script", str(script), "--data-dir", str(data), "--log",
           str(log)]
    env = dict(os.environ)
    if not env.get("DISPLAY") and not env.get("WAYLAND_DISPLAY"):
        env.setdefault("SDL_VIDEODRIVER", "offscreen")
    start = time.monotonic()
    rc = subprocess.call(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    print("soak: %d frames in %.0f s, exit status %d" % (args.frames, time.monotonic() - start, rc))
    if rc != 0:
        sys.exit("soak: the game failed; its log is %s" % log)
    return log


def samples(log):
    out = []
    for line in Path(log).read_text(errors="replace").splitlines():
        at = line.find("stats {")
        if at >= 0:
            out.append(json.loads(line[at + len("stats "):]))
    return out


def table(rows):
    head = ["frame", "RSS MB", "nodes", "components", "pooled", "free", "used", "textures",
            "texture MB", "meshes", "buffer KB", "frame ms", "CPU ms", "worst ms", "runs"]
    lines = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    for r in rows:
        pooled = r.get("track", {}).get("pooled", {})
        cells = [r["frame"], "%.1f" % (r["residentKB"] / MB), r["nodes"], r["components"],
                 pooled.get("registered", "-"), pooled.get("free", "-"), pooled.get("used", "-"),
                 r.get("textures", "-"), "%.1f" % (r.get("textureKB", 0) / MB), r.get("meshes", "-"),
                 r.get("bufferKB", "-"), "%.2f" % r["frameMs"],
                 "%.2f" % r["cpuMsPerFrame"] if "cpuMsPerFrame" in r else "-",
                 "%.1f" % r["worstFrameMs"], r.get("game", {}).get("runsEnded", "-")]
        lines.append("| " + " | ".join(str(c) for c in cells) + " |")
    return "\n".join(lines)


def judge(rows, warmup):
    """What grew after the warm-up; empty when everything stayed flat. The figures after the
    warm-up are cut in thirds: the last third must not hold more than the first did (memory
    within 2 MB, the frame time's median within 10 %), and counts must have stopped rising.
    A high-water mark reached early (the pools fill up to the busiest stretch of track) is
    no growth; memory given back is none either."""
    steady = rows[warmup:]
    if len(steady) < 3:
        return ["too few figures after the warm-up (%d)" % len(steady)]
    third = max(1, len(steady) // 3)
    first, last = steady[:third], steady[-third:]
    problems = []

    def grew(get):
        return max(get(r) for r in last) - max(get(r) for r in first)

    rss = grew(lambda r: r["residentKB"])
    if rss > 2 * MB:
        problems.append("resident memory grew %.1f MB" % (rss / MB))
    gpu = grew(lambda r: r.get("textureKB", 0) + r.get("bufferKB", 0))
    if gpu > 2 * MB:
        problems.append("GPU memory grew %.1f MB" % (gpu / MB))
    before = statistics.median(r["frameMs"] for r in first)
    after = statistics.median(r["frameMs"] for r in last)
    if after > before * 1.10:
        problems.append("the frame time grew from %.2f to %.2f ms" % (before, after))
    for key, get in [("nodes", lambda r: r["nodes"]), ("components", lambda r: r["components"]),
                     ("pooled nodes", lambda r: r.get("track", {}).get("pooled", {}).get("registered", 0))]:
        values = [get(r) for r in last]
        if values[-1] > values[0]:
            problems.append("%s still rise at the end: %s" % (key, values))
    return problems


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--game")
    ap.add_argument("--work", default="/tmp/glomer-soak")
    ap.add_argument("--frames", type=int, default=216000)
    ap.add_argument("--every", type=int, default=10000)
    ap.add_argument("--warmup", type=int, default=2, help="figures left out at the start")
    ap.add_argument("--window", default="540x960")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--from-log", help="judge the figures of a finished run")
    args = ap.parse_args()
    if args.from_log:
        log = args.from_log
    elif args.game:
        log = run_game(args, Path(args.work))
    else:
        ap.error("--game or --from-log is needed")
    rows = samples(log)
    print(table(rows))
    problems = judge(rows, args.warmup)
    for p in problems:
        print("soak: " + p)
    if not problems:
        print("soak: flat after the warm-up (%d figures)" % (len(rows) - args.warmup))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
