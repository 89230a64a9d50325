#!/usr/bin/env python3
"""Plays a walking level of the day by keyboard (run under Xvfb by
tools/keyboard_playthrough.sh): key holds worked out from the level's guide paths in
scenes/GamePlay.json, sent with xdotool, the cutscenes waited out, and at the end a check
that the level-complete panel is on screen.

Usage: keyboard_walk.py ROOT GAME LEVEL OUT WORK   (exit 0 when the complete panel showed)
"""
import math
import os
import subprocess
import sys
import time

from playthrough_common import Scene, Screenshots, count_colour, start_game, stop_game, write_settings

root, game, level, out, work = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]


def log(*a):
    print("keyboard_playthrough:", *a, flush=True)


# ---- the scene: the level's paths, spots and cutscenes, in chain order -------------------
scene = Scene(root, "keyboard_playthrough")
by_id = scene.by_id
colour_of = scene.colour_of


speed = 2.5
for c in by_id["player1"].get("components", []):
    if c.get("type") == "CharacterController":
        speed = float(c.get("speed", speed))
spawn = by_id["level%d_spawn" % level]["position"]
group = by_id["Level%d" % level]["children"]
steps = []  # (way points [(x, z)], spot (x, z), cutscene seconds)
for i, o in enumerate(group):
    oid = o.get("id", "")
    if oid.startswith("way") and scene.is_guide_path(o):
        pts = scene.guide_points(o)
        spot = next((g for g in group[i + 1:] if g.get("prefab") == "task_spot"), None)
        cut = next((g for g in group[i + 1:] if g.get("prefab") == "cutscene"), None)
        if spot is None:
            raise SystemExit("keyboard_playthrough: path %s has no spot after it" % oid)
        secs = float(cut["params"].get("duration", 5.0)) if cut else 0.0
        steps.append((oid, pts, (spot["position"][0], spot["position"][2]), secs))
if not steps:
    raise SystemExit("keyboard_playthrough: level %d has no guide paths on foot" % level)

# The spot's trigger is 2 m square and the mother's capsule 0.3 m wide: she enters it 1.3 m
# from its centre. Walk to 0.9 m, well inside.
INSIDE = 0.9


def route_until_spot(start, pts, spot):
    route = [start] + pts[1:]
    out = [route[0]]
    for a, b in zip(route, route[1:]):
        n = max(1, int(math.hypot(b[0] - a[0], b[1] - a[1]) / 0.05))
        for k in range(1, n + 1):
            p = (a[0] + (b[0] - a[0]) * k / n, a[1] + (b[1] - a[1]) * k / n)
            if max(abs(p[0] - spot[0]), abs(p[1] - spot[1])) <= INSIDE:
                out.append(p)
                return out
        out.append(b)
    return out


def holds_for(route):
    """[(keys, seconds)]: each segment in half-metre steps, each step a diagonal part (two keys,
    the stick then normalised) and a straight part."""
    holds = []
    for a, b in zip(route, route[1:]):
        dx, dz = b[0] - a[0], b[1] - a[1]
        n = max(1, math.ceil(math.hypot(dx, dz) / 0.5))
        sx, sz = dx / n, dz / n
        kx = "d" if sx > 0 else "a"
        kz = "w" if sz > 0 else "s"
        for _ in range(n):
            m, big = min(abs(sx), abs(sz)), max(abs(sx), abs(sz))
            if m > 1e-3:
                holds.append(({kx, kz}, m * math.sqrt(2.0) / speed))
            if big - m > 1e-3:
                holds.append(({kx} if abs(sx) > abs(sz) else {kz}, (big - m) / speed))
    merged = []
    for keys, t in holds:
        if merged and merged[-1][0] == keys:
            merged[-1] = (keys, merged[-1][1] + t)
        else:
            merged.append((keys, t))
    return merged


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def play(holds):
    """One xdotool run for a whole walk; --delay 0, or each key event adds xdotool's 12 ms
    and every hold comes out too long."""
    args, down = [], set()
    for keys, t in holds:
        for k in sorted(down - keys):
            args += ["keyup", "--delay", "0", k]
        for k in sorted(keys - down):
            args += ["keydown", "--delay", "0", k]
        down = set(keys)
        args += ["sleep", "%.3f" % t]
    for k in sorted(down):
        args += ["keyup", "--delay", "0", k]
    if args:
        xdotool(*args)


screenshot = Screenshots(work, out, level).take


# ---- the run -----------------------------------------------------------------------------
data = os.path.join(work, "data")
write_settings(data, level)
proc = start_game(game, data, os.path.join(out, "game.log"), "keyboard_playthrough")
ok = False
try:
    time.sleep(3.0)  # the level's fade-in
    screenshot("start")
    pos = (spawn[0], spawn[2])
    for oid, pts, spot, secs in steps:
        route = route_until_spot(pos, pts, spot)
        holds = holds_for(route)
        log("%s: %d key holds, %.1f s of walking to (%.1f, %.1f)" % (oid, len(holds), sum(t for _, t in holds),
                                                                     spot[0], spot[1]))
        play(holds)
        pos = route[-1]
        time.sleep(0.8)
        screenshot(oid)
        time.sleep(secs + 2.5)  # the task's cutscene, then its fade
    complete = colour_of("NextButton", "Image")
    for _ in range(10):
        shot = screenshot("end")
        n = count_colour(shot, complete)
        if n >= 3000:
            log("level %d complete: the panel's Next button shows (%d pixels), %s" % (level, n, shot))
            ok = True
            break
        time.sleep(2.0)
    if not ok:
        log("level %d: no complete panel on screen (last screenshot %s)" % (level, shot))
finally:
    stop_game(proc)
sys.exit(0 if ok else 1)
