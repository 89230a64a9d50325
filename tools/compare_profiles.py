#!/usr/bin/env python3
"""Plays the whole day once under each ad profile and checks that only the ad events differ.

usage: compare_profiles.py [FAMILYDAY] [--keep DIR]

Every run is `familyday --headless --autoplay --ads P --seed 7 --trace T --data-dir D`. Against
the `fill` run, each other profile must exit 0 and give the same instruction texts in the same
order, the same level completions in the same order, and the same stored keys and values at the
end (read from the settings file the run left behind, falling back to the trace's store events).
Keys under "ads." are the ad SDKs' own (the consent service keeps its answer there) and differ
between profiles as the ad events do: they are left out of the comparison.
Exit code 0 when all agree, 1 otherwise (with the first difference of each kind printed).
"""
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile

PROFILES = ["fill", "nofill", "flaky", "init-fail", "offline"]


def run(exe, profile, work):
    data = os.path.join(work, profile + "-data")
    trace = os.path.join(work, profile + ".trace")
    os.makedirs(data, exist_ok=True)
    cmd = [exe, "--headless", "--autoplay", "--quiet", "--ads", profile, "--seed", "7",
           "--trace", trace, "--data-dir", data]
    p = subprocess.run(cmd, capture_output=True, text=True, timeout=1800)
    events = []
    if os.path.exists(trace):
        with open(trace, encoding="utf-8") as f:
            for n, line in enumerate(f, 1):
                line = line.strip()
                if not line:
                    continue
                try:
                    events.append(json.loads(line))
                except json.JSONDecodeError as e:
                    events.append({"ev": "bad-line", "line": n, "error": str(e)})
    stored = {}
    db = os.path.join(data, "settings.db")
    if os.path.exists(db):
        con = sqlite3.connect("file:" + db + "?mode=ro", uri=True)
        stored = dict(con.execute("SELECT key, value FROM settings ORDER BY key"))
        con.close()
    else:
        for e in events:
            if e.get("ev") == "store":
                stored[e.get("key")] = e.get("value")
    stored = {k: v for k, v in stored.items() if not str(k).startswith("ads.")}
    return {
        "code": p.returncode,
        "stderr": p.stderr,
        "tail": (p.stdout.strip().splitlines() or p.stderr.strip().splitlines() or [""])[-1],
        "instructions": [e.get("text") for e in events if e.get("ev") == "instruction"],
        "completions": [e.get("level") for e in events if e.get("ev") == "complete"],
        "stored": stored,
        "ads": sum(1 for e in events if e.get("ev") == "ad"),
        "bad_lines": [e for e in events if e.get("ev") == "bad-line"],
    }


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return f"at #{i}: {x!r} vs {y!r}"
    return f"lengths {len(a)} vs {len(b)}" if len(a) != len(b) else None


def main(argv):
    exe = "build/release/familyday"
    keep = None
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--keep":
            keep = args.pop(0)
        else:
            exe = a
    work = keep or tempfile.mkdtemp(prefix="fd-profiles-")
    os.makedirs(work, exist_ok=True)
    ok = True
    try:
        runs = {}
        for prof in PROFILES:
            runs[prof] = r = run(exe, prof, work)
            print(f"{prof:10} exit {r['code']}, {len(r['instructions'])} instructions, "
                  f"{len(r['completions'])} completions, {len(r['stored'])} keys, {r['ads']} ad events: {r['tail']}")
            if r["code"] != 0:
                lines = r["stderr"].splitlines()
                # A sanitizer report is more use from its start; anything else from its end.
                at = next((i for i, l in enumerate(lines) if "ERROR: " in l or "runtime error:" in l), None)
                shown = lines[at:at + 40] if at is not None else lines[-40:]
                print(f"  {prof}: the day did not complete (exit {r['code']}); its stderr:")
                for line in shown:
                    print("    " + line[:300])
                ok = False
            if r["bad_lines"]:
                print(f"  {prof}: trace lines that are not JSON: {r['bad_lines'][:3]}")
                ok = False
        base = runs["fill"]
        if not base["completions"]:
            print("  fill: no level completed")
            ok = False
        for prof in PROFILES[1:]:
            r = runs[prof]
            for what in ("instructions", "completions"):
                d = first_difference(base[what], r[what])
                if d:
                    print(f"  {prof}: {what} differ from fill {d}")
                    ok = False
            if r["stored"] != base["stored"]:
                keys = sorted(set(base["stored"]) | set(r["stored"]))
                diff = [(k, base["stored"].get(k), r["stored"].get(k)) for k in keys
                        if base["stored"].get(k) != r["stored"].get(k)]
                print(f"  {prof}: stored keys differ from fill (key, fill, {prof}): {diff[:10]}")
                ok = False
    finally:
        if not keep:
            shutil.rmtree(work, ignore_errors=True)
    print("profiles agree" if ok else "profiles DIFFER")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
