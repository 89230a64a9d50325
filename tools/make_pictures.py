#!/usr/bin/env python3
"""Draws the game's pictures from its own world: assets/ui/level0.png .. level9.png (the level
selection's cards: each level at the cutscene it is about, where it goes and what happens
there, see CARDS) and assets/ui/backdrop.png (the menus' and splash's backdrop: the house and
the street from across the road).

Run under an X server: xvfb-run -a -s "-screen 0 1280x720x24" python3 tools/make_pictures.py \\
    [--game build/release/familyday] [--levels 3 8] [--jobs 4]

The game runs on a copy of the scenes without the gameplay scene's on-screen UI: the canvases
are taken off their objects (the HUD, the panels, the cutscenes' captions), and the objects
themselves stay as they are, so the game and the autopilot see the screen they always see (the
autopilot walks while the on-foot controls are shown and drives while the car's are). Each
card is a level played by the autopilot in the window from a fresh data folder holding the
level to open, and written by the game at a moment of its cutscene (`--shot NAME+SECONDS`).
"""
import argparse
import concurrent.futures
import json
import math
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Each level's card: the cutscene that says what the level is about, and the seconds into it
# when its event shows (the characters at it, not walking up).
CARDS = {
    0: ("cutscene1", 4.0),   # brushing her teeth at the basin
    1: ("cutscene5", 3.5),   # breakfast at the dining table
    2: ("cutscene9", 3.0),   # feeding the dog in the park
    3: ("cutscene12", 8.0),  # coffee at the coffee shop
    4: ("cutscene14", 2.3),  # the children come out of school
    5: ("cutscene17", 2.4),  # yoga on the mat
    6: ("cutscene20", 5.6),  # the plumber at the kitchen sink
    7: ("cutscene22", 4.2),  # buying the pizza at the pizza shop
    8: ("cutscene40", 3.0),  # running on the treadmill at the gym
    9: ("cutscene32", 2.3),  # Bella in bed at night
}


def check_cards(levels):
    """Each card's cutscene is in its level file and still plays at the card's moment (a
    cutscene made shorter would leave the picture after it)."""
    for n in levels:
        cut, at = CARDS[n]
        with open(os.path.join(ROOT, "scenes", "levels", "level%d.json" % n), encoding="utf-8") as f:
            objs = {o.get("id"): o for o in json.load(f).get("objects", [])}
        o = objs.get(cut)
        if not o or o.get("prefab") != "cutscene":
            raise SystemExit("make_pictures: level %d has no cutscene '%s' (CARDS in tools/make_pictures.py)" % (n, cut))
        duration = float(o.get("params", {}).get("duration", 0))
        if at >= duration:
            raise SystemExit("make_pictures: %s lasts %g s, the card of level %d is taken %g s into it "
                             "(CARDS in tools/make_pictures.py)" % (cut, duration, n, at))


def strip_canvases(objs):
    """Takes every Canvas off `objs` and their children; the objects stay, shown or hidden."""
    for o in objs:
        if "components" in o:
            o["components"] = [c for c in o["components"] if c.get("type") != "Canvas"]
        strip_canvases(o.get("children", []))


def strip_file(path, key):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    strip_canvases(data[key] if key else [data])
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f)
    return data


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
    # The cutscenes' captions are a canvas of the cutscene prefab.
    prefabs = os.path.join(dst, "prefabs")
    for name in sorted(os.listdir(prefabs)):
        if name.endswith(".json"):
            strip_file(os.path.join(prefabs, name), None)
    path = os.path.join(dst, "GamePlay.json")
    scene = strip_file(path, "objects")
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


def shoot(game, scenes, data, size, when, out, level=None):
    # Game time, not wall time, so a slow machine takes the same moment.
    cmd = [game, "--scene", "GamePlay", "--scenes", scenes, "--data-dir", data, "--size", size,
           "--shot", "%s=%s" % (when, out), "--quiet"]
    if level is not None:
        cmd += ["--autoplay-level", str(level)]
    if os.path.exists(out):
        os.remove(out)  # a picture left from before is no proof that this run took one
    r = subprocess.run(cmd, capture_output=True, text=True, timeout=600)
    errors = [ln for ln in r.stderr.splitlines() if ln.startswith("[error]")]
    # A played level's run ends with its picture, before the autopilot is done: that exit is
    # the autopilot's "did not finish", and only that.
    cut_short = level is not None and r.returncode == 1 and "the autoplay did not finish" in r.stderr
    if (r.returncode != 0 and not cut_short) or not os.path.exists(out) or errors:
        sys.stderr.write(r.stderr)
        raise SystemExit("make_pictures: %s failed%s" % (" ".join(cmd), ": " + errors[0] if errors else ""))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", default=os.path.join(ROOT, "build/release/familyday"))
    ap.add_argument("--out", default=os.path.join(ROOT, "assets/ui"))
    ap.add_argument("--levels", type=int, nargs="*", default=list(CARDS), help="the cards to take (default: all)")
    ap.add_argument("--no-backdrop", action="store_true", help="leave backdrop.png as it is")
    ap.add_argument("--jobs", type=int, default=4, help="levels played at once (each in real time)")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for n in args.levels:
        if n not in CARDS:
            raise SystemExit("make_pictures: there is no level %d" % n)
    check_cards(args.levels)
    with tempfile.TemporaryDirectory() as tmp:
        plain = scenes_copy(os.path.join(tmp, "plain"), False)

        def card(n):
            cut, at = CARDS[n]
            out = os.path.join(args.out, "level%d.png" % n)
            when = "%s+%g" % (cut, at)
            if shutil.which("convert"):
                # Drawn at three times the card's size and made smaller: smooth edges, and thin
                # things (the yoga mat, a cup) keep their shape.
                big = os.path.join(tmp, "card%d.png" % n)
                shoot(args.game, plain, data_dir(tmp, n), "960x600", when, big, level=n)
                subprocess.run(["convert", big, "-resize", "320x200", "-define", "png:compression-level=9", "-strip",
                                out], check=True)
            else:
                shoot(args.game, plain, data_dir(tmp, n), "320x200", when, out, level=n)
            return "make_pictures: level%d.png (%s, %g s in)" % (n, cut, at)

        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            for line in pool.map(card, args.levels):
                print(line)
        if not args.no_backdrop:
            wide = scenes_copy(os.path.join(tmp, "wide"), True)
            shoot(args.game, wide, data_dir(tmp, 0, "backdrop"), "1280x720", "3", os.path.join(args.out, "backdrop.png"))
            print("make_pictures: backdrop.png")


if __name__ == "__main__":
    main()
