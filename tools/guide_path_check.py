#!/usr/bin/env python3
"""Checks the guide paths of the level files as a person follows them: a path that passes a
doorway goes through the door's middle (not along a door post), and no path turns back on
itself (a corner sharper than 120 degrees), except where a level marks a path as a route that
winds on purpose (the room-cleaning round of level 5 visits each piece of garbage).

The doors are read from scenes/GamePlay.json (the "door" prefab instances: where they stand and
which way their leaf faces), the paths from scenes/levels/*.json (GuidePath corners).

Usage: guide_path_check.py [--scenes DIR]; exit status 0 when every path passes.
"""
import argparse
import glob
import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WINDING = {"waytocleanroom"}  # rounds through a room, not ways from door to door
DOOR_HALF = 0.95               # half a door's width
OFF_CENTRE = 0.25              # metres a path may pass beside the middle of a doorway
SHARPEST = 120.0               # degrees


def walk(objs):
    for o in objs:
        yield o
        yield from walk(o.get("children", []))


def doors(scenes):
    out = []
    for o in walk(json.load(open(os.path.join(scenes, "GamePlay.json")))["objects"]):
        if o.get("prefab") == "door":
            leaf = o["params"]["leaf"]
            # The leaf is thin across the wall: a thin x means the wall runs along Z.
            out.append((o["id"], o["position"], "x" if leaf[0] < leaf[2] else "z"))
    return out


def problems_of(name, corners, door_list):
    found = []
    for i in range(1, len(corners) - 1):
        a, b, c = corners[i - 1], corners[i], corners[i + 1]
        u, v = (b[0] - a[0], b[2] - a[2]), (c[0] - b[0], c[2] - b[2])
        lu, lv = math.hypot(*u), math.hypot(*v)
        if lu < 1e-6 or lv < 1e-6:
            found.append("%s: corner %d repeats %s" % (name, i, b))
            continue
        turn = math.degrees(math.acos(max(-1.0, min(1.0, (u[0] * v[0] + u[1] * v[1]) / (lu * lv)))))
        if turn > SHARPEST and name not in WINDING:
            found.append("%s: turns back %.0f degrees at corner %d %s" % (name, turn, i, b))
    for a, b in zip(corners, corners[1:]):
        for did, p, wall in door_list:
            if abs(a[1] - p[1]) > 0.5 or abs(b[1] - p[1]) > 0.5:
                continue
            k, j = (0, 2) if wall == "x" else (2, 0)  # the wall's axis is crossed; j runs along it
            if (a[k] - p[k]) * (b[k] - p[k]) >= 0:
                continue
            t = (p[k] - a[k]) / (b[k] - a[k])
            at = a[j] + (b[j] - a[j]) * t
            if abs(at - p[j]) < DOOR_HALF + 0.5 and abs(at - p[j]) > OFF_CENTRE:
                found.append("%s: goes through %s %.2f m beside its middle" % (name, did, abs(at - p[j])))
    return found


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--scenes", default=os.path.join(ROOT, "scenes"))
    args = ap.parse_args()
    door_list = doors(args.scenes)
    problems, paths = [], 0
    for f in sorted(glob.glob(os.path.join(args.scenes, "levels", "*.json"))):
        for o in walk(json.load(open(f))["objects"]):
            for c in o.get("components", []):
                if c.get("type") == "GuidePath":
                    paths += 1
                    problems += ["%s: %s" % (os.path.basename(f), p) for p in problems_of(o["id"], c["corners"], door_list)]
    if not door_list or not paths:
        problems.append("no doors or no guide paths found under %s" % args.scenes)
    for p in problems:
        print("FAIL " + p)
    print("guide_path_check: %d paths, %d doors, %d problems" % (paths, len(door_list), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
