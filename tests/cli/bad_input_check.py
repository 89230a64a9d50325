#!/usr/bin/env python3
"""Bad input and hard limits on the real executable, one case a call:

    bad_input_check.py GAME SCENES CASE

Each case must end with a clear message on stderr naming the file or flag, a non-zero exit
(2 for the command line) and no hang (every run has a time-out). Exits 0 when the case
holds, 1 with what went wrong.
"""
import json
import os
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

GAME = SCENES = WORK = None


def run(args, timeout=60, env=None, stdout=subprocess.PIPE, preexec=None):
    e = dict(os.environ)
    e.update(env or {})
    return subprocess.run([GAME] + args, stdout=stdout, stderr=subprocess.PIPE, text=True, timeout=timeout, env=e,
                          preexec_fn=preexec)


def scenes_copy():
    d = os.path.join(WORK, "scenes")
    shutil.copytree(SCENES, d, symlinks=True)
    return d


def expect(p, rc, *pieces):
    """rc: a number, or "nonzero"."""
    ok_rc = p.returncode != 0 if rc == "nonzero" else p.returncode == rc
    missing = [x for x in pieces if x not in p.stderr]
    if not ok_rc or missing:
        return "exit %d (want %s), missing %r in stderr: %s" % (p.returncode, rc, missing, p.stderr[-600:])
    return ""


def headless(scenes, *extra):
    return ["--headless", "--memory-store", "--quiet", "--frames", "600", "--scenes", scenes] + list(extra)


# ---- the first scene ------------------------------------------------------------------

def broken_first_scene():
    d = scenes_copy()
    with open(os.path.join(d, "Splash.json"), "w") as f:
        f.write('{"objects": [')
    # --quiet hides info lines only: the error still shows.
    return expect(run(headless(d)), "nonzero", "Splash.json", "malformed JSON", "first scene 'Splash'")


def missing_scene_in_build():
    d = scenes_copy()
    with open(os.path.join(d, "build.json"), "w") as f:
        json.dump({"scenes": ["Splash", "Main Menu", "Nowhere", "GamePlay"]}, f)
    return expect(run(headless(d)), "nonzero", "Nowhere", "Nowhere.json")


def fifo_scene():
    d = scenes_copy()
    os.remove(os.path.join(d, "Splash.json"))
    os.mkfifo(os.path.join(d, "Splash.json"))
    return expect(run(headless(d), timeout=30), "nonzero", "Splash.json", "not a regular file")


def dev_zero_scene():
    d = scenes_copy()
    os.remove(os.path.join(d, "Splash.json"))
    os.symlink("/dev/zero", os.path.join(d, "Splash.json"))
    return expect(run(headless(d), timeout=30), "nonzero", "Splash.json", "not a regular file")


def out_of_range_value():
    """The validator refuses a walker who cannot walk, naming the file and the JSON path."""
    d = scenes_copy()
    path = os.path.join(d, "GamePlay.json")
    with open(path) as f:
        text = f.read()
    doc = json.loads(text)
    found = []

    def visit(v, at):
        if isinstance(v, dict):
            if v.get("type") == "CharacterController" and not found:
                v["speed"] = 0
                found.append(at + "/speed")
            for k, x in v.items():
                visit(x, at + "/" + k)
        elif isinstance(v, list):
            for i, x in enumerate(v):
                visit(x, at + "/" + str(i))
    visit(doc, "")
    if not found:
        return "no CharacterController in GamePlay.json"
    with open(path, "w") as f:
        json.dump(doc, f)
    return expect(run(["--validate", "--scenes", d]), 1, "GamePlay", found[0], "out of range")


def few_file_descriptors():
    """Out of descriptors, the message is the real cause, not a missing prefab."""
    def low():
        resource.setrlimit(resource.RLIMIT_NOFILE, (4, resource.getrlimit(resource.RLIMIT_NOFILE)[1]))
    # One descriptor free, and the trace takes it: the scene files cannot be opened.
    p = run(["--headless", "--memory-store", "--quiet", "--frames", "60", "--scenes", SCENES, "--trace",
             os.path.join(WORK, "t.jsonl")], preexec=low)
    if "no prefab" in p.stderr:
        return "reported as a missing prefab: " + p.stderr[-400:]
    return expect(p, "nonzero", "Too many open files")


# ---- the trace and standard output -------------------------------------------------------

def trace_at_the_store():
    data = os.path.join(WORK, "familyday")  # the default folder under XDG_DATA_HOME=WORK
    p = run(["--headless", "--frames", "3", "--quiet", "--data-dir", data, "--scenes", SCENES])
    if p.returncode != 0:
        return "the first run failed: " + p.stderr[-300:]
    db = os.path.join(data, "settings.db")
    before = open(db, "rb").read()
    os.symlink(db, os.path.join(WORK, "link.jsonl"))
    for target in (db, db + "-journal", db + "-wal", os.path.join(data, ".", "settings.db"),
                   os.path.join(WORK, "link.jsonl")):
        p = run(["--headless", "--frames", "3", "--data-dir", data, "--scenes", SCENES, "--trace", target])
        why = expect(p, 2, "--trace", "settings store")
        if why:
            return target + ": " + why
    # With the store in memory too: the player's saved progress is still in that file.
    p = run(["--headless", "--frames", "3", "--memory-store", "--scenes", SCENES, "--trace", db],
            env={"XDG_DATA_HOME": WORK})
    why = expect(p, 2, "--trace", "settings store")
    if why:
        return "--memory-store: " + why
    if open(db, "rb").read() != before:
        return "the settings file changed"
    return ""


def trace_write_error():
    p = run(["--headless", "--frames", "120", "--memory-store", "--quiet", "--scenes", SCENES, "--trace", "/dev/full"])
    return expect(p, 1, "/dev/full", "No space left on device")


def lost_summary():
    with open("/dev/full", "w") as full:
        p = run(["--headless", "--autoplay-level", "0", "--memory-store", "--quiet", "--scenes", SCENES], stdout=full,
                timeout=120)
    return expect(p, 1, "standard output")


def bad_command_line():
    cases = [
        (["--size", "2147483647x2147483647"], "--size"),
        (["--size", "100000x720"], "--size"),
        (["--screenshot", "x.png", "--at", "nan"], "--at"),
        (["--trace", "t.jsonl", "--trace-poses", "inf"], "--trace-poses"),
        (["--validate", "--autoplay"], "--validate"),
        (["--memory-store", "--data-dir", WORK], "--memory-store"),
        (["--headless", "--screenshot", "x.png"], "--screenshot"),
        (["--trace-poses", "1"], "--trace"),
        (["--trace", "--headless"], "--trace needs a value"),
    ]
    for args, says in cases:
        p = run(args + ["--scenes", SCENES], timeout=30)
        why = expect(p, 2, says)
        if why:
            return " ".join(args) + ": " + why
    if os.path.exists(os.path.join(os.getcwd(), "--headless")):
        return "a trace file named --headless was written"
    return ""


# ---- signals -------------------------------------------------------------------------------

def stopped_by(sig, want_rc):
    tmp = os.path.join(WORK, "tmp")
    os.mkdir(tmp)
    trace = os.path.join(WORK, "trace.jsonl")
    env = dict(os.environ, TMPDIR=tmp)
    # The autopilot keeps its data folder under TMPDIR; the whole day runs long enough to be
    # stopped in the middle once the first scene is traced.
    proc = subprocess.Popen([GAME, "--headless", "--autoplay", "--quiet", "--scenes", SCENES, "--trace", trace,
                             "--frames", "100000000"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                            env=env)
    deadline = time.time() + 60
    while time.time() < deadline:
        if os.path.exists(trace) and os.path.getsize(trace) > 0 and os.listdir(tmp):
            break
        time.sleep(0.002)
    proc.send_signal(sig)
    try:
        _, err = proc.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        proc.kill()
        return "no exit after the signal"
    if proc.returncode != want_rc:
        return "exit %d, want %d: %s" % (proc.returncode, want_rc, err[-400:])
    with open(trace, "rb") as f:
        data = f.read()
    if not data.endswith(b"\n"):
        return "the trace ends mid-line: %r" % data[-200:]
    last = json.loads(data.splitlines()[-1])
    if last.get("ev") != "quit" or last.get("signal") != signal.Signals(sig).name:
        return "the trace's last line is not the quit record: %r" % last
    if os.listdir(tmp):
        return "temporary folders left: %r" % os.listdir(tmp)
    if "stopped by " + signal.Signals(sig).name not in err:
        return "no word of the signal on stderr: " + err[-300:]
    return ""


def sigint():
    return stopped_by(signal.SIGINT, 130)


def sigterm():
    return stopped_by(signal.SIGTERM, 143)


def early_error_leaves_no_folder():
    tmp = os.path.join(WORK, "tmp")
    os.mkdir(tmp)
    d = scenes_copy()
    with open(os.path.join(d, "Splash.json"), "w") as f:
        f.write("[")
    p = run(["--headless", "--autoplay", "--quiet", "--scenes", d], env={"TMPDIR": tmp})
    if p.returncode == 0:
        return "exit 0 on a broken first scene"
    if os.listdir(tmp):
        return "temporary folders left: %r" % os.listdir(tmp)
    return ""


def main(argv):
    global GAME, SCENES, WORK
    GAME, SCENES, case = os.path.abspath(argv[1]), os.path.abspath(argv[2]), argv[3]
    WORK = tempfile.mkdtemp(prefix="fd-bad-input-")
    cwd = os.getcwd()
    try:
        os.chdir(WORK)
        why = globals()[case]()
    finally:
        os.chdir(cwd)
        shutil.rmtree(WORK, ignore_errors=True)
    if why:
        print("%s: %s" % (case, why), file=sys.stderr)
        return 1
    print("%s: holds" % case)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
