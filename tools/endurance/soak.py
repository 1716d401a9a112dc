#!/usr/bin/env python3
"""The soak test: an hour of play (216,000 frames at 60 a second) in a window, the autoplay
bot playing endless runs one after another, home through the result screen after every
death. The game logs its figures every 10,000 frames (--stats): resident memory, nodes and
components, the track's pools, textures and buffers on the GPU, and the time of a frame
(inside the frame, not the frame cap's sleep: the window runs uncapped, so the hour takes
less). After the warm-up they must stay flat: resident memory and GPU memory within 2 MB,
the frame time within 10 % of its median. Prints the table; exit status 1 when something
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
    """What grew after the warm-up; empty when everything stayed flat."""
    steady = rows[warmup:]
    if len(steady) < 2:
        return ["too few figures after the warm-up (%d)" % len(steady)]
    problems = []

    def spread(key, get):
        values = [get(r) for r in steady]
        return min(values), max(values)

    lo, hi = spread("rss", lambda r: r["residentKB"])
    if hi - lo > 2 * MB:
        problems.append("resident memory moved %.1f MB (%.1f to %.1f)" % ((hi - lo) / MB, lo / MB, hi / MB))
    lo, hi = spread("gpu", lambda r: r.get("textureKB", 0) + r.get("bufferKB", 0))
    if hi - lo > 2 * MB:
        problems.append("GPU memory moved %.1f MB" % ((hi - lo) / MB))
    times = [r["frameMs"] for r in steady]
    median = statistics.median(times)
    worst = max(abs(t - median) / median for t in times)
    if worst > 0.10:
        problems.append("frame time strayed %.0f %% from its median %.2f ms" % (worst * 100, median))
    for key, get in [("nodes", lambda r: r["nodes"]), ("components", lambda r: r["components"]),
                     ("pooled nodes", lambda r: r.get("track", {}).get("pooled", {}).get("registered", 0))]:
        values = [get(r) for r in steady]
        if values == sorted(values) and values[-1] > values[0] and len(set(values)) > 2:
            problems.append("%s only grew: %s" % (key, values))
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
