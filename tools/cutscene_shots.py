#!/usr/bin/env python3
"""Takes a picture of each cutscene as it plays, for docs/cutscenes.md and for looking at:
the level is opened from a fresh data folder, on a copy of the scenes where the cutscene is
shown from the start (it plays as the level opens) and the gameplay scene's on-screen controls
are left out (the cutscene's own caption stays).

Run under an X server: xvfb-run -a -s "-screen 0 1280x720x24" python3 tools/cutscene_shots.py \\
    [--game build/release/familyday] [--out docs/cutscenes] [--size 854x480] [cutscene1 ...]

Each picture is taken `--lead` seconds after the level opens plus the cutscene's own moment
(MOMENT below, else two thirds of its length): the moment its caption's event shows best.
"""
import argparse
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HUD = {"HUD", "PlayerCanvas", "RccCanvas", "FadeCanvas", "Panels"}
# Seconds into a cutscene when its event is on screen (the rest: two thirds of its length).
MOMENT = {"cutscene9": 3.0}
# Seconds after the level opens before the cutscene's moment counts: longer where the level
# opens on a cutscene of its own (the phone of the plumber's level rings first).
LEAD = {"cutscene18": 7.0, "cutscene19": 7.0, "cutscene20": 7.0}


def cutscenes():
    """(level, id, caption, duration) of every cutscene in the level files, in level order."""
    out = []
    for n in range(10):
        with open(os.path.join(ROOT, "scenes", "levels", "level%d.json" % n), encoding="utf-8") as f:
            level = json.load(f)
        for o in level["objects"]:
            if o.get("prefab") == "cutscene":
                p = o.get("params", {})
                out.append((n, o["id"], p.get("caption", ""), float(p.get("duration", 5))))
    return out


def strip_ui(objs):
    for o in objs:
        if o.get("id") in HUD:
            o["components"] = [c for c in o.get("components", []) if c.get("type") != "Canvas"]
            o["active"] = False
        strip_ui(o.get("children", []))


def hide_guides(objs):
    """The guide paths and task spots: the game hides them while a cutscene plays."""
    for o in objs:
        if o.get("prefab") in ("walk_path", "drive_path", "task_spot", "drive_spot"):
            o["active"] = False
        hide_guides(o.get("children", []))


def show(objs, id):
    for o in objs:
        if o.get("id") == id:
            o["active"] = True
            return True
        if show(o.get("children", []), id):
            return True
    return False


def scenes_with(tmp, cutscene):
    # The models are found beside the scenes.
    if not os.path.exists(os.path.join(tmp, "assets")):
        os.symlink(os.path.join(ROOT, "assets"), os.path.join(tmp, "assets"))
    dst = os.path.join(tmp, "scenes_" + cutscene)
    shutil.copytree(os.path.join(ROOT, "scenes"), dst)
    path = os.path.join(dst, "GamePlay.json")
    with open(path, encoding="utf-8") as f:
        scene = json.load(f)
    strip_ui(scene["objects"])
    hide_guides(scene["objects"])
    if not show(scene["objects"], cutscene):
        raise SystemExit("cutscene_shots: GamePlay.json has no %s" % cutscene)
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
    ap.add_argument("--out", default=os.path.join(ROOT, "docs/cutscenes"))
    ap.add_argument("--size", default="854x480")
    ap.add_argument("--lead", type=float, default=1.0)
    ap.add_argument("--at", type=float, help="seconds into every cutscene instead of its moment")
    ap.add_argument("only", nargs="*")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for level, id, caption, duration in cutscenes():
            if args.only and id not in args.only:
                continue
            moment = args.at if args.at is not None else MOMENT.get(id, duration * 2.0 / 3.0)
            out = os.path.join(args.out, id + ".png")
            cmd = [args.game, "--scene", "GamePlay", "--scenes", scenes_with(tmp, id),
                   "--data-dir", data_dir(tmp, id, level), "--size", args.size,
                   "--screenshot", out, "--at", "%.2f" % (LEAD.get(id, args.lead) + moment), "--quiet"]
            r = subprocess.run(cmd, capture_output=True, text=True, timeout=180)
            if r.returncode != 0 or not os.path.exists(out):
                sys.stderr.write(r.stderr)
                print("cutscene_shots: %s failed" % id)
                failed += 1
                continue
            print("cutscene_shots: %s (level %d, %.1f s) %s" % (out, level, moment, caption))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
