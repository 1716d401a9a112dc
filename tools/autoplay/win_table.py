#!/usr/bin/env python3
"""How often the --autoplay bot wins each level: a table of levels x seeds.

    python3 tools/autoplay/win_table.py [--game build/release/glomer] [--levels 1-10]
                                        [--seeds 1-8] [--frames 9000] [--jobs 3]

Each run starts in a fresh data folder whose store says the player has reached the level, plays
it headless with the bot and reads the run report: a win is one finish (OnEndPoint) and the next
level stored. A cell shows W (won), D (died: how many frames in), F (finished short of the target
score) or - (still rolling when the frames ran out).
"""
import argparse
import json
import os
import sqlite3
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor


def span(text):
    if "-" in text:
        a, b = text.split("-")
        return list(range(int(a), int(b) + 1))
    return [int(x) for x in text.split(",")]


def play(game, frames, lvl, seed, root):
    data = os.path.join(root, f"l{lvl}s{seed}")
    os.makedirs(data)
    db = sqlite3.connect(os.path.join(data, "settings.db"))
    db.execute("CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
               " ival INTEGER, fval REAL, sval TEXT)")
    db.execute("INSERT INTO kv VALUES('USER_DATA_KEY', 2, NULL, NULL, ?)",
               (json.dumps({"lvl": lvl}),))
    db.commit()
    db.close()
    report = os.path.join(data, "report.json")
    subprocess.run([game, "--headless", "--server", "off", "--autoplay", "--seed", str(seed),
                    "--frames", str(frames), "--data-dir", data, "--report", report],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    try:
        r = json.load(open(report))
    except (OSError, ValueError):
        return "?"
    ev = r.get("events", {})
    if r["gameMgr"]["lvl"] not in (lvl, lvl + 1):
        return "?"  # the stored level was not taken up
    if ev.get("OnEndPoint", 0) >= 1:
        return "W" if r["gameMgr"]["lvl"] == lvl + 1 and _advanced(data, lvl) else "F"
    if ev.get("OnDead", 0) >= 1:
        return "D:" + str(r["ball"].get("lastContact", "?"))
    return "-"


def _advanced(data, lvl):
    db = sqlite3.connect(os.path.join(data, "settings.db"))
    row = db.execute("SELECT sval FROM kv WHERE key='USER_DATA_KEY'").fetchone()
    db.close()
    return bool(row) and json.loads(row[0]).get("lvl") == lvl + 1


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", default="build/release/glomer")
    ap.add_argument("--levels", default="1-10")
    ap.add_argument("--seeds", default="1-8")
    ap.add_argument("--frames", type=int, default=9000)
    ap.add_argument("--jobs", type=int, default=3)
    a = ap.parse_args()
    levels, seeds = span(a.levels), span(a.seeds)
    with tempfile.TemporaryDirectory() as root, ThreadPoolExecutor(a.jobs) as pool:
        jobs = {(l, s): pool.submit(play, a.game, a.frames, l, s, root)
                for l in levels for s in seeds}
        cells = {k: f.result() for k, f in jobs.items()}
    causes = {}
    for k, c in cells.items():
        if c.startswith("D:"):
            causes.setdefault(c[2:], []).append(k)
            cells[k] = "D"
    print("level | " + " ".join(f"{s:>2}" for s in seeds) + " | wins")
    total = 0
    for l in levels:
        row = [cells[(l, s)] for s in seeds]
        wins = row.count("W")
        total += wins
        print(f"{l:>5} | " + " ".join(f"{c:>2}" for c in row) + f" | {wins}/{len(seeds)}")
    print(f"all   | {total}/{len(levels) * len(seeds)}")
    for what, where in sorted(causes.items()):
        print(f"died on '{what}': " + ", ".join(f"level {l} seed {s}" for l, s in sorted(where)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
