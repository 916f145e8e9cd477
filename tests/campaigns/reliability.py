#!/usr/bin/env python3
"""Reliability campaigns against the built qla and quellora, printed as one table.

  store crash loop   writers of `qla store put` killed with SIGKILL at random moments; every
                     write that was acknowledged (exit status 0) must be in the store afterwards,
                     and the store must open after every round
  creation race      two `qla store put` started at once on a missing store; both writes kept
  damaged data       every file of the compiled data set missing, empty, halved, last byte cut,
                     random bytes and a huge first length, run through qla commands and the
                     program started offscreen (--screenshot); compared with the intact data

A run ends in one of: ok (as with intact data), a clean error (non-zero exit or a warning on
stderr), a crash (a signal), a hang (no end within the time limit) or a silent wrong result
(exit 0, output unlike the intact data's, and not a word on stderr).

  reliability.py --bin build/dev/stage/bin [--rounds 1000] [--races 500] [--quick]
"""

import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

TIME_LIMIT = 20.0
DAMAGES = ["missing", "empty", "halved", "last byte cut", "random", "huge first length"]


class Tally:
    def __init__(self, name):
        self.name = name
        self.runs = 0
        self.ok = 0
        self.crashes = 0
        self.hangs = 0
        self.clean = 0
        self.silent = 0
        self.lost = 0
        self.notes = []

    def note(self, text):
        if len(self.notes) < 8:
            self.notes.append(text)


def scratch_root():
    base = "/dev/shm" if os.path.isdir("/dev/shm") else None
    return tempfile.mkdtemp(prefix="qla-campaign-", dir=base)


def run(args, env=None, timeout=TIME_LIMIT):
    """(status, stdout, stderr); status None for a hang, negative for a signal."""
    try:
        done = subprocess.run(args, capture_output=True, timeout=timeout, env=env)
        return done.returncode, done.stdout, done.stderr
    except subprocess.TimeoutExpired as expired:
        return None, expired.stdout or b"", expired.stderr or b""


# --- the store ---------------------------------------------------------------------------------

def read_store(qla, path):
    """{key: value} of the store, or None when it does not open; raises on a crash or hang."""
    status, out, err = run([qla, "store", "dump", path])
    if status is None or status < 0:
        raise RuntimeError("dump %s" % ("hung" if status is None else "signal %d" % -status))
    if status != 0:
        return None
    values = {}
    for line in out.decode("latin-1").splitlines():
        key = line.split("\t")[0]
        status, value, _ = run([qla, "store", "get", path, key])
        if status != 0:
            raise RuntimeError("get %s failed after dump listed it" % key)
        values[key] = value
    return values


def crash_loop(qla, rounds, seed, folder):
    tally = Tally("store crash loop (%d rounds, SIGKILL)" % rounds)
    rng = random.Random(seed)
    path = os.path.join(folder, "USER.DAT")
    # Per key: the last acknowledged value, and values of later writes that were killed (any of
    # which the store may hold, since a killed write may have finished before the kill).
    acked = {}
    pending = {}
    # How long one write takes, so kills land before, during and after the work.
    start = time.monotonic()
    run([qla, "store", "put", path, "X0000000", "warm"])
    span = max(time.monotonic() - start, 0.005)
    for r in range(rounds):
        writers = []
        for slot in range(2):
            key = "%s%07d" % ("AB"[slot], rng.randrange(12))
            length = rng.choice([1, 5, 40, 300, 3000])
            value = ("%d:%d:" % (r, slot)).encode() + bytes(
                rng.randrange(32, 127) for _ in range(length))
            proc = subprocess.Popen([qla, "store", "put", path, key, value],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            writers.append((proc, key, value, rng.uniform(0, span * 1.2)))
        begun = time.monotonic()
        for proc, key, value, delay in sorted(writers, key=lambda w: w[3]):
            wait = begun + delay - time.monotonic()
            if wait > 0:
                time.sleep(wait)
            if proc.poll() is None and rng.random() < 0.8:
                proc.send_signal(signal.SIGKILL)
        for proc, key, value, delay in writers:
            tally.runs += 1
            try:
                status = proc.wait(timeout=TIME_LIMIT)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
                tally.hangs += 1
                continue
            err = proc.stderr.read().decode("latin-1")
            if status == 0:
                tally.ok += 1
                acked[key] = value
                pending[key] = []
            elif status == -signal.SIGKILL:
                pending.setdefault(key, []).append(value)
            elif status < 0:
                tally.crashes += 1
                tally.note("writer died of signal %d" % -status)
            else:
                tally.clean += 1
                if not err.strip():
                    tally.silent += 1
                    tally.note("writer failed without a word")
        try:
            values = read_store(qla, path)
        except RuntimeError as fault:
            tally.crashes += 1
            tally.note(str(fault))
            continue
        if values is None:
            tally.silent += 1
            tally.note("round %d: the store no longer opens" % r)
            continue
        for key, value in acked.items():
            allowed = [value] + pending.get(key, [])
            if values.get(key) not in allowed:
                tally.lost += 1
                tally.note("round %d: %s lost its acknowledged value" % (r, key))
        for key in values:
            if key.startswith(("A", "B")) and key not in acked and values[key] not in pending.get(
                    key, []):
                tally.silent += 1
                tally.note("round %d: %s holds a value never written" % (r, key))
    return tally


def creation_race(qla, races, folder):
    tally = Tally("store creation race (%d rounds, 2 writers)" % races)
    for r in range(races):
        path = os.path.join(folder, "RACE%d.DAT" % r)
        procs = [subprocess.Popen([qla, "store", "put", path, "N000010%d" % w, "writer %d" % w],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                 for w in range(2)]
        acked = {}
        for w, proc in enumerate(procs):
            tally.runs += 1
            try:
                status = proc.wait(timeout=TIME_LIMIT)
            except subprocess.TimeoutExpired:
                proc.kill()
                tally.hangs += 1
                continue
            if status == 0:
                tally.ok += 1
                acked["N000010%d" % w] = ("writer %d" % w).encode()
            elif status < 0:
                tally.crashes += 1
            else:
                tally.clean += 1
                tally.note("writer %d: %s" % (w, proc.stderr.read().decode("latin-1").strip()))
        try:
            values = read_store(qla, path)
        except RuntimeError as fault:
            tally.crashes += 1
            tally.note(str(fault))
            continue
        if values is None:
            tally.lost += len(acked)
            tally.note("round %d: the store does not open" % r)
            continue
        for key, value in acked.items():
            if values.get(key) != value:
                tally.lost += 1
                tally.note("round %d: %s lost" % (r, key))
        for name in os.listdir(folder):
            if ".new." in name:
                tally.note("round %d: left %s behind" % (r, name))
    return tally


# --- the data set ------------------------------------------------------------------------------

def damage(path, kind, rng):
    if kind == "missing":
        os.remove(path)
        return True
    with open(path, "rb") as f:
        data = bytearray(f.read())
    before = bytes(data)
    if kind == "empty":
        data = bytearray()
    elif kind == "halved":
        data = data[:len(data) // 2]
    elif kind == "last byte cut":
        data = data[:-1]
    elif kind == "random":
        data = bytearray(rng.randrange(256) for _ in range(len(data)))
    elif kind == "huge first length" and len(data) >= 2:
        data[0:2] = b"\xff\x7f"
    if bytes(data) == before:
        return False
    with open(path, "wb") as f:
        f.write(data)
    return True


def drug_numbers(qla, data):
    """Drug numbers of warfarin, aspirin and ibuprofen in the intact data."""
    _, out, _ = run([qla, "--data", data, "tree", "name"])
    found = {}
    for line in out.decode("latin-1").splitlines():
        parts = line.split("\t")
        if len(parts) < 5:
            continue
        for word in ("Warfarin", "Aspirin", "Ibuprofen"):
            if parts[4].startswith(word) and word not in found:
                found[word] = str(int(parts[3], 16) & 0xFFFF)
    numbers = [found[w] for w in ("Warfarin", "Aspirin", "Ibuprofen") if w in found]
    # Data without those names: the first drugs of the tree stand in.
    for line in out.decode("latin-1").splitlines():
        parts = line.split("\t")
        if len(numbers) >= 3:
            break
        if len(parts) >= 5 and int(parts[3], 16) >> 16 in (3, 4):
            number = str(int(parts[3], 16) & 0xFFFF)
            if number not in numbers:
                numbers.append(number)
    return numbers


def program_env(root, data, media):
    """Settings and folders of their own for one start of the program on data."""
    os.makedirs(root)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    for var, sub in (("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "share"),
                     ("XDG_CACHE_HOME", "cache"), ("XDG_RUNTIME_DIR", "runtime")):
        os.makedirs(os.path.join(root, sub), mode=0o700)
        env[var] = os.path.join(root, sub)
    user = os.path.join(root, "user") + "/"
    os.makedirs(user)
    settings = os.path.join(root, "config", "Veltrane")
    os.makedirs(settings)
    with open(os.path.join(settings, "Quellora 4.5.ini"), "w") as f:
        f.write("[PATHS]\nprogram_data=%s/\nuser_data=%s\nmulti_data=%s/\n" % (data, user, media))
    return env


def said_something(err, program):
    text = err.decode("latin-1")
    if program:
        # Qt's own notes on stderr (about the offscreen platform) are not the program speaking:
        # only its messages, put there in unattended runs, count.
        return "quellora: message:" in text or "quellora:" in text
    return bool(text.strip())


def classify(tally, status, out, err, intact, what, program=False):
    tally.runs += 1
    if status is None:
        tally.hangs += 1
        tally.note("%s: hang" % what)
    elif status < 0:
        tally.crashes += 1
        tally.note("%s: signal %d" % (what, -status))
    elif status != 0 or said_something(err, program):
        tally.clean += 1
    elif out == intact:
        tally.ok += 1
    else:
        tally.silent += 1
        tally.note("%s: different result, no word" % what)


def damaged_matrix(bindir, files_wanted, program_runs, seed, folder):
    qla = os.path.join(bindir, "qla")
    quellora = os.path.join(bindir, "quellora")
    share = os.path.join(os.path.dirname(bindir), "share", "quellora")
    intact = os.path.join(share, "data")
    media = os.path.join(share, "media")
    drugs = drug_numbers(qla, intact)
    commands = [["check", "--plain"] + drugs, ["tree", "name"], ["tree", "class"],
                ["drug-text", drugs[0]], ["search", "bleeding"], ["label", drugs[1]]]
    baseline = {}
    for args in commands:
        status, out, _ = run([qla, "--data", intact] + args)
        baseline[tuple(args)] = out
    qla_tally = Tally("damaged data, qla (%d commands)" % len(commands))
    app_tally = Tally("damaged data, program offscreen")

    def shot(data, root):
        env = program_env(root, data, media)
        png = os.path.join(root, "shot.png")
        status, _, err = run([quellora, "--screenshot", png], env=env)
        picture = open(png, "rb").read() if os.path.exists(png) else b""
        return status, picture, err

    app_intact = shot(intact, os.path.join(folder, "intact-program"))[1] if program_runs else b""
    names = sorted(n for n in os.listdir(intact) if os.path.isfile(os.path.join(intact, n)))
    if files_wanted:
        names = [n for n in names if n in files_wanted]
    rng = random.Random(seed)
    cases = []
    for name in names:
        for kind in DAMAGES:
            cases.append((name, kind, rng.randrange(1 << 30)))

    def one(case):
        name, kind, case_seed = case
        root = os.path.join(folder, "%s-%s" % (name, kind.replace(" ", "-")))
        data = os.path.join(root, "data")
        shutil.copytree(intact, data)
        if not damage(os.path.join(data, name), kind, random.Random(case_seed)):
            shutil.rmtree(root)
            return None
        results = []
        for args in commands:
            status, out, err = run([qla, "--data", data] + args)
            results.append(("qla", "%s %s %s" % (name, kind, args[0]), status, out, err,
                            baseline[tuple(args)]))
        if program_runs:
            status, picture, err = shot(data, os.path.join(root, "program"))
            results.append(("app", "%s %s program" % (name, kind), status, picture, err,
                            app_intact))
        shutil.rmtree(root)
        return results

    with ThreadPoolExecutor(max_workers=4) as pool:
        for results in pool.map(one, cases):
            for who, what, status, out, err, expected in results or []:
                classify(qla_tally if who == "qla" else app_tally, status, out, err, expected,
                         what, program=who == "app")
    return [qla_tally] + ([app_tally] if program_runs else [])


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", required=True, help="folder of qla and quellora")
    parser.add_argument("--rounds", type=int, default=1000)
    parser.add_argument("--races", type=int, default=500)
    parser.add_argument("--seed", type=int, default=21)
    parser.add_argument("--quick", action="store_true",
                        help="a few seconds: 20 rounds, 10 races, a handful of data files")
    options = parser.parse_args()
    qla = os.path.join(options.bin, "qla")
    # A build without the windows (the core preset) has no program to start.
    has_program = os.path.exists(os.path.join(options.bin, "quellora"))
    folder = scratch_root()
    try:
        files, program_runs = None, has_program
        if options.quick:
            options.rounds, options.races = 20, 10
            files = {"CDP.MED", "DRUGINTR.MED", "SECTION.MDX", "TCTREE.MED"}
        os.makedirs(os.path.join(folder, "loop"))
        os.makedirs(os.path.join(folder, "race"))
        os.makedirs(os.path.join(folder, "data"))
        tallies = [crash_loop(qla, options.rounds, options.seed, os.path.join(folder, "loop")),
                   creation_race(qla, options.races, os.path.join(folder, "race"))]
        tallies += damaged_matrix(options.bin, files, program_runs, options.seed,
                                  os.path.join(folder, "data"))
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    head = "%-44s %6s %6s %7s %5s %12s %12s %10s" % ("campaign", "runs", "ok", "crashes", "hangs",
                                                     "clean errors", "silent wrong",
                                                     "lost acked")
    print(head)
    print("-" * len(head))
    bad = 0
    for t in tallies:
        print("%-44s %6d %6d %7d %5d %12d %12d %10d" % (t.name, t.runs, t.ok, t.crashes, t.hangs,
                                                        t.clean, t.silent, t.lost))
        bad += t.crashes + t.hangs + t.silent + t.lost
    for t in tallies:
        for text in t.notes:
            print("  %s: %s" % (t.name, text))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
