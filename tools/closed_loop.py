"""The closed-loop keyboard player: one walker and one driver for every level of the day.

The real windowed game runs with its pose trace (--trace FILE --trace-poses 0.2); this module
reads the trace as the game writes it, sees where the car and the walking player are, which
guide path is on show and whether a cutscene plays, and holds and releases keys with xdotool
as a person watching the screen would. It never reads the game's memory and never sets a
position: everything goes through the keyboard.

The route is the guide path on show (the last "shown" way... object of the trace), its points
being its arrows as the game lays them out from the corners in scenes/GamePlay.json, followed by
the spot it leads to (the first task_spot or drive_spot after it in the level's group). A path
with no spot after it (level 5's round of the room to clean) is walked to its last point.

On foot the arrow keys walk in world axes (Up = +Z, Right = +X), whoever is steered (the
mother, the son, the daughter, the husband: the game moves `player1` and changes its avatar).
In the car: Up is throttle, Down reverse, Left/Right steer, Space brakes.

Yaw in the trace: 0 faces +Z, 90 faces +X; Right turns the yaw up.

The entry point is run(); tools/keyboard_play.py calls it for one level.
"""
import json
import math
import os
import subprocess
import time

from playthrough_common import Scene, Screenshots, count_colour, start_game, stop_game, write_settings


def log(*a):
    print("keyboard_play:", *a, flush=True)


# ---- the level as a person's map ---------------------------------------------------------
class Route:
    """A guide path to follow: points [(x, z)] ending at the spot (or the path's last point),
    the spot itself, who moves ("car" or "player1") and how near counts as there."""

    def __init__(self, way, points, spot, who, reach):
        self.way, self.points, self.spot, self.who, self.reach = way, points, spot, who, reach


class Level:
    """The guide paths of one level's group in scenes/GamePlay.json, by id."""

    def __init__(self, scene, level):
        self.level = level
        group = scene.by_id["Level%d" % level]["children"]
        self.routes = {}
        for i, o in enumerate(group):
            oid = o.get("id", "")
            if not (oid.startswith("way") and scene.is_guide_path(o)):
                continue
            pts = scene.guide_points(o)
            if not pts:
                continue
            spot = next((g for g in group[i + 1:] if g.get("prefab") in ("task_spot", "drive_spot")), None)
            drive = "drive_path" == o.get("prefab")
            if spot is None:
                # Walked through to its end: the pieces of garbage of the room to clean lie on it.
                self.routes[oid] = Route(oid, pts, pts[-1], "car" if drive else "player1", 0.3)
                continue
            who = "car" if spot["prefab"] == "drive_spot" else "player1"
            at = (spot["position"][0], spot["position"][2])
            # A task spot's trigger is 2 m square and the walker's capsule 0.3 m wide: 0.8 m
            # from its centre is well inside.
            self.routes[oid] = Route(oid, pts + [at], at, who, 1.5 if who == "car" else 0.8)
        if not self.routes:
            raise SystemExit("keyboard_play: level %d has no guide paths" % level)
        self.first = next(o["id"] for o in group if o.get("id") in self.routes)
        self.cutscenes = {o["id"] for o in group if o.get("prefab") == "cutscene"}


# ---- keys ---------------------------------------------------------------------------------
class Keys:
    """The keys held down now; hold() presses and lets go only what changes."""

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

    def tap(self, key):
        """One press of a key, as on a menu."""
        self.release()
        subprocess.run(["xdotool", "key", "--delay", "60", key], check=True)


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


# ---- the geometry of a route ---------------------------------------------------------------
def wrap(deg):
    return (deg + 180.0) % 360.0 - 180.0


def project(route, seg, p, ahead=4):
    """The nearest point of the route to p, searched from segment seg `ahead` segments on
    (all of them when ahead is None): (segment, t along it, distance)."""
    best = None
    last = len(route) - 1 if ahead is None else min(seg + ahead, len(route) - 1)
    for i in range(seg, max(last, seg + 1)):
        a, b = route[i], route[min(i + 1, len(route) - 1)]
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
    if len(route) < 2:
        return route[-1]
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
    worst = 0.0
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


# ---- the two players ----------------------------------------------------------------------
class Driver:
    """The car: pure pursuit on the route, a speed set by the corners and the spot ahead."""

    def __init__(self, route):
        self.route, self.spot, self.reach = route.points, route.spot, route.reach
        self.seg = None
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
        # Join the route where the car is, then follow it on from there.
        seg, t, _ = project(self.route, self.seg or 0, (x, z), None if self.seg is None else 4)
        self.seg = seg
        to_spot = math.hypot(self.spot[0] - x, self.spot[1] - z)
        if to_spot < self.reach or self.arrived:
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
    """Whoever walks: arrow keys in world axes toward a point a metre ahead on the route."""

    def __init__(self, route):
        self.route, self.spot, self.reach = route.points, route.spot, route.reach
        self.seg = None
        self.still = None  # (since, x, z): where the walker stood when it last moved
        self.side_until, self.side = 0.0, 1

    def keys(self, pose, now):
        x, z = pose["x"], pose["z"]
        if self.reach >= 0.5 and max(abs(self.spot[0] - x), abs(self.spot[1] - z)) <= self.reach:
            return set()
        if self.reach < 0.5 and math.hypot(self.spot[0] - x, self.spot[1] - z) <= self.reach:
            return set()
        seg, t, _ = project(self.route, self.seg or 0, (x, z), None if self.seg is None else 4)
        self.seg = seg
        aim = along(self.route, seg, t, 1.0)
        dx, dz = aim[0] - x, aim[1] - z
        n = math.hypot(dx, dz)
        if n < 0.2:
            dx, dz = self.spot[0] - x, self.spot[1] - z
            n = math.hypot(dx, dz) or 1.0
        # Held against something for a second and a half: a step to the side, each time the
        # other way.
        if self.still is None or math.hypot(x - self.still[1], z - self.still[2]) > 0.05:
            self.still = (now, x, z)
        elif now - self.still[0] > 1.5 and now > self.side_until:
            log("stuck at (%.1f, %.1f): a step to the side" % (x, z))
            self.side_until, self.side, self.still = now + 0.6, -self.side, (now, x, z)
        if now < self.side_until:
            dx, dz = -dz * self.side, dx * self.side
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


def player_for(route):
    return (Driver if route.who == "car" else Walker)(route)


# ---- one level, played --------------------------------------------------------------------
def run(root, game, level, out, work, time_limit=300.0):
    """Plays `level` in the real window and returns (ok, game seconds to the complete panel).

    ok is True when the level-complete panel's Next button is on the screen at the end."""
    scene = Scene(root, "keyboard_play")
    lv = Level(scene, level)
    screenshot = Screenshots(work, out, level).take
    data = os.path.join(work, "data")
    write_settings(data, level)
    trace_path = os.path.join(out, "trace.jsonl")
    if os.path.exists(trace_path):
        os.remove(trace_path)
    proc = start_game(game, data, os.path.join(out, "game.log"), "keyboard_play",
                      ("--trace", trace_path, "--trace-poses", "0.2"))
    keys = Keys()
    ok, game_time = False, None
    try:
        trace = Trace(trace_path)
        shown_ways = [lv.first]
        playing = set()  # cutscenes on show
        way, ctl, who = None, None, None
        poses = {}
        complete = False
        started = time.monotonic()
        next_shot = started + 3.0
        while time.monotonic() - started < time_limit:
            now = time.monotonic()
            for ev in trace.lines():
                kind, obj = ev.get("ev"), ev.get("object")
                if kind == "pose":
                    poses[obj] = ev
                elif kind == "shown" and obj in lv.routes:
                    shown_ways = [w for w in shown_ways if w != obj] + [obj]
                    poses.clear()  # a new path may come with a move: only poses from now on
                elif kind == "hidden" and obj in shown_ways:
                    shown_ways.remove(obj)
                elif kind == "shown" and obj in lv.cutscenes:
                    playing.add(obj)
                elif kind == "hidden" and obj in lv.cutscenes:
                    playing.discard(obj)
                elif kind == "instruction":
                    log("instruction: %s" % ev.get("text"))
                elif kind == "complete":
                    complete, game_time = True, ev.get("t")
            if complete:
                log("the level completed (trace), game time %.1f s" % (game_time or 0.0))
                break
            current = shown_ways[-1] if shown_ways else None
            if current != way:
                keys.release()
                if way is not None:
                    screenshot(way)
                way = current
                ctl = None
                if way is not None:
                    route = lv.routes[way]
                    who = route.who
                    log("path %s: %s to (%.1f, %.1f), %d points" % (
                        way, "drive" if who == "car" else "walk", route.spot[0], route.spot[1], len(route.points)))
                    ctl = player_for(route)
                continue
            # The level's fade-in, a cutscene: hands off the keys until it is over.
            if playing or now - started < 3.0:
                keys.release()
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
            log("level %d: not completed in %.0f s (path %s)" % (level, time_limit, way))
        colour = scene.colour_of("NextButton", "Image")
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
    return ok, game_time
