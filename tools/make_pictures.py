#!/usr/bin/env python3
"""Draws the game's pictures from its own world: assets/ui/level0.png .. level9.png (the level
selection's thumbnails: each level shortly after it opens) and assets/ui/backdrop.png (the
menus' and splash's backdrop: the house and the street from across the road).

Run under an X server: xvfb-run -a -s "-screen 0 1280x720x24" python3 tools/make_pictures.py \\
    --game build/release/familyday

The game runs on a copy of the scenes without the gameplay scene's on-screen UI (its canvases
are left out), with a fresh data folder holding the level to open.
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


def strip_ui(objs):
    for o in objs:
        if o.get("id") in HUD:
            o["components"] = [c for c in o.get("components", []) if c.get("type") != "Canvas"]
            o["active"] = False
        strip_ui(o.get("children", []))


def look(eye, at):
    dx, dy, dz = (at[i] - eye[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 2), round(yaw, 2), 0]


def scenes_copy(tmp, backdrop):
    dst = os.path.join(tmp, "scenes")
    shutil.copytree(os.path.join(ROOT, "scenes"), dst)
    # The game finds its models in the assets folder beside the scenes folder: without it
    # every model is missing and the pictures show stand-in boxes.
    os.symlink(os.path.join(ROOT, "assets"), os.path.join(tmp, "assets"))
    path = os.path.join(dst, "GamePlay.json")
    with open(path, encoding="utf-8") as f:
        scene = json.load(f)
    strip_ui(scene["objects"])
    if backdrop:
        eye, at = [-21.0, 8.0, -33.0], [6.0, 2.0, -4.0]
        scene["objects"].append({"id": "BackdropCamera", "position": eye, "rotation": look(eye, at),
                                 "components": [{"type": "Camera", "fov": 55, "depth": 100, "far_clip": 400.0}]})
    with open(path, "w", encoding="utf-8") as f:
        json.dump(scene, f)
    return dst


def data_dir(tmp, level, name=None):
    d = os.path.join(tmp, name or "data%d" % level)
    os.makedirs(d)
    db = sqlite3.connect(os.path.join(d, "settings.db"))
    db.execute("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)")
    db.executemany("INSERT OR REPLACE INTO settings VALUES (?, ?)", [("Levels", level), ("Unlock", 9), ("Check", 1)])
    db.commit()
    db.close()
    return d


def shoot(game, scenes, data, size, at, out):
    # Game time, not wall time, so a slow machine takes the same moment.
    cmd = [game, "--scene", "GamePlay", "--scenes", scenes, "--data-dir", data, "--size", size,
           "--shot", "%g=%s" % (at, out), "--quiet"]
    r = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
    errors = [ln for ln in r.stderr.splitlines() if ln.startswith("[error]")]
    if r.returncode != 0 or not os.path.exists(out) or errors:
        sys.stderr.write(r.stderr)
        raise SystemExit("make_pictures: %s failed%s" % (" ".join(cmd), ": " + errors[0] if errors else ""))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", default=os.path.join(ROOT, "build/release/familyday"))
    ap.add_argument("--out", default=os.path.join(ROOT, "assets/ui"))
    ap.add_argument("--at", type=float, default=7.0)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        plain = scenes_copy(os.path.join(tmp, "plain"), False)
        for n in range(10):
            shoot(args.game, plain, data_dir(tmp, n), "320x200", args.at, os.path.join(args.out, "level%d.png" % n))
            print("make_pictures: level%d.png" % n)
        wide = scenes_copy(os.path.join(tmp, "wide"), True)
        shoot(args.game, wide, data_dir(tmp, 0, "backdrop"), "1280x720", 3.0, os.path.join(args.out, "backdrop.png"))
        print("make_pictures: backdrop.png")


if __name__ == "__main__":
    main()
