#!/usr/bin/env python3
"""Plays a driving level of the day by keyboard, closed-loop, as a person watching the screen
would: the real windowed game (run under Xvfb by tools/keyboard_playthrough.sh), keys held and
released with xdotool, and the game's pose trace (--trace FILE --trace-poses 0.2) read as it is
written to see where the car and the mother are.

The route is the guide path on show (the last "shown" way... object of the trace), its points
being its arrows as the game lays them out from the corners in scenes/GamePlay.json, followed
by the spot it leads to. In the
car: Up is throttle, Down reverse, Left/Right steer, Space brakes; the driver aims at a point a
few metres ahead on the path, slows for corners and stops inside the spot. On foot the same
arrow keys walk in world axes (Up = +Z, Right = +X) toward the next point.

Yaw in the trace: 0 faces +Z, 90 faces +X; Right turns the yaw up.

Usage: keyboard_drive.py ROOT GAME LEVEL OUT WORK   (exit 0 when the complete panel showed)
"""
import json
import math
import os
import subprocess
import sys
import time

from playthrough_common import Scene, Screenshots, count_colour, start_game, stop_game, write_settings

root, game, level, out, work = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]

TIME_LIMIT = 300.0  # seconds of real time for the whole level


def log(*a):
    print("keyboard_drive:", *a, flush=True)


# ---- the scene ----------------------------------------------------------------------------
scene = Scene(root, "keyboard_drive")
by_id = scene.by_id
colour_of = scene.colour_of


group = by_id["Level%d" % level]["children"]
paths = {}  # way id -> (points [(x, z)], spot (x, z), "car" | "player1")
for i, o in enumerate(group):
    oid = o.get("id", "")
    if not (oid.startswith("way") and scene.is_guide_path(o)):
        continue
    pts = scene.guide_points(o)
    spot = next((g for g in group[i + 1:] if g.get("prefab") in ("task_spot", "drive_spot")), None)
    if spot is None:
        continue
    who = "car" if spot["prefab"] == "drive_spot" else "player1"
    paths[oid] = (pts, (spot["position"][0], spot["position"][2]), who)
if not paths:
    raise SystemExit("keyboard_drive: level %d has no guide paths" % level)
first_path = next(o["id"] for o in group if o.get("id") in paths)


# ---- keys ---------------------------------------------------------------------------------
class Keys:
    def __init__(self):
        self.down = set()

    def hold(self, keys):
        keys = set(keys)
        args = []
        for k in sorted(self.down - keys):
            args += ["keyup", "--delay", "0", k]
        for k in sorted(keys - self.down):
            args += ["keydown", "--delay", "0", k]
        if args:
            subprocess.run(["xdotool", *args], check=True)
        self.down = keys

    def release(self):
        self.hold(())


# ---- screenshots (xwd of the root window, written as PNG) ----------------------------------
screenshot = Screenshots(work, out, level).take


# ---- the trace, read as the game writes it ------------------------------------------------
class Trace:
    def __init__(self, path):
        self.path, self.f, self.buf = path, None, ""

    def lines(self):
        if self.f is None:
            if not os.path.exists(self.path):
                return []
            self.f = open(self.path, "r")
        self.buf += self.f.read()
        *done, self.buf = self.buf.split("\n")
        out = []
        for line in done:
            try:
                out.append(json.loads(line))
            except ValueError:
                pass
        return out
def wrap(deg):
    return (deg + 180.0) % 360.0 - 180.0


def route_of(way):
    pts, spot, who = paths[way]
    return pts + [spot], spot, who


def project(route, seg, p):
    """The nearest point of the route to p, searched from segment seg a few segments on:
    (segment, t along it, distance)."""
    best = None
    for i in range(seg, min(seg + 4, len(route) - 1)):
        a, b = route[i], route[i + 1]
        dx, dz = b[0] - a[0], b[1] - a[1]
        ll = dx * dx + dz * dz
        t = 0.0 if ll < 1e-9 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dz) / ll))
        q = (a[0] + dx * t, a[1] + dz * t)
        d = math.hypot(p[0] - q[0], p[1] - q[1])
        if best is None or d < best[2] - 1e-6:
            best = (i, t, d)
    return best


def along(route, seg, t, dist):
    """The point dist metres on along the route from (seg, t); the route's end at most."""
    a, b = route[seg], route[seg + 1]
    left = math.hypot(b[0] - a[0], b[1] - a[1]) * (1.0 - t)
    p = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
    while dist > left and seg + 1 < len(route) - 1:
        dist -= left
        seg += 1
        p = route[seg]
        a, b = route[seg], route[seg + 1]
        left = math.hypot(b[0] - a[0], b[1] - a[1])
    a, b = route[seg], route[seg + 1]
    n = math.hypot(b[0] - a[0], b[1] - a[1])
    if n < 1e-9:
        return p
    k = min(dist, left) / n
    return (p[0] + (b[0] - a[0]) * k, p[1] + (b[1] - a[1]) * k)


def corner_ahead(route, seg, t, within):
    """The sharpest turn of the route (degrees) within `within` metres ahead."""
    worst, travelled = 0.0, 0.0
    a, b = route[seg], route[seg + 1]
    travelled = math.hypot(b[0] - a[0], b[1] - a[1]) * (1.0 - t)
    for i in range(seg + 1, len(route) - 1):
        if travelled > within:
            break
        p, q, r = route[i - 1], route[i], route[i + 1]
        h1 = math.degrees(math.atan2(q[0] - p[0], q[1] - p[1]))
        h2 = math.degrees(math.atan2(r[0] - q[0], r[1] - q[1]))
        worst = max(worst, abs(wrap(h2 - h1)))
        travelled += math.hypot(r[0] - q[0], r[1] - q[1])
    return worst


class Driver:
    """The car: pure pursuit on the path, a speed set by the corners and the spot ahead."""

    def __init__(self, route, spot):
        self.route, self.spot, self.seg = route, spot, 0
        self.last = None  # (rt, x, z, yaw)
        self.speed, self.yaw_rate = 0.0, 0.0
        self.stuck_since, self.backing_until, self.back_steer = None, 0.0, "Left"
        self.arrived = False

    def keys(self, pose, now):
        x, z, yaw, rt = pose["x"], pose["z"], pose["yaw"], pose["rt"]
        if self.last is not None and rt > self.last[0] + 1e-3:
            dt = rt - self.last[0]
            fwd = (math.sin(math.radians(yaw)), math.cos(math.radians(yaw)))
            self.speed = ((x - self.last[1]) * fwd[0] + (z - self.last[2]) * fwd[1]) / dt
            self.yaw_rate = wrap(yaw - self.last[3]) / dt
        self.last = (rt, x, z, yaw)
        if now < self.backing_until:
            return {"Down", self.back_steer}
        seg, t, _ = project(self.route, self.seg, (x, z))
        self.seg = seg
        to_spot = math.hypot(self.spot[0] - x, self.spot[1] - z)
        if to_spot < 1.5 or self.arrived:
            self.arrived = True
            return {"space"} if abs(self.speed) > 0.2 else set()
        look = max(5.0, 0.7 * abs(self.speed))
        aim = along(self.route, seg, t, look)
        want = math.degrees(math.atan2(aim[0] - x, aim[1] - z))
        err = wrap(want - (yaw + self.yaw_rate * 0.2))  # the trace comes late: aim ahead of it
        keys = set()
        if err > 4.0:
            keys.add("Right")
        elif err < -4.0:
            keys.add("Left")
        target = 10.0
        sharp = corner_ahead(self.route, seg, t, 12.0 + abs(self.speed))
        if sharp > 30.0:
            target = 5.0
        if abs(err) > 35.0:
            target = 4.0
        target = min(target, max(2.0, 0.6 * to_spot))
        if self.speed < target - 0.5:
            keys.add("Up")
        elif self.speed > target + 1.5:
            keys.add("space")
        # Against a wall or a car: back off a little, wheels turned the other way.
        if "Up" in keys and abs(self.speed) < 0.3:
            if self.stuck_since is None:
                self.stuck_since = now
            elif now - self.stuck_since > 2.5:
                log("stuck at (%.1f, %.1f): backing off" % (x, z))
                self.back_steer = "Left" if err > 0 else "Right"
                self.backing_until = now + 1.5
                self.stuck_since = None
        else:
            self.stuck_since = None
        return keys


class Walker:
    """The mother on foot: arrow keys in world axes toward a point a metre ahead."""

    def __init__(self, route, spot):
        self.route, self.spot, self.seg = route, spot, 0

    def keys(self, pose, now):
        x, z = pose["x"], pose["z"]
        if max(abs(self.spot[0] - x), abs(self.spot[1] - z)) <= 0.8:
            return set()
        seg, t, _ = project(self.route, self.seg, (x, z))
        self.seg = seg
        aim = along(self.route, seg, t, 1.0)
        dx, dz = aim[0] - x, aim[1] - z
        n = math.hypot(dx, dz)
        if n < 0.2:
            dx, dz = self.spot[0] - x, self.spot[1] - z
            n = math.hypot(dx, dz) or 1.0
        keys = set()
        if dx > 0.38 * n:
            keys.add("Right")
        elif dx < -0.38 * n:
            keys.add("Left")
        if dz > 0.38 * n:
            keys.add("Up")
        elif dz < -0.38 * n:
            keys.add("Down")
        return keys


# ---- the run -----------------------------------------------------------------------------
data = os.path.join(work, "data")
write_settings(data, level)
trace_path = os.path.join(out, "trace.jsonl")
if os.path.exists(trace_path):
    os.remove(trace_path)
proc = start_game(game, data, os.path.join(out, "game.log"), "keyboard_drive",
                  ("--trace", trace_path, "--trace-poses", "0.2"))
keys = Keys()
ok = False
try:
    trace = Trace(trace_path)
    shown_ways = [first_path]
    way, ctl, who = None, None, None
    waiting_since = None  # a new path: wait for its instruction (the cutscene, the fade)
    poses = {}
    complete = False
    started = time.monotonic()
    next_shot = started + 3.0
    while time.monotonic() - started < TIME_LIMIT:
        now = time.monotonic()
        new_instruction = False
        for ev in trace.lines():
            kind = ev.get("ev")
            if kind == "pose":
                poses[ev["object"]] = ev
            elif kind == "shown" and ev.get("object") in paths:
                shown_ways = [w for w in shown_ways if w != ev["object"]] + [ev["object"]]
            elif kind == "hidden" and ev.get("object") in shown_ways:
                shown_ways.remove(ev["object"])
            elif kind == "instruction":
                log("instruction: %s" % ev.get("text"))
                new_instruction = True
            elif kind == "complete":
                complete = True
        if complete:
            log("the level completed (trace)")
            break
        current = shown_ways[-1] if shown_ways else None
        if current != way:
            keys.release()
            if way is not None:
                screenshot(way)
            way = current
            if way is None:
                continue
            route, spot, who = route_of(way)
            ctl = (Driver if who == "car" else Walker)(route, spot)
            waiting_since = now
            log("path %s: %s to (%.1f, %.1f), %d points" % (way, "drive" if who == "car" else "walk",
                                                           spot[0], spot[1], len(route)))
            continue
        if waiting_since is not None:
            if new_instruction or now - waiting_since > 6.0 or (way == first_path and now - started > 3.0):
                waiting_since = None
                poses.pop(who, None)  # only poses from now on
            time.sleep(0.02)
            continue
        pose = poses.get(who)
        if ctl is not None and pose is not None:
            keys.hold(ctl.keys(pose, now))
        if now > next_shot:
            screenshot("%s_%s" % (way, who))
            next_shot = now + 15.0
        time.sleep(0.02)
    keys.release()
    if not complete:
        log("level %d: not completed in %.0f s (path %s)" % (level, TIME_LIMIT, way))
    colour = colour_of("NextButton", "Image")
    shot = None
    for _ in range(10 if complete else 1):
        time.sleep(2.0)
        shot = screenshot("end")
        n = count_colour(shot, colour)
        if n >= 3000:
            log("level %d complete: the panel's Next button shows (%d pixels), %s" % (level, n, shot))
            ok = True
            break
    if not ok:
        log("level %d: no complete panel on screen (last screenshot %s)" % (level, shot))
finally:
    try:
        keys.release()
    except Exception:
        pass
    stop_game(proc)
sys.exit(0 if ok else 1)
