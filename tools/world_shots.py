#!/usr/bin/env python3
"""Takes pictures of places in the world from cameras of our own choosing: the house's rooms,
the stairs, the street and the town's destinations, to look at the furniture and the buildings.

Run under an X server: xvfb-run -a -s "-screen 0 1280x720x24" python3 tools/world_shots.py \\
    [--game build/release/familyday] [--out /tmp/world] [--size 1280x720] [--level N] [name ...]

The gameplay scene is copied without its on-screen UI and with one more camera (above every
other camera) at each place's eye, looking at its target; a cut-away height may go with it,
as the on-foot camera has. `--show ID` shows an object that starts hidden (a cutscene, to see
its actors). Each picture is written to OUT/<name>.png.
"""
import argparse
import json
import math
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HUD = {"HUD", "PlayerCanvas", "RccCanvas", "FadeCanvas", "Panels"}

# name: (eye, target, cut-away height over the world's zero or None, level to open)
PLACES = {
    "kitchen": ((-8.5, 7.5, -4.5), (-11.5, 0.0, -8.0), 2.8, 0),
    "dining": ((-8.0, 7.0, -3.5), (-11.0, 0.0, 2.0), 2.8, 0),
    "bathroom": ((-8.0, 7.5, 5.0), (-11.5, 0.0, 10.5), 2.8, 0),
    "living": ((8.5, 7.5, -12.0), (10.0, 0.0, -4.0), 2.8, 0),
    "bedroom": ((8.0, 7.5, 4.5), (12.0, 0.0, 9.0), 2.8, 0),
    "parents_bed": ((10.0, 3.2, 7.0), (12.5, 0.5, 10.0), None, 0),
    "son_bed": ((-10.5, 6.2, 6.5), (-12.8, 4.0, 5.0), None, 0),
    "stairs": ((4.5, 9.0, -2.0), (0.0, 3.5, 5.0), 6.3, 0),
    "son_room": ((-8.0, 11.0, 6.0), (-12.0, 3.5, 10.5), 6.3, 0),
    "girl_room": ((-8.0, 11.0, -3.5), (-12.0, 3.5, -7.0), 6.3, 0),
    "cleanroom": ((8.0, 11.0, -11.0), (12.0, 3.5, -4.0), 6.3, 0),
    "storeroom": ((8.0, 11.0, 2.5), (12.5, 3.5, 8.0), 6.3, 0),
    "street": ((6.0, 9.0, -36.0), (6.0, 0.0, -14.0), None, 0),
    "garage": ((19.0, 4.0, -24.0), (19.0, 1.5, -10.0), None, 0),
    "neighbours": ((30.0, 14.0, -34.0), (55.0, 2.0, -8.0), None, 0),
    "school": ((-52.0, 12.0, 34.0), (-70.0, 1.0, 50.0), None, 0),
    "park": ((58.0, 12.0, 48.0), (80.0, 0.0, 62.0), None, 0),
    "pizza": ((62.0, 9.0, -2.0), (76.0, 0.5, 6.0), 2.8, 0),
    "coffee": ((-25.0, 9.0, 122.0), (-25.0, 1.0, 140.0), None, 0),
    "plumber": ((25.0, 9.0, 120.0), (25.0, 1.0, 140.0), None, 0),
    "gym": ((-62.0, 9.0, 10.0), (-76.0, 0.5, 10.0), 2.8, 0),
    "junction": ((45.0, 22.0, -45.0), (60.0, 0.0, -22.0), None, 0),
}


def look(eye, at):
    dx, dy, dz = (at[i] - eye[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 2), round(yaw, 2), 0]


def strip_ui(objs):
    for o in objs:
        if o.get("id") in HUD:
            o["components"] = [c for c in o.get("components", []) if c.get("type") != "Canvas"]
            o["active"] = False
        strip_ui(o.get("children", []))


def show(objs, id):
    for o in objs:
        if o.get("id") == id:
            o["active"] = True
            return True
        if show(o.get("children", []), id):
            return True
    return False


def scenes_for(tmp, name, eye, at, cut, shown):
    if not os.path.exists(os.path.join(tmp, "assets")):
        os.symlink(os.path.join(ROOT, "assets"), os.path.join(tmp, "assets"))
    dst = os.path.join(tmp, "scenes_" + name)
    shutil.copytree(os.path.join(ROOT, "scenes"), dst)
    path = os.path.join(dst, "GamePlay.json")
    with open(path, encoding="utf-8") as f:
        scene = json.load(f)
    strip_ui(scene["objects"])
    for id in shown:
        if not show(scene["objects"], id):
            raise SystemExit("world_shots: GamePlay.json has no %s" % id)
    cam = {"type": "Camera", "fov": 55, "depth": 90}
    if cut is not None:
        cam.update(cutaway=True, cutaway_height=cut)
    scene["objects"].append({"id": "world_shot", "position": list(eye), "rotation": look(eye, at), "components": [cam]})
    with open(path, "w", encoding="utf-8") as f:
        json.dump(scene, f)
    return dst


def data_dir(tmp, name, level):
    d = os.path.join(tmp, "data_" + name)
    os.makedirs(d)
    db = sqlite3.connect(os.path.join(d, "settings.db"))
    db.execute("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)")
    db.executemany("INSERT OR REPLACE INTO settings VALUES (?, ?)", [("Levels", level), ("Unlock", 9), ("Check", 1)])
    db.commit()
    db.close()
    return d


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", default=os.path.join(ROOT, "build/release/familyday"))
    ap.add_argument("--out", default=os.path.join(tempfile.gettempdir(), "world_shots"))
    ap.add_argument("--size", default="1280x720")
    ap.add_argument("--at", type=float, default=2.0, help="seconds after the level opens")
    ap.add_argument("--level", type=int, help="the level to open instead of each place's own")
    ap.add_argument("--show", action="append", default=[], help="an object to show (a cutscene)")
    ap.add_argument("only", nargs="*")
    args = ap.parse_args()
    unknown = [n for n in args.only if n not in PLACES]
    if unknown:
        raise SystemExit("world_shots: no place named %s (there are: %s)" % (", ".join(unknown), ", ".join(PLACES)))
    os.makedirs(args.out, exist_ok=True)
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, (eye, at, cut, level) in PLACES.items():
            if args.only and name not in args.only:
                continue
            out = os.path.join(args.out, name + ".png")
            level = args.level if args.level is not None else level
            cmd = [args.game, "--scene", "GamePlay", "--scenes", scenes_for(tmp, name, eye, at, cut, args.show),
                   "--data-dir", data_dir(tmp, name, level), "--size", args.size,
                   "--screenshot", out, "--at", "%.2f" % args.at, "--quiet"]
            r = subprocess.run(cmd, capture_output=True, text=True, timeout=180)
            if r.returncode != 0 or not os.path.exists(out):
                sys.stderr.write(r.stderr)
                print("world_shots: %s failed" % name)
                failed += 1
                continue
            print("world_shots: %s" % out)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
