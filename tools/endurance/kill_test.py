#!/usr/bin/env python3
"""The kill test: the real game, headless, on one data folder, killed with SIGKILL again
and again while it plays runs, pays coins, buys skins, unlocks one for a video and takes
gifts; after every kill the store is checked against the game's own ledger.

Every launch plays the same session script (levels won and lost, the result screen's
count-up, tripling and gifts for a video, the skin screen's purchases, video unlocks and
coins for a video) and ends by SIGKILL at a random moment, in one of three ways:

  frame     a "FRAME kill" line of the script: the game kills itself at the start of a frame
  steps     "FRAME kill N": at the N-th store step after FRAME (inside a transaction, between
            its last write and its commit, or right after it), FRAME taken near the frames
            where coins and skins change hands
  external  this harness sends SIGKILL after a random time, wherever the game is

After each kill:
  * the store opens (SQLite reads it; the next launch logs no store error),
  * every stored encoding reads (lists, dictionaries and records, in their exact form),
  * every ledger line of the killed launch follows from the one before by the rules of its
    operation (a purchase takes its price and gives its skin in one commit; a pay, triple,
    video or gift adds what it says; a win adds a level and a step of gift progress; nothing
    else moves coins, items, the level or the gift bar),
  * the store equals the state after the last ledger line, or the one before it (the line
    is written just before its commit),
  * so the coin balance is what the completed operations paid, no purchase is half applied,
    and the level and the gift progress never go backwards.

Every 100 kills the player starts over on a fresh data folder (a new install), so that
there is always a skin left to buy. Exit status 0 when nothing was lost; the figures are
printed at the end.

  tools/endurance/kill_test.py --game build/release/glomer --kills 1000 --work /tmp/kill
"""
import argparse
import json
import os
import random
import re
import shutil
import signal
import sqlite3
import struct
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
ITEMS = {r["id"]: r for r in json.loads((ROOT / "assets/table/Item.json").read_text())["list"]}
GIFTS = {r["id"]: r for r in json.loads((ROOT / "assets/table/GiftTableData.json").read_text())["list"]}

MONEY, ITEMS_KEY, SKINS = "PlayerMoney", "Glomer_Items", "Glomer_CurSkins"
USER, PROGRESS, POOL, CURRENT = "USER_DATA_KEY", "GIFT_PROGRESS", "GIFT_POOL_GETED", "GIFT_POOL_CURRENT"
WATCHED = [MONEY, ITEMS_KEY, SKINS, USER, PROGRESS, POOL, CURRENT]

OVER = "ui/uis/screens/OverUI/content"
SKIN = "ui/uis/screens/SkinUI"
CYCLE = 1000  # frames of one round of the session
ADS = "fill=1,fail=0,latency=100,jitter=0,video=1,autoclose=0.2,close=0.5"

# Errors a scripted session may log and that say nothing about the store: a tap on a
# button the current state does not show, the ad network's refusals.
HARMLESS = re.compile(r"is not shown|No fill|Network error|not found|no node|cannot be tapped|"
                      r"not ready|is loading|rewarded|video|banner|interstitial", re.I)
STORE_ERRORS = re.compile(r"settings:|skins:|gifts:|items:|money:|stored|store|decks|record", re.I)


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


# ---------------------------------------------------------------- the session script

def tile_tap(index):
    """The pixel of a skin tile (4 columns, 250 canvas units apart, half scale)."""
    col, row = index % 4, index // 4
    return 270 + (-375 + 250 * col) // 2, 480 + (250 + 250 * row) // 2 + 7


def session_script(variant, rounds=4):
    """The session a launch plays (`variant` picks its scores and skins), and the frames
    where the economy moves."""
    lines, hot = [], []

    def at(frame, text, is_hot=False):
        lines.append((frame, text))
        if is_hot:
            hot.append(frame)

    for v in range(rounds):
        c = v * CYCLE + 60
        at(c, "down 270 620")
        at(c + 2, "move 270 680")
        at(c + 4, "up")
        at(c + 40, "event TEST_SCORE %d" % (300 + (variant * 311 + v * 137) % 700))
        at(c + 90, "event TEST_STOP")
        win = v % 4 != 1
        at(c + 91, "event OnEndPoint" if win else "event OnDead", is_hot=True)
        if not win:
            at(c + 230, "tap %s/cd/card/btnClose" % OVER)  # decline the revive
        # the count-up pays when the score has counted down
        for f in range(c + 100, c + 300, 20):
            hot.append(f)
        if v % 2 == 0:
            at(c + 330, "tap %s/over/bottom/bar/btnThreeRate" % OVER, is_hot=True)
        at(c + 420, "tap %s/over/bottom/bar/btnHome" % OVER, is_hot=True)
        at(c + 480, "tap %s/gift/bottom/bar/btnGetGift" % OVER, is_hot=True)
        at(c + 590, "tap %s/gift/bottom/bar/btnGiveupGift" % OVER, is_hot=True)
        at(c + 620, "tap AdNetwork/Interstitial/btnClose")
        at(c + 650, "tap ui/uis/screens/GameUI/home/menu/btnSkin")
        effects = v % 2 == 1
        at(c + 690, "down %d 478" % (347 if effects else 185))
        at(c + 692, "up")
        index = (variant * 7 + v * 5 + 1) % (10 if effects else 12)
        x, y = tile_tap(index)
        at(c + 720, "down %d %d" % (x, y))
        at(c + 722, "up", is_hot=True)
        at(c + 750, "tap %s/body/preview/state/money/buyBtn" % SKIN, is_hot=True)
        at(c + 760, "tap %s/body/preview/state/video" % SKIN, is_hot=True)
        if v % 2 == 0:
            at(c + 860, "tap %s/topBar/btnAddMoeny" % SKIN, is_hot=True)
        at(c + 960, "tap %s/topBar/btnClose" % SKIN)
    lines.sort(key=lambda fl: fl[0])
    return lines, sorted(set(hot)), rounds * CYCLE + 60


def write_script(path, lines, kill_line=None):
    out = list(lines)
    if kill_line:
        out.append(kill_line)
        out.sort(key=lambda fl: fl[0])  # stable: a kill comes after the frame's other events
    path.write_text("".join("%d %s\n" % fl for fl in out))


# ---------------------------------------------------------------- reading the store

def read_store(db):
    """Every key of the store with its value, as the game stored it."""
    con = sqlite3.connect("file:%s?mode=ro" % db, uri=True)
    try:
        rows = con.execute("SELECT key, kind, ival, fval, sval FROM kv").fetchall()
        check = con.execute("PRAGMA quick_check").fetchone()[0]
    finally:
        con.close()
    if check != "ok":
        raise Failure("the store is damaged: %s" % check)
    out = {}
    for key, kind, ival, fval, sval in rows:
        out[key] = ival if kind == 0 else (fval if kind == 1 else sval)
    return out


LIST = re.compile(r"^(-?\d+\|)*$")
DICT = re.compile(r"^(-?\d+,-?\d+\|)*$")


def decode_list(text, key):
    if not isinstance(text, str) or not LIST.match(text):
        raise Failure("%s does not read as a list: %r" % (key, text))
    return [int(p) for p in text.split("|")[:-1]]


def decode_dict(text, key):
    if not isinstance(text, str) or not DICT.match(text):
        raise Failure("%s does not read as a dictionary: %r" % (key, text))
    out = {}
    for piece in text.split("|")[:-1]:
        k, v = piece.split(",")
        if int(k) in out:
            raise Failure("%s holds key %s twice: %r" % (key, k, text))
        out[int(k)] = int(v)
    return out


def check_encodings(store):
    """Every stored encoding reads, in the exact form the game writes."""
    for key, value in store.items():
        if key in (MONEY, ITEMS_KEY):
            decode_dict(value, key)
        elif key in (SKINS, POOL, "GIFT_POOL_KNOWN") or key.startswith("LVL_"):
            if isinstance(value, str) and (value == "" or "|" in value):
                decode_list(value, key)
        elif key in (USER, "GIFT_STRING"):
            try:
                record = json.loads(value)
            except (TypeError, ValueError):
                raise Failure("%s is not a record: %r" % (key, value))
            if key == USER and not isinstance(record.get("lvl"), int):
                raise Failure("%s has no level: %r" % (key, value))
        elif key == PROGRESS:
            if not isinstance(value, float) or not 0.0 <= value <= 1.0:
                raise Failure("%s is not a progress: %r" % (key, value))


class State:
    """What the ledger watches, decoded."""

    def __init__(self, store):
        self.raw = {k: store[k] for k in WATCHED if k in store}
        self.coins = decode_dict(store.get(MONEY, ""), MONEY).get(1, 0)
        self.items = decode_dict(store.get(ITEMS_KEY, ""), ITEMS_KEY)
        sel = decode_list(store.get(SKINS, ""), SKINS)
        self.sel = (sel + [0, 0])[:2] if sel else [0, 0]
        self.lvl = json.loads(store[USER])["lvl"] if USER in store else 0
        self.progress = store.get(PROGRESS, 0.0)
        self.pool = decode_list(store[POOL], POOL) if POOL in store else None
        self.current = store.get(CURRENT, -1)

    def __eq__(self, other):
        return self.raw == other.raw

    def brief(self):
        return "coins %d, skins %d, level %d, gift bar %.1f, gifts left %s" % (
            self.coins, sum(1 for i, n in self.items.items() if n > 0), self.lvl, self.progress,
            len(self.pool) if self.pool is not None else "-")


class Failure(Exception):
    pass


# ---------------------------------------------------------------- the rules of the ledger

def select(sel, item):
    sel = list(sel)
    sel[(item - 10000) // 1000] = item % 1000
    return sel


def check_step(p, n, line):
    """n follows from p by the operation of the ledger line."""
    op, amount, item = line["op"], line["amount"], line["item"]
    want = {"coins": p.coins, "items": dict(p.items), "sel": p.sel, "lvl": p.lvl,
            "progress": p.progress, "pool": p.pool, "current": p.current}
    free = set()  # what the operation may set to anything
    if op == "grant":
        if p.items.get(item, 0) != 0:
            raise Failure("grant of %d, already owned" % item)
        want["items"][item] = 1
    elif op == "giftinit":
        free |= {"pool", "current"}
    elif op == "start":
        if p.coins != 0 or n.coins < 0:
            raise Failure("a start grant on a balance of %d" % p.coins)
        want["coins"] = n.coins
    elif op == "win":
        want["lvl"] = max(p.lvl, 1) + 1
        want["progress"] = min(f32(f32(p.progress) + f32(0.1)), 1.0)
    elif op in ("pay", "triple", "video"):
        if amount < 0 or (op == "video" and amount != 500):
            raise Failure("%s of %d coins" % (op, amount))
        want["coins"] = p.coins + amount
    elif op == "buy":
        row = ITEMS.get(item)
        if not row or amount != row["money_value"] or p.items.get(item, 0) != 0:
            raise Failure("buy of %d for %d (row %s, owned %d)" % (item, amount, row, p.items.get(item, 0)))
        if p.coins < amount:
            raise Failure("buy of %d for %d with only %d coins" % (item, amount, p.coins))
        want["coins"] = p.coins - amount
        want["items"][item] = 1
        want["sel"] = select(p.sel, item)
    elif op == "unlock":
        row = ITEMS.get(item)
        if not row or row["grade"] not in (6,) and row["grade"] > 0 or p.items.get(item, 0) != 0:
            raise Failure("video unlock of %d (row %s)" % (item, row))
        want["items"][item] = 1
        want["sel"] = select(p.sel, item)
    elif op == "select":
        if p.items.get(item, 0) <= 0:
            raise Failure("selection of %d, not owned" % item)
        want["sel"] = select(p.sel, item)
    elif op == "gift":
        row = GIFTS.get(p.current)
        if not row or row["itemId"] != item or row["value"] != amount or p.pool is None:
            raise Failure("gift %d taken as item %d, %d coins (row %s)" % (p.current, item, amount, row))
        pool = list(p.pool)
        pool.remove(p.current)
        if n.pool is None or sorted(n.pool) != sorted(pool):
            raise Failure("gift %d taken: pool %s became %s" % (p.current, p.pool, n.pool))
        want["pool"] = n.pool
        want["current"] = n.pool[0] if n.pool else -1
        if 20000 <= item <= 29999:
            want["coins"] = p.coins + amount
        else:
            want["items"][item] = want["items"].get(item, 0) + 1
            want["sel"] = select(p.sel, item)
        if p.progress == 1.0:
            want["progress"] = 0.0
    elif op == "leave":
        if p.progress == 1.0:
            want["progress"] = 0.0
    elif op not in ("-", "end"):
        raise Failure("unknown operation %r" % op)
    got = {"coins": n.coins, "items": n.items, "sel": n.sel, "lvl": n.lvl,
           "progress": n.progress, "pool": n.pool, "current": n.current}
    for field, value in want.items():
        if field in free:
            continue
        if field == "progress" and abs(got[field] - value) < 1e-6:
            continue
        if got[field] != value:
            raise Failure("%s (seq %d): %s should be %r, is %r" % (op, line["seq"], field, value, got[field]))
    if n.lvl < p.lvl:
        raise Failure("the level went back from %d to %d" % (p.lvl, n.lvl))


def ledger_lines(log):
    out = []
    for text in log.splitlines():
        at = text.find("ledger {")
        if at < 0:
            continue
        try:
            out.append(json.loads(text[at + len("ledger "):]))
        except ValueError:
            pass  # cut by the kill: it had not committed
    return out


# ---------------------------------------------------------------- one launch

class Harness:
    def __init__(self, args):
        self.args = args
        self.rng = random.Random(args.seed)
        self.work = Path(args.work)
        self.script, self.hot, self.frames = session_script(0, args.rounds)
        self.figures = {"kills": 0, "frame": 0, "steps": 0, "external": 0, "clean": 0, "launches": 0,
                        "ops": {}, "coins_paid": 0, "coins_spent": 0, "lives": 0,
                        "inside_transaction": 0, "last_line_uncommitted": 0}
        self.variant = 0
        self.frame_seconds = None

    def launch(self, data, name, kill):
        """Runs one launch; returns (killed, log)."""
        script = self.work / (name + ".txt")
        log = self.work / (name + ".log")
        kill_line = None
        if kill and kill[0] in ("frame", "steps"):
            kill_line = (kill[1], "kill" if kill[0] == "frame" else "kill %d" % kill[2])
        self.script, self.hot, self.frames = session_script(self.variant, self.args.rounds)
        write_script(script, self.script, kill_line)
        cmd = [self.args.game, "--headless", "--frames", str(self.frames + 10), "--seed",
               str(self.rng.randrange(1, 1 << 30)), "--server", "off", "--ads", ADS, "--script",
               str(script), "--data-dir", str(data), "--log", str(log)]
        env = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "detect_leaks=0"))
        start = time.monotonic()
        proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        try:
            if kill and kill[0] == "external":
                try:
                    proc.wait(timeout=kill[1])
                except subprocess.TimeoutExpired:
                    proc.send_signal(signal.SIGKILL)
            rc = proc.wait(timeout=self.args.timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
            raise Failure("%s: the game did not finish in %d s" % (name, self.args.timeout))
        if not kill and rc == 0:
            self.frame_seconds = (time.monotonic() - start) / self.frames
        if rc not in (0, -signal.SIGKILL):
            raise Failure("%s: the game ended with status %d (log %s)" % (name, rc, log))
        return rc == -signal.SIGKILL, log.read_text(errors="replace") if log.exists() else ""

    def pick_kill(self):
        mode = self.rng.choice(["frame", "steps", "external"])
        if mode == "frame":
            return (mode, self.rng.randrange(1, self.frames))
        if mode == "steps":
            base = self.rng.choice(self.hot) if self.rng.random() < 0.8 else self.rng.randrange(1, self.frames)
            return (mode, max(1, base - self.rng.randrange(0, 3)), self.rng.randint(1, 4))
        return (mode, self.rng.uniform(0.05, self.frame_seconds * self.frames))

    def verify(self, name, data, before, killed, log):
        for text in log.splitlines():
            if "[error]" in text and STORE_ERRORS.search(text) and not HARMLESS.search(text):
                raise Failure("%s logged a store error: %s" % (name, text))
        store = read_store(data / "settings.db")
        check_encodings(store)
        return self.check_ledger(name, before, State(store), killed, log)

    def check_ledger(self, name, before, after, killed, log):
        p, prev = before, before
        seqs = set()
        for line in ledger_lines(log):
            if line["seq"]:
                if line["seq"] in seqs:
                    raise Failure("%s: operation %s (seq %d) took two commits" % (name, line["op"], line["seq"]))
                seqs.add(line["seq"])
            n = State(line["store"])
            check_step(p, n, line)
            op = self.figures["ops"]
            op[line["op"]] = op.get(line["op"], 0) + 1
            prev, p = p, n
            self.last_ops.append((line, prev, p))
        if after == p:
            pass
        elif killed and after == prev:
            self.last_ops.pop()  # the last operation had not committed
            self.figures["last_line_uncommitted"] += 1
        else:
            raise Failure("%s: the store (%s) is neither the last ledger state (%s) nor the one before (%s)"
                          % (name, after.brief(), p.brief(), prev.brief()))
        return after

    def run(self):
        if self.work.exists():
            shutil.rmtree(self.work)
        self.work.mkdir(parents=True)
        kills, life = 0, 0
        data, state = None, None
        launch_no = 0
        while kills < self.args.kills:
            if data is None or (self.args.life and life >= self.args.life):
                self.figures["lives"] += 1
                data = self.work / ("data%d" % self.figures["lives"])
                state, life = State({}), 0
            launch_no += 1
            name = "launch%04d" % launch_no
            self.variant = launch_no
            kill = None if self.frame_seconds is None else self.pick_kill()
            self.last_ops = []
            killed, log = self.launch(data, name, kill)
            state = self.verify(name, data, state, killed, log)
            if "killed at a store step, inside a transaction" in log:
                self.figures["inside_transaction"] += 1
            for line, p, n in self.last_ops:
                if n.coins > p.coins:
                    self.figures["coins_paid"] += n.coins - p.coins
                else:
                    self.figures["coins_spent"] += p.coins - n.coins
            self.figures["launches"] += 1
            if killed:
                kills += 1
                life += 1
                self.figures["kills"] += 1
                self.figures[kill[0] if kill else "frame"] += 1
            else:
                self.figures["clean"] += 1
            if not self.args.keep:
                for suffix in (".txt", ".log"):
                    (self.work / (name + suffix)).unlink(missing_ok=True)
            if self.args.verbose:
                print("%s %-8s %-32s %s" % (name, "killed" if killed else "ended", kill, state.brief()),
                      flush=True)
        # the last launch: the game starts on what the kills left, and ends cleanly
        if data is None:
            data, state = self.work / "data1", State({})
        killed, log = self.launch(data, "final", None)
        self.verify("final", data, state, killed, log)
        return self.figures


def self_test():
    """The checks fail on states that lost something (each case must raise)."""
    base = {MONEY: "1,1000|", ITEMS_KEY: "10000,1|11000,1|", SKINS: "0|0|", USER: '{"lvl":3}',
            PROGRESS: f32(0.2), POOL: "2|1|", CURRENT: 2}

    def state(**change):
        s = dict(base)
        s.update(change)
        return State(s)

    def line(op, amount=0, item=0, seq=1):
        return {"op": op, "amount": amount, "item": item, "seq": seq}

    p = state()
    bought = state(**{MONEY: "1,700|", ITEMS_KEY: "10000,1|11000,1|10001,1|", SKINS: "1|0|"})
    check_step(p, bought, line("buy", 300, 10001))  # the sound case passes
    bad = [
        ("coins taken, no skin", state(**{MONEY: "1,700|"}), line("buy", 300, 10001)),
        ("skin given, no coins taken",
         state(**{ITEMS_KEY: "10000,1|11000,1|10001,1|", SKINS: "1|0|"}), line("buy", 300, 10001)),
        ("a price that is not the table's", bought, line("buy", 250, 10001)),
        ("coins from nowhere", state(**{MONEY: "1,1100|"}), line("-")),
        ("a pay that paid less", state(**{MONEY: "1,1050|"}), line("pay", 60)),
        ("a level lost", state(**{USER: '{"lvl":2}'}), line("-")),
        ("a gift bar emptied", state(**{PROGRESS: 0.0}), line("-")),
        ("a win without its gift step", state(**{USER: '{"lvl":4}'}), line("win")),
        ("a gift that is not the one on offer", state(**{MONEY: "1,1300|"}), line("gift", 300, 20001)),
    ]
    for why, n, ln in bad:
        try:
            check_step(p, n, ln)
        except Failure:
            continue
        print("self-test: not caught: %s" % why)
        return 1
    for text in ["1,2", "1,2|3|", "a,1|", "1,1|1,2|"]:
        try:
            decode_dict(text, "k")
        except Failure:
            continue
        print("self-test: %r read as a dictionary" % text)
        return 1
    # One operation in two commits, and a store older than the ledger's last two lines.
    h = Harness(argparse.Namespace(seed=1, work="/nonexistent", game="", timeout=1, keep=False,
                                   kills=0, life=0, verbose=False, rounds=1))
    paid = state(**{MONEY: "1,1040|"})
    log = "\n".join("ledger " + json.dumps({"seq": 5, "op": "pay", "amount": 20, "item": 0,
                                              "store": s.raw}) for s in (state(**{MONEY: "1,1020|"}), paid))
    for why, text, store in [("a split operation", log, paid),
                             ("an old store", "ledger " + json.dumps(
                                 {"seq": 5, "op": "pay", "amount": 40, "item": 0, "store": paid.raw}),
                              state(**{MONEY: "1,900|"}))]:
        h.last_ops = []
        try:
            h.check_ledger("self-test", p, store, True, text)
        except Failure:
            continue
        print("self-test: not caught: %s" % why)
        return 1
    print("self-test: every loss caught")
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--game")
    ap.add_argument("--self-test", action="store_true", help="check the checks, then stop")
    ap.add_argument("--kills", type=int, default=1000)
    ap.add_argument("--work", default="/tmp/glomer-kill-test")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--rounds", type=int, default=4, help="rounds of play in a launch's session")
    ap.add_argument("--life", type=int, default=100, help="kills per data folder (0: one folder)")
    ap.add_argument("--timeout", type=int, default=300)
    ap.add_argument("--keep", action="store_true", help="keep every launch's script and log")
    ap.add_argument("--verbose", action="store_true")
    args = ap.parse_args()
    if args.self_test:
        return self_test()
    if not args.game:
        ap.error("--game is needed")
    h = Harness(args)
    start = time.monotonic()
    try:
        figures = h.run()
    except Failure as e:
        print("LOSS: %s" % e, file=sys.stderr)
        print(json.dumps(h.figures, indent=1), file=sys.stderr)
        return 1
    figures["seconds"] = round(time.monotonic() - start, 1)
    print(json.dumps(figures, indent=1))
    if not args.keep:
        shutil.rmtree(h.work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
