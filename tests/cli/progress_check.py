#!/usr/bin/env python3
"""Progress across runs of the real executable, one case a call:

    progress_check.py GAME full_disk       # the data folder on a full 64 KB tmpfs
    progress_check.py GAME replay          # the whole day, then level 0 again, one folder
    progress_check.py GAME two_instances   # a second game on a folder in use is refused

Exits 0 when the case holds, 1 with what went wrong, 77 when the machine cannot set it up
(no mount namespace for the tmpfs).
"""
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

SKIP = 77


def stored(folder):
    db = sqlite3.connect(os.path.join(folder, "settings.db"))
    try:
        return dict(db.execute("SELECT key, value FROM settings"))
    finally:
        db.close()


def autoplay(game, folder, *extra):
    cmd = [game, "--headless", "--autoplay", "--quiet", "--data-dir", folder] + list(extra)
    return subprocess.run(cmd, capture_output=True, text=True, timeout=600)


def full_disk(game, work):
    # A private mount namespace: the tmpfs goes away with it. 8 KB of it taken before the
    # game starts leaves room to create the store and little more, so writes fail later.
    script = ('mount -t tmpfs -o size=64k tmpfs "$1" || exit %d\n'
              'dd if=/dev/zero of="$1/fill" bs=1k count=8 2>/dev/null\n'
              'exec "$2" --headless --autoplay --data-dir "$1/data"\n' % SKIP)
    disk = os.path.join(work, "disk")
    os.makedirs(disk)
    try:
        run = subprocess.run(["unshare", "-m", "sh", "-c", script, "sh", disk, game], capture_output=True,
                             text=True, timeout=600)
    except FileNotFoundError:
        return SKIP, "no unshare here"
    if run.returncode == SKIP or "unshare:" in run.stderr[:200]:
        return SKIP, "cannot mount a tmpfs here: " + run.stderr[-300:]
    notices = [l for l in run.stdout.splitlines() if l.startswith("[notice]")]
    problems = []
    if run.returncode != 0:
        problems.append("exit %d" % run.returncode)
    if "autoplay done: 10 of 10 levels done" not in run.stdout:
        problems.append("the day did not end done: " + run.stdout[-400:])
    if len(notices) != 1 or "progress cannot be saved" not in notices[0]:
        problems.append("want one notice that progress cannot be saved, got %r" % notices)
    for level in range(10):
        if "[level %d]" % level not in run.stdout:
            problems.append("level %d was never played" % level)
    return (1 if problems else 0), "; ".join(problems)


def replay(game, work):
    folder = os.path.join(work, "data")
    day = autoplay(game, folder)
    if day.returncode != 0:
        return 1, "the whole day failed: " + day.stdout[-300:] + day.stderr[-300:]
    once = autoplay(game, folder, "--autoplay-level", "0")
    if once.returncode != 0:
        return 1, "level 0 alone failed: " + once.stdout[-300:] + once.stderr[-300:]
    values = stored(folder)
    if values.get("Unlock") != 10 or values.get("Levels") != 1:
        return 1, "after replaying level 0: %r (want Unlock 10, Levels 1)" % values
    return 0, ""


def two_instances(game, work):
    folder = os.path.join(work, "data")
    first = subprocess.Popen([game, "--headless", "--quiet", "--data-dir", folder], stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True)
    try:
        lock = os.path.join(folder, "settings.lock")
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            try:
                with open(lock) as f:
                    if f.read().strip() == str(first.pid):
                        break
            except OSError:
                pass
            if first.poll() is not None:
                return 1, "the first game ended early: " + first.stderr.read()[-300:]
            time.sleep(0.05)
        else:
            return 1, "the first game never took the data folder"
        second = subprocess.run([game, "--headless", "--frames", "1", "--data-dir", folder], capture_output=True,
                                text=True, timeout=60)
        want = "already running on the data folder " + folder
        if second.returncode == 0 or want not in second.stderr or str(first.pid) not in second.stderr:
            return 1, "the second game: exit %d, %r" % (second.returncode, second.stderr[-300:])
        # Another folder, and a memory store, start beside it.
        for extra in (["--data-dir", os.path.join(work, "other")], ["--memory-store"]):
            third = subprocess.run([game, "--headless", "--frames", "1", "--quiet"] + extra, capture_output=True,
                                   text=True, timeout=60)
            if third.returncode != 0:
                return 1, "%r beside it: exit %d %r" % (extra, third.returncode, third.stderr[-300:])
    finally:
        first.kill()
        first.wait()
    after = subprocess.run([game, "--headless", "--frames", "1", "--quiet", "--data-dir", folder],
                           capture_output=True, text=True, timeout=60)
    if after.returncode != 0:
        return 1, "once the first had ended: exit %d %r" % (after.returncode, after.stderr[-300:])
    return 0, ""


def main(argv):
    game, case = argv[1], argv[2]
    work = tempfile.mkdtemp(prefix="familyday-progress-")
    try:
        rc, why = {"full_disk": full_disk, "replay": replay, "two_instances": two_instances}[case](game, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%s: %s%s" % (case, {0: "ok", SKIP: "skipped"}.get(rc, "FAILED"), (": " + why) if why else ""))
    return rc


if __name__ == "__main__":
    sys.exit(main(sys.argv))
