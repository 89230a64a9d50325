#!/usr/bin/env python3
"""Writes the game's scene files: scenes/build.json, scenes/tags.json, scenes/prefabs/*.json
and the four scenes (Splash, Main Menu, Level Selection, GamePlay). The house, the town, the
player, the car and the screens are made here; the ten levels' spots, guide paths, cutscenes
and props come from the hand-edited scenes/levels/levelN.json and go into GamePlay.json as
they are (see "The levels" below).

    python3 tools/gen_scenes.py             # write everything
    python3 tools/gen_scenes.py --check     # write nothing; fail if a file would change
    python3 tools/gen_scenes.py --lenient   # leave unknown components and fields out
    python3 tools/gen_scenes.py --levels DIR --check   # the level files of DIR instead
    python3 tools/gen_scenes.py --levels DIR --out OUT # and write what they make into OUT

The game tells what it has: `familyday --dump-day -` gives the day's task table (the tags,
the delays the cutscenes must fit) and every component class with its fields and methods.
The built game is build/release/familyday, or $FAMILYDAY, or --game PATH. A scene naming a
class, field or button handler the game does not have is an error (exit 1, nothing
written), as the game's loader refuses it. While a class is still being written, --lenient
leaves such a component, field or binding out with a warning instead; it comes in by itself
when the class lands and this script runs again.

Layout of the world (metres; +X east, +Y up, +Z north):
  the house stands on x -15..15, z -10..14, its front door at (0, -10) facing south; two
  floors (the upper floor at y 3.5) joined by a ramp in the hallway (x -1..1, z 0..10);
  the garage is east of it (x 15..23, z -10..2) with the car in front on the drive; the
  home parking bay is west of the front (x -19). The town is a ring of streets: R1 along
  z -22 (in front of the house), R2 along x -60, R4 along z 130, R3 along x 60. The
  mother walks into two shops: the pizza shop (x 68..80, z -2..12, east of R3) and the gym
  (x -84..-68, z 2..18, west of R2); no prop reaches through their or the house's walls.
"""
import json
import math
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(ROOT, "scenes")

# ----------------------------------------------------------------------------------------
# What the sources register
# ----------------------------------------------------------------------------------------

def game_executable(argv):
    """The built game: --game PATH, else $FAMILYDAY, else build/release/familyday."""
    for i, a in enumerate(argv):
        if a == "--game" and i + 1 < len(argv):
            return argv[i + 1]
        if a.startswith("--game="):
            return a.split("=", 1)[1]
    return os.environ.get("FAMILYDAY") or os.path.join(ROOT, "build", "release", "familyday")


def read_day(argv):
    """What the game knows about itself (familyday --dump-day): the task table, the tags, and
    every component class with its fields and methods."""
    game = game_executable(argv)
    if not os.path.exists(game):
        sys.exit("gen_scenes: %s not found: build the game first (make build) or name it with --game PATH" % game)
    out = subprocess.run([game, "--dump-day", "-"], capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit("gen_scenes: %s --dump-day failed: %s" % (game, out.stderr.strip()))
    return json.loads(out.stdout)


DAY = read_day(sys.argv[1:])
# {class name: (set of fields, set of methods)}
REGISTRY = {name: ({f["name"] for f in c["fields"]}, {m["name"] for m in c["methods"]})
            for name, c in DAY["classes"].items()}
# The delay of the step that ends each cutscene (a cutscene lasts no longer).
CUTSCENE_DELAY = {}
for _row in DAY["tasks"] + DAY["openings"]:
    if _row["cutscene"]:
        CUTSCENE_DELAY[_row["cutscene"]["field"]] = _row["delay"]


def delay_of(cutscene):
    return CUTSCENE_DELAY[cutscene]


WARNINGS = []

# ----------------------------------------------------------------------------------------
# Small builders
# ----------------------------------------------------------------------------------------


def r3(v):
    if isinstance(v, str):  # a prefab parameter
        return v
    return [round(float(x), 3) for x in v]


def obj(id, name=None, pos=None, rot=None, scale=None, tag=None, active=True, watch=False,
        comps=None, children=None, persistent=False, parent=None):
    o = {"id": id}
    if name is not None and name != id:
        o["name"] = name
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if watch:
        o["watch"] = True
    if persistent:
        o["persistent"] = True
    if pos is not None:
        o["position"] = r3(pos)
    if rot is not None:
        o["rotation"] = r3(rot)
    if scale is not None:
        o["scale"] = r3(scale)
    if parent is not None:
        o["parent"] = parent
    if comps:
        o["components"] = list(comps)
    if children:
        o["children"] = list(children)
    return o


def inst(id, prefab, params=None, pos=None, rot=None, name=None, active=True, watch=False,
         comps=None, children=None, tag=None):
    o = {"id": id, "prefab": prefab}
    if params:
        o["params"] = params
    if name is not None:
        o["name"] = name
    if tag:
        o["tag"] = tag
    if pos is not None:
        o["position"] = r3(pos)
    if rot is not None:
        o["rotation"] = r3(rot)
    if not active:
        o["active"] = False
    if watch:
        o["watch"] = True
    if comps:
        o["components"] = list(comps)
    if children:
        o["children"] = list(children)
    return o


def C(type, **fields):
    c = {"type": type}
    c.update(fields)
    return c


def rgba(hexstr, a=1.0):
    h = hexstr.lstrip("#")
    return [round(int(h[i:i + 2], 16) / 255.0, 3) for i in (0, 2, 4)] + [a]


def mesh(kind, size, color, offset=None, shadows=True, decal=0, way_mark=False):
    if isinstance(color, str) and not color.startswith("$"):
        color = rgba(color)
    c = C("MeshRenderer", mesh=kind, size=r3(size), color=color)
    if offset is not None:
        c["offset"] = r3(offset)
    if not shadows:
        c["cast_shadows"] = False
    if decal:
        c["decal"] = decal
    if way_mark:
        c["way_mark"] = True
    return c


def box_col(size, center=None, trigger=False):
    c = C("BoxCollider", size=r3(size))
    if center is not None:
        c["center"] = r3(center)
    if trigger:
        c["is_trigger"] = True
    return c


def bind(target, method, arg=None):
    b = {"target": target, "method": method}
    if arg is not None:
        b["arg"] = arg
        b["has_arg"] = True
    return b


# Colours a player can tell apart.
COL = {
    "grass": "#6fae4f", "road": "#3b3d42", "line": "#f2f2e6", "sidewalk": "#b9b4a8",
    "wall": "#efe6d2", "wall_up": "#e4d8c0", "floor": "#a0764e", "floor_up": "#b88d62",
    "kitchen": "#f6f1e7", "kitchen_floor": "#d9d2c5", "bath_floor": "#9fd3e0", "dining_floor": "#b5835a",
    "living_floor": "#c9a27a", "bed_floor": "#c7b7d9", "son_floor": "#9db7e8", "girl_floor": "#f1b6cf",
    "clean_floor": "#b9b08a", "store_floor": "#a9a9a9", "garage_floor": "#7d7d7d",
    "skin": "#f1c7a4", "skin2": "#d9a27c", "hair_m": "#5a3320", "hair_f": "#2b1d14", "hair_b": "#6b4a2b",
    "hair_g": "#e0b84a",
    "dress1": "#b49ae0", "dress2": "#d7263d", "dress3": "#1fa39a", "father": "#2a3f7a",
    "boy_night": "#8ecae6", "boy_uni": "#1d3557", "girl_night": "#ff9ecd", "girl_uni": "#2d6a4f",
    "car": "#e63946", "car_glass": "#a8dadc", "tyre": "#1b1b1b", "traffic1": "#f4a261", "traffic2": "#457b9d",
    "way_foot": "#ffd400", "way_car": "#ff7b00", "spot": "#ffe066",
    "coin": "#ffc300", "check": "#00b4d8",
    "school": "#e9c46a", "park": "#95d5b2", "cafe": "#8d5524", "plumber": "#4361ee", "pizza": "#f77f00",
    "gym": "#7b2cbf", "house2": "#d4a373", "tree": "#2d6a4f", "trunk": "#7f5539", "dog": "#c68642",
    "wood": "#8b5a2b", "white": "#ffffff", "black": "#111111", "metal": "#adb5bd",
}

FLOOR_UP = 3.5  # the upper floor's walking surface
WALL_H = 3.3    # ground-floor walls (the upper slab lies on them)
WALL_T = 0.3
HOUSE_WALLS = (-15.0, 15.0, -10.0, 14.0)  # the house's outer walls (x0, x1, z0, z1), both floors
# The car models (assets/props car_body, car_wheel) a little larger than they are made: the
# body's axles then sit where the cars' wheels turn, the wheels at the 0.35 m of their radius;
# the driver sits at the model's wheel, on the car's left (-X).
CAR_SCALE = 1.1
WHEEL_SCALE = 1.13
CAR_DRIVER = [-0.41, 0.22, -0.17]

# ----------------------------------------------------------------------------------------
# Prefabs
# ----------------------------------------------------------------------------------------

PREFABS = {
    # A task spot: a trigger volume with the task's tag and a soft marker on the floor.
    "task_spot": obj("spot", tag="$tag", comps=[box_col([2.0, 3.0, 2.0], [0, 1.5, 0], trigger=True)],
                     children=[obj("mark", comps=[mesh("Cylinder", [1.6, 0.04, 1.6], rgba(COL["spot"], 0.55),
                                                      offset=[0, 0.03, 0], shadows=False, way_mark=True)])]),
    # A driving task spot: a wide gate across the road.
    "drive_spot": obj("spot", tag="$tag", comps=[box_col("$size", [0, 1.5, 0], trigger=True)],
                      children=[obj("mark", comps=[mesh("Box", "$mark", rgba(COL["spot"], 0.45),
                                                       offset=[0, 0.05, 0], shadows=False, way_mark=True)])]),
    # Guide paths: a GuidePath lays out its arrows from the corners an instance gives.
    "walk_path": obj("way", active=False, watch=True, comps=[
        C("GuidePath", spacing=2.0, arrow_size=[0.45, 0.04, 0.7], color=rgba(COL["way_foot"]))]),
    "drive_path": obj("way", active=False, watch=True, comps=[
        # the arrows under the chase camera (6.5 m behind the car) and the car are not drawn
        C("GuidePath", spacing=12.0, arrow_size=[1.6, 0.05, 2.6], color=rgba(COL["way_car"]), near_hide=9.0)]),
    "coin": obj("coin", tag="coin", comps=[C("SphereCollider", radius=1.1, center=[0, 1.0, 0], is_trigger=True),
                                          mesh("Cylinder", [1.0, 0.15, 1.0], COL["coin"], offset=[0, 1.0, 0])]),
    "checkpoint": obj("checkpoint", tag="checkpoint",
                      comps=[box_col("$size", [0, 2.0, 0], trigger=True)],
                      children=[obj("left", pos="$left", comps=[mesh("Cylinder", [0.4, 4.0, 0.4], COL["check"], offset=[0, 2.0, 0])]),
                                obj("right", pos="$right", comps=[mesh("Cylinder", [0.4, 4.0, 0.4], COL["check"], offset=[0, 2.0, 0])]),
                                obj("bar", pos=[0, 4.0, 0], rot="$barrot",
                                    comps=[mesh("Box", "$bar", COL["check"])])]),
    # A person: a character model (assets/characters/<model>.glb) in an outfit. Instances add
    # to the same component the clip it plays and the clothes objects it follows (a mother,
    # son or daughter wears what the player's model of them wears).
    "character": obj("person", comps=[C("CharacterModel", model="$model", outfit="$outfit")]),
    # A door leaf that swings open (hidden) while someone stands in the doorway.
    "door": obj("door", comps=[box_col("$zone", [0, 1.2, 0], trigger=True), C("dooranimscript", door="./leaf")],
                children=[obj("leaf", comps=[mesh("Box", "$leaf", COL["wood"], offset=[0, 1.05, 0])])]),
    # A cutscene: its own camera shot (placed by the level file's "camera", see cutscene_camera)
    # and a caption; the instance adds the actors and the keys. The shot films the scene: the
    # guide arrows and spot marks the steps show meanwhile are not drawn in it.
    "cutscene": obj("cutscene", comps=[C("KeyframeClip", duration="$duration", loop=False)], children=[
        obj("shot", pos="$shot_pos", rot="$shot_rot", comps=[C("Camera", fov="$fov", depth=20, way_marks=False)]),
        obj("caption", comps=[C("Canvas", sort_order=5)], children=[
            obj("bar", comps=[C("Image", anchor_min=[0, 1], anchor_max=[1, 1], pivot=[0.5, 1], pos=[0, 0],
                                size=[0, 90], color=rgba("#000000", 0.55))], children=[
                obj("text", comps=[C("Text", text="$caption", font_size=30, color=rgba("#ffffff"),
                                     anchor_min=[0, 0], anchor_max=[1, 1], size=[0, 0])])])]),
    ]),
    # A traffic car: its body (in a colour of its own: the red car is the family's), a path
    # follower and the zone where it waits for the player (the instance adds its wheels and
    # the behaviour that stops it).
    "traffic_car": obj("traffic", comps=[
        C("Rigidbody", isKinematic=True, useGravity=False),
        box_col([4.0, 3.0, 9.0], [0, 1.5, 4.5], trigger=True),
        C("PathFollower", points="$points", speed=7.0, loop=True, turn_speed=180.0),
    ], children=[
        obj("body", scale=[CAR_SCALE] * 3, comps=[C("PropModel", model="$body")]),
        # The driver, seen through the windscreen.
        obj("driver", pos=CAR_DRIVER, comps=[C("CharacterModel", model="driver", outfit="default", clip="drive",
                                                       cast_shadows=False)]),
    ]),
}

# ----------------------------------------------------------------------------------------
# The house
# ----------------------------------------------------------------------------------------


class Counter:
    def __init__(self):
        self.n = {}

    def __call__(self, prefix):
        self.n[prefix] = self.n.get(prefix, 0) + 1
        return "%s%d" % (prefix, self.n[prefix])


uid = Counter()


def solid(id, center, size, color, name=None, collide=True, shadows=True):
    comps = [mesh("Box", size, color, shadows=shadows)]
    if collide:
        comps.append(box_col(size))
    return obj(id, name=name, pos=center, comps=comps)


def wall_x(prefix, x, z0, z1, y0, h, color, gaps=()):
    """A wall along Z at `x` from z0 to z1, with door gaps (za, zb)."""
    out = []
    cuts = [z0] + [v for g in sorted(gaps) for v in g] + [z1]
    for i in range(0, len(cuts), 2):
        a, b = cuts[i], cuts[i + 1]
        if b - a > 0.01:
            out.append(solid(uid(prefix), [x, y0 + h / 2, (a + b) / 2], [WALL_T, h, b - a], color))
    return out


def wall_z(prefix, z, x0, x1, y0, h, color, gaps=()):
    out = []
    cuts = [x0] + [v for g in sorted(gaps) for v in g] + [x1]
    for i in range(0, len(cuts), 2):
        a, b = cuts[i], cuts[i + 1]
        if b - a > 0.01:
            out.append(solid(uid(prefix), [(a + b) / 2, y0 + h / 2, z], [b - a, h, WALL_T], color))
    return out


def floor_tile(id, x0, x1, z0, z1, y, color, layer=1):
    """A floor on the ground; `layer` 2 for one that lies on another floor (a path on a lawn)."""
    return obj(id, pos=[(x0 + x1) / 2, y + 0.012, (z0 + z1) / 2],
               comps=[mesh("Box", [x1 - x0, 0.02, z1 - z0], color, shadows=False, decal=layer)])


def deco(id, center, size, color, kind="Box", offset=None):
    return obj(id, pos=center, comps=[mesh(kind, size, color, offset=offset)])


def car_tyre(id, side_x):
    """A car wheel's model; its hub faces out on either side."""
    return obj(id, rot=[0, 180, 0] if side_x < 0 else None, scale=[WHEEL_SCALE] * 3,
               comps=[C("PropModel", model="car_wheel")])


def prop(id, model, pos, yaw=0.0, scale=None):
    """A prop model of assets/props (see its README for sizes and origins), turned by `yaw`."""
    return obj(id, pos=pos, rot=[0, yaw, 0] if yaw else None, scale=scale, comps=[C("PropModel", model=model)])


def collider(id, center, size, yaw=0.0):
    """An unseen solid: what a prop model stands for to the physics."""
    return obj(id, pos=center, rot=[0, yaw, 0] if yaw else None, comps=[box_col(size)])


def wardrobe(id, pos, yaw):
    """A wardrobe whose two doors swing on their hinges: `<id>_door_l` and `<id>_door_r` turn
    about Y (a cutscene's keys open them, 0 is shut). Each leaf's model sits half a leaf from
    its hinge."""
    hinge = 0.59
    return obj(id, pos=pos, rot=[0, yaw, 0] if yaw else None, comps=[C("PropModel", model="wardrobe")], children=[
        obj(id + "_door_l", pos=[-hinge, 0, 0.31], children=[
            obj(id + "_leaf_l", pos=[0.295, 0, 0], comps=[C("PropModel", model="wardrobe_door")])]),
        obj(id + "_door_r", pos=[hinge, 0, 0.31], children=[
            obj(id + "_leaf_r", pos=[-0.295, 0, 0], comps=[C("PropModel", model="wardrobe_door")])])])


def railing(prefix, a, b, y):
    """Banisters from a to b (x, z) on a floor at y: the railing model, 2 m a piece, scaled to
    fit the run evenly, with one collider for the whole run."""
    (x0, z0), (x1, z1) = a, b
    length = math.hypot(x1 - x0, z1 - z0)
    n = max(1, int(round(length / 2.0)))
    yaw = -math.degrees(math.atan2(z1 - z0, x1 - x0))
    out = [collider(prefix, [(x0 + x1) / 2, y + 0.5, (z0 + z1) / 2], [length, 1.0, WALL_T], yaw)]
    for i in range(n):
        t = (i + 0.5) / n
        out.append(obj("%s_%d" % (prefix, i + 1), pos=[x0 + (x1 - x0) * t, y, z0 + (z1 - z0) * t],
                       rot=[0, yaw, 0] if yaw else None, scale=[length / n / 2.0, 1, 1] if abs(length / n - 2.0) > 1e-6 else None,
                       comps=[C("PropModel", model="railing")]))
    return out


def ceiling_light(id, x, z, floor_y, room, range=6.5):
    """A round ceiling light over a room: its bulb under the shade, lit at night and, whatever the
    time of day, while the camera is in the room (x0, x1, z0, z1, height over
    the floor). It hangs over the on-foot camera's cut-away height (2.8 m): drawn in the cutscenes,
    not over her head."""
    x0, x1, z0, z1, h = room
    y = floor_y + 2.95
    lo, hi = floor_y - 0.3, floor_y + h
    return obj(id, pos=[x, y, z], comps=[
        mesh("Cylinder", [0.6, 0.08, 0.6], "#f8edeb", shadows=False),
        C("Lamp", color=[1.0, 0.80, 0.58, 1.0], intensity=1.25, range=range, offset=[0, -0.08, 0], bulb=0.22,
          room=r3([x1 - x0, hi - lo, z1 - z0]), room_offset=r3([(x0 + x1) / 2 - x, (lo + hi) / 2 - y, (z0 + z1) / 2 - z]))])


def street_light(id, pos, yaw=0.0):
    """A street lamp whose head (over +Z of the model) is lit at night."""
    o = prop(id, "street_lamp", pos, yaw)
    o["components"].append(C("Lamp", color=[1.0, 0.78, 0.50, 1.0], intensity=1.6, range=12.0,
                             offset=[0, 4.0, 0.6], bulb=0.32))
    return o


def door(id, center, along_x, name=None):
    """A door in a wall; along_x: the wall runs along X (the doorway faces Z)."""
    leaf = [1.9, 2.1, 0.08] if along_x else [0.08, 2.1, 1.9]
    zone = [2.0, 2.4, 3.0] if along_x else [3.0, 2.4, 2.0]
    return inst(id, "door", {"leaf": leaf, "zone": zone}, pos=center, name=name or "door")


# Door centres (x, floor y, z); the guide paths go through them.
DOORS = {
    "front": (0, 0, -10), "kitchen": (-4, 0, -6), "dining": (-4, 0, 2), "bath": (-4, 0, 10),
    "living": (4, 0, -5), "bedroom": (4, 0, 10),
    "daughter": (-4, FLOOR_UP, -4), "son": (-4, FLOOR_UP, 12), "cleanroom": (4, FLOOR_UP, -4),
    "storeroom": (4, FLOOR_UP, 12),
}


def house():
    ch = []
    # Floors of the rooms (visual; the ground slab carries the ground floor).
    ch += [floor_tile("hall_floor", -4, 4, -10, 14, 0, COL["floor"]),
           floor_tile("kitchen_floor", -15, -4, -10, -2, 0, COL["kitchen_floor"]),
           floor_tile("dining_floor", -15, -4, -2, 6, 0, COL["dining_floor"]),
           floor_tile("bath_floor", -15, -4, 6, 14, 0, COL["bath_floor"]),
           floor_tile("living_floor", 4, 15, -10, 3, 0, COL["living_floor"]),
           floor_tile("bedroom_floor", 4, 15, 3, 14, 0, COL["bed_floor"]),
           floor_tile("garage_floor", 15, 23, -10, 2, 0, COL["garage_floor"])]
    g = 1.0  # door gap half width
    # Ground floor: outer walls, the hallway walls with the doors, room dividers.
    wx0, wx1, wz0, wz1 = HOUSE_WALLS
    ch += wall_z("w_front", wz0, wx0, wx1, 0, WALL_H, COL["wall"], gaps=[(-1.5, 1.5)])
    ch += wall_z("w_back", wz1, wx0, wx1, 0, WALL_H, COL["wall"])
    ch += wall_x("w_west", wx0, wz0, wz1, 0, WALL_H, COL["wall"])
    ch += wall_x("w_east", wx1, wz0, wz1, 0, WALL_H, COL["wall"])
    ch += wall_x("w_hall_w", -4, -10, 14, 0, WALL_H, COL["wall"],
                 gaps=[(-6 - g, -6 + g), (2 - g, 2 + g), (10 - g, 10 + g)])
    ch += wall_x("w_hall_e", 4, -10, 14, 0, WALL_H, COL["wall"], gaps=[(-5 - g, -5 + g), (10 - g, 10 + g)])
    ch += wall_z("w_kit_din", -2, -15, -4, 0, WALL_H, COL["wall"])
    ch += wall_z("w_din_bath", 6, -15, -4, 0, WALL_H, COL["wall"])
    ch += wall_z("w_liv_bed", 3, 4, 15, 0, WALL_H, COL["wall"])
    # The stairs: a ramp between two walls, from (z 0, floor) to (z 10, upper floor).
    ang = math.degrees(math.atan2(FLOOR_UP, 10.0))
    length = math.hypot(FLOOR_UP, 10.0)
    ch.append(obj("stairs", pos=[0, FLOOR_UP / 2 - 0.1, 5], rot=[-ang, 0, 0],
                  comps=[mesh("Box", [2.3, 0.2, length + 0.1], COL["wood"]), box_col([2.3, 0.2, length + 0.1])]))
    ch += wall_x("w_stair_w", -1.3, 0, 10, 0, WALL_H, COL["wall"])
    ch += wall_x("w_stair_e", 1.3, 0, 10, 0, WALL_H, COL["wall"])
    # The space under the ramp is closed at its high end (the hallway's north part).
    ch += wall_z("w_stair_n", 10, -1.45, 1.45, 0, WALL_H, COL["wall"])
    # The upper floor: a slab with the stairwell left open.
    up = FLOOR_UP
    for i, (x0, x1, z0, z1) in enumerate([(-15, -1.15, -10, 14), (1.15, 15, -10, 14), (-1.15, 1.15, -10, 0),
                                          (-1.15, 1.15, 10, 14)]):
        ch.append(solid("slab%d" % (i + 1), [(x0 + x1) / 2, up - 0.1, (z0 + z1) / 2], [x1 - x0, 0.2, z1 - z0],
                        COL["floor_up"]))
    ch += [floor_tile("son_floor", -15, -4, 2, 14, up, COL["son_floor"]),
           floor_tile("girl_floor", -15, -4, -10, 2, up, COL["girl_floor"]),
           floor_tile("cleanroom_floor", 4, 15, -10, 2, up, COL["clean_floor"]),
           floor_tile("storeroom_floor", 4, 15, 2, 14, up, COL["store_floor"])]
    uh = 2.8
    ch += wall_z("w2_front", -10, -15, 15, up, uh, COL["wall_up"])
    ch += wall_z("w2_back", 14, -15, 15, up, uh, COL["wall_up"])
    ch += wall_x("w2_west", -15, -10, 14, up, uh, COL["wall_up"])
    ch += wall_x("w2_east", 15, -10, 14, up, uh, COL["wall_up"])
    ch += wall_x("w2_hall_w", -4, -10, 14, up, uh, COL["wall_up"], gaps=[(-4 - g, -4 + g), (12 - g, 12 + g)])
    ch += wall_x("w2_hall_e", 4, -10, 14, up, uh, COL["wall_up"], gaps=[(-4 - g, -4 + g), (12 - g, 12 + g)])
    ch += wall_z("w2_west_div", 2, -15, -4, up, uh, COL["wall_up"])
    ch += wall_z("w2_east_div", 2, 4, 15, up, uh, COL["wall_up"])
    ch += railing("rail_w", (-1.3, 0), (-1.3, 10), up)
    ch += railing("rail_e", (1.3, 0), (1.3, 10), up)
    ch += railing("rail_s", (-1.3, 0), (1.3, 0), up)
    # Doors.
    ch.append(obj("front_door", pos=DOORS["front"], comps=[
        box_col([3.0, 2.4, 3.0], [0, 1.2, 0], trigger=True),
        C("doorhandler", dooranim="front_door_leaf"),
        C("dooranimscript", door="front_door_leaf")], children=[
        obj("front_door_leaf", name="door", comps=[mesh("Box", [2.9, 2.2, 0.1], COL["wood"], offset=[0, 1.1, 0]),
                                                   C("Animator", controller="door")])]))
    for key, along_x in [("kitchen", False), ("dining", False), ("bath", False), ("living", False),
                         ("bedroom", False), ("daughter", False), ("son", False), ("cleanroom", False),
                         ("storeroom", False)]:
        ch.append(door("door_" + key, DOORS[key], along_x))
    # Furniture: the prop models of assets/props (their fronts at +Z; yaw 90 faces +X).
    # Kitchen: the worktop along the west wall, the sink the plumber mends, the stove with
    # its pan.
    # The run starts at the front wall's inner face: the first cupboard is a narrow one, so
    # that the sink and the stove stay where the plumber and the cook stand.
    kx = -14.54
    ch += [prop("kitchen_counter1", "kitchen_counter", [kx, 0, -9.48], 90, scale=[0.6, 1, 1]),
           prop("kitchen_sink", "kitchen_sink", [kx, 0, -8.5], 90),
           prop("kitchen_counter2", "kitchen_counter", [kx, 0, -7.28], 90),
           prop("stove", "stove", [kx + 0.05, 0, -6.14], 90),
           prop("kitchen_counter3", "kitchen_counter", [kx, 0, -4.9], 90),
           prop("kitchen_counter4", "kitchen_counter", [kx, 0, -3.68], 90),
           prop("fridge", "fridge", [-5.2, 0, -9.45], 0),
           prop("kitchen_island", "kitchen_island", [-10.5, 0, -9.2], 0),
           prop("kitchen_plant", "plant", [-14.5, 0.9, -2.6], 90)]
    # Dining: the table and six chairs, each facing the table.
    ch += [prop("dining_table", "dining_table", [-11, 0, 2], 0),
           prop("dining_rug", "rug", [-11, 0.024, 2], 0)]
    for i, (x, z, yaw) in enumerate([(-11.4, 1.05, 0), (-10.6, 1.05, 0), (-11.4, 2.95, 180), (-10.6, 2.95, 180),
                                     (-12.15, 2.0, 90), (-9.85, 2.0, -90)]):
        ch.append(prop("chair%d" % (i + 1), "chair", [x, 0, z], yaw))
    ch.append(prop("dining_plant", "plant", [-14.5, 0, 5.5], 90))
    # Bathroom: the basin, the mirror on the wall over it, and a toothbrush lying along the front of its rim
    # (the rim is 5 cm wide there and almost straight for the brush's 17 cm).
    ch += [prop("bath_sink", "basin", [-14.56, 0, 10.5], 90),
           prop("bath_mirror", "basin_mirror", [HOUSE_WALLS[0] + WALL_T / 2, 0, 10.5], 90),
           prop("toothbrush", "toothbrush", [-14.365, 0.86, 10.5], 0),
           prop("bathtub", "bathtub", [-12, 0, 13.4], 180),
           prop("toilet", "toilet", [-14.45, 0, 7.2], 90)]
    # Living room: the sofa facing the television, the phone, the yoga mat.
    ch += [prop("sofa", "sofa", [14.3, 0, -6], -90),
           prop("tv_stand", "tv_stand", [4.4, 0, -8], 90),
           prop("tv", "television", [4.45, 0.44, -8], 90),
           prop("rug", "rug", [9.5, 0.024, -6], 90),
           prop("yoga_mat", "yoga_mat", [10, 0.024, -1], 0),
           prop("phone_table", "side_table", [13.5, 0, 1.5], 0),
           prop("phone", "phone", [13.5, 0.8, 1.5], 0),
           prop("living_plant", "plant", [14.5, 0, -9.4], 0)]
    # Parents' bedroom: the double bed (pillows north), a wardrobe.
    ch += [prop("parents_bed", "bed", [12.5, 0, 10], 180),
           wardrobe("parents_wardrobe", [14.5, 0, 5.0], -90),
           prop("bedroom_rug", "rug", [9.5, 0.024, 10], 90)]
    # Son's room, daughter's room, the room to clean, the store room (upstairs).
    ch += [prop("son_bed", "bed_single", [-12.5, up, 5], 90),
           wardrobe("son_wardrobe", [-14.5, up, 12], 90),
           prop("son_desk", "desk_boy", [-8, up, 13.45], 180),
           prop("son_desk_chair", "chair", [-8.2, up, 12.75], 0),
           prop("girl_bed", "bed_single", [-12.5, up, -6], 90),
           wardrobe("girl_wardrobe", [-14.5, up, -1], 90),
           prop("girl_desk", "desk_girl", [-8, up, -9.45], 0),
           prop("girl_desk_chair", "chair", [-7.8, up, -8.75], 180),
           prop("cleanroom_shelf1", "shelf_unit", [14.6, up, -5.62], -90),
           prop("cleanroom_shelf2", "shelf_unit", [14.6, up, -4.38], -90),
           collider("cleanroom_shelf", [14.6, up + 1.0, -5], [0.45, 2.0, 2.5]),
           prop("cleanroom_boxes", "boxes", [13, up, 0.5], 0),
           prop("storeroom_shelf1", "shelf_unit", [14.6, up, 6.8], -90),
           prop("storeroom_shelf2", "shelf_unit", [14.6, up, 8.0], -90),
           prop("storeroom_shelf3", "shelf_unit", [14.6, up, 9.2], -90),
           collider("storeroom_shelf", [14.6, up + 1.0, 8], [0.45, 2.0, 3.7])]
    # The lights of the rooms, lit at night and while someone is in the room (its walls' lines
    # x0, x1, z0, z1; the ground floor's rooms end under the upper floor's slab).
    low, high = up - 0.3, uh
    ch += [ceiling_light("light_" + name, x, z, y, room) for name, x, z, y, room in [
        ("kitchen", -9.5, -6, 0, (-15, -4, -10, -2, low)), ("dining", -9.5, 2, 0, (-15, -4, -2, 6, low)),
        ("bath", -9.5, 10, 0, (-15, -4, 6, 14, low)), ("hall", 0, -5, 0, (-4, 4, -10, 14, low)),
        ("hall_north", 0, 12, 0, (-4, 4, -10, 14, low)), ("living", 9.5, -4, 0, (4, 15, -10, 3, low)),
        ("bedroom", 9.5, 8.5, 0, (4, 15, 3, 14, low)), ("garage", 19, -4, 0, (15, 23, -10, 2, low)),
        ("girl", -9.5, -4, up, (-15, -4, -10, 2, high)), ("son", -9.5, 8, up, (-15, -4, 2, 14, high)),
        ("cleanroom", 9.5, -4, up, (4, 15, -10, 2, high)), ("storeroom", 9.5, 8, up, (4, 15, 2, 14, high)),
        ("upper_hall", 0, -5, up, (-4, 4, -10, 14, high))]]
    # The garage (the car waits on the drive in front of it).
    ch += wall_x("w_garage_e", 23, -10, 2, 0, WALL_H, COL["wall"])
    ch += wall_z("w_garage_n", 2, 15, 23, 0, WALL_H, COL["wall"])
    ch += wall_z("w_garage_front", -10, 15, 23, 2.9, 0.4, COL["wall"])
    # The car lives in the garage: its up-and-over door stands open, under the ceiling.
    ch.append(obj("garage_door", pos=[19, 2.82, -10.05], rot=[90, 0, 0], comps=[C("PropModel", model="garage_door")]))
    ch.append(floor_tile("drive", 16, 22, -17, -10, 0, COL["sidewalk"]))
    ch.append(floor_tile("front_path", -1.5, 1.5, -17, -10, 0, COL["sidewalk"]))
    ch.append(floor_tile("parking_bay", -22, -16, -17, -6, 0, COL["sidewalk"]))
    # The bay's lines, short of the pavement (which lies over the tile along the road).
    ch += [obj("parking_bay_line%d" % (i + 1), pos=[x, 0.03, -10.2], comps=[mesh("Box", [0.15, 0.01, 8.0], COL["line"],
                                                                               shadows=False, decal=2)])
           for i, x in enumerate([-21.6, -16.4])]
    return obj("house", children=ch)

# ----------------------------------------------------------------------------------------
# The town
# ----------------------------------------------------------------------------------------

ROAD_W = 10.0
# Street centre lines.
R1_Z, R2_X, R3_X, R4_Z = -22.0, -60.0, 60.0, 130.0


# The house's stretch of R1 (x): its parking bay, front path, drive and garage, where the
# on-foot camera looks down on the mother from over the pavement. No lamp stands on the
# house's side of the road there; two stand just beyond its ends and two across the road
# (behind that camera), lighting the road in front of the house, off to the right of the
# menus' picture of it (taken from across the road, left of the door). The other lamps of
# R1 keep clear of these.
HOUSE_FRONT_X = (-26.0, 27.0)
STREET_LIGHTS_X = [-32, 32]
STREET_LIGHTS_ACROSS_X = [-4, 16]
# The junctions (x, z) where roads meet: no lane lines, kerbs or pavements run across them.
JUNCTIONS = [(-60.0, -22.0), (60.0, -22.0), (-60.0, 130.0), (60.0, 130.0)]
DASH, GAP = 3.0, 3.0
PAVE_W = 2.5      # the pavement either side of a road
KERB_H = 0.1


def spans(lo, hi, cuts):
    """[lo, hi] less the open intervals of `cuts`, as a list of (a, b)."""
    out, at = [], lo
    for a, b in sorted(cuts):
        if b <= at or a >= hi:
            continue
        if a > at:
            out.append((at, a))
        at = max(at, b)
    if hi > at:
        out.append((at, hi))
    return [(a, b) for a, b in out if b - a > 0.05]


def road(id, a, b):
    """A straight road between two centre points on a line of constant x or z: the tarmac, a
    dashed centre line and solid edge lines (decals on it), broken where a junction is."""
    (x0, z0), (x1, z1) = a, b
    along_x = abs(z0 - z1) < 1e-6
    if along_x:
        size = [abs(x1 - x0) + ROAD_W, 0.03, ROAD_W]
        lo, hi, fixed = min(x0, x1), max(x0, x1), z0
        cuts = [(jx - ROAD_W / 2, jx + ROAD_W / 2) for jx, jz in JUNCTIONS if abs(jz - fixed) < 1e-6]
    else:
        size = [ROAD_W, 0.03, abs(z1 - z0) + ROAD_W]
        lo, hi, fixed = min(z0, z1), max(z0, z1), x0
        cuts = [(jz - ROAD_W / 2, jz + ROAD_W / 2) for jx, jz in JUNCTIONS if abs(jx - fixed) < 1e-6]
    c = [(x0 + x1) / 2, 0.015, (z0 + z1) / 2]

    def line(name, u0, u1, v, width):
        # a stripe from u0 to u1 along the road, v across it from the centre, local to the road
        mid = (u0 + u1) / 2 - (c[0] if along_x else c[2])
        ln = u1 - u0
        pos = [mid, 0.02, v] if along_x else [v, 0.02, mid]
        dims = [ln, 0.01, width] if along_x else [width, 0.01, ln]
        return obj(name, pos=pos, comps=[mesh("Box", dims, COL["line"], shadows=False, decal=2)])

    kids = []
    n = 0
    for u0, u1 in spans(lo - ROAD_W / 2, hi + ROAD_W / 2, cuts):
        for side in (-1, 1):
            n += 1
            kids.append(line("%s_edge%d" % (id, n), u0 + 0.3, u1 - 0.3, side * (ROAD_W / 2 - 0.35), 0.15))
    n = 0
    for u0, u1 in spans(lo, hi, cuts):
        u = u0 + 1.0
        while u + DASH <= u1 - 1.0:
            n += 1
            kids.append(line("%s_dash%d" % (id, n), u, u + DASH, 0.0, 0.2))
            u += DASH + GAP
    return obj(id, pos=c, comps=[mesh("Box", size, COL["road"], shadows=False)], children=kids)


def pavements(id, a, b, sides=(-1, 1), skip=()):
    """Pavements along a road from a to b on its `sides` (-1: the low x or z side), with a
    kerb stone at the road's edge; none across the junctions, no kerb across `skip` (u0, u1)
    where a drive or a path comes out onto the road."""
    (x0, z0), (x1, z1) = a, b
    along_x = abs(z0 - z1) < 1e-6
    lo, hi, fixed = (min(x0, x1), max(x0, x1), z0) if along_x else (min(z0, z1), max(z0, z1), x0)
    half = ROAD_W / 2
    cuts = [((jx if along_x else jz) - half - PAVE_W, (jx if along_x else jz) + half + PAVE_W)
            for jx, jz in JUNCTIONS if abs((jz if along_x else jx) - fixed) < 1e-6]
    out = []
    for side in sides:
        v = fixed + side * (half + PAVE_W / 2)
        kv = fixed + side * (half + 0.1)
        for i, (u0, u1) in enumerate(spans(lo - half, hi + half, cuts)):
            ln, mid = u1 - u0, (u0 + u1) / 2
            pos = [mid, 0.012, v] if along_x else [v, 0.012, mid]
            dims = [ln, 0.036, PAVE_W] if along_x else [PAVE_W, 0.036, ln]
            name = "%s_%s%d" % (id, "n" if side > 0 and along_x else "s" if along_x else "e" if side > 0 else "w", i + 1)
            out.append(obj(name, pos=pos, comps=[mesh("Box", dims, COL["sidewalk"], shadows=False, decal=3)]))
            for k, (k0, k1) in enumerate(spans(u0, u1, skip)):
                kpos = [(k0 + k1) / 2, KERB_H / 2, kv] if along_x else [kv, KERB_H / 2, (k0 + k1) / 2]
                kdims = [k1 - k0, KERB_H, 0.2] if along_x else [0.2, KERB_H, k1 - k0]
                out.append(obj("%s_kerb%d" % (name, k + 1), pos=kpos,
                               comps=[mesh("Box", kdims, "#d9d6cf", shadows=False)]))
    return out


def parking(id, center, along_x, side, bays=3, length=5.5, width=2.5):
    """Parking bays painted on the road's lane at `side` of a road through `center`: bays
    `length` long side by side along the road, their back line on the kerb's side."""
    cx, cz = center
    out = []
    n = bays + 1
    half = ROAD_W / 2 - 0.35
    depth = width
    for i in range(n):
        u = (i - bays / 2) * length
        # short of the edge line, which it would fight where they cross
        v = side * (half - 0.1 - (depth - 0.1) / 2)
        pos = [cx + u, 0.035, cz + v] if along_x else [cx + v, 0.035, cz + u]
        dims = [0.15, 0.01, depth - 0.1] if along_x else [depth - 0.1, 0.01, 0.15]
        out.append(obj("%s_line%d" % (id, i + 1), pos=pos, comps=[mesh("Box", dims, COL["line"], shadows=False, decal=2)]))
    v = side * (half - depth)
    pos = [cx, 0.035, cz + v] if along_x else [cx + v, 0.035, cz]
    dims = [bays * length, 0.01, 0.15] if along_x else [0.15, 0.01, bays * length]
    out.append(obj("%s_front" % id, pos=pos, comps=[mesh("Box", dims, COL["line"], shadows=False, decal=2)]))
    return out


def lamp_place(road_at, side, along_x):
    """Where a lamp at the back of the pavement on `side` of a road stands, and its turn (the
    head, over +Z of the model, hanging over the road)."""
    u, fixed = road_at
    v = fixed + side * (ROAD_W / 2 + PAVE_W - 0.4)
    pos = [u, 0, v] if along_x else [v, 0, u]
    yaw = (180 if side > 0 else 0) if along_x else (-90 if side > 0 else 90)
    return pos, yaw


def street_lamps(id, a, b, side, every=30.0, phase=0.0, avoid=(), clear=()):
    """Lamps along a road at the back of the pavement on `side`, hanging over the road and lit
    at night; none within 12 m of the places in `avoid` (along the road) where lamps stand,
    none in the stretches `clear` (u0, u1)."""
    (x0, z0), (x1, z1) = a, b
    along_x = abs(z0 - z1) < 1e-6
    lo, hi, fixed = (min(x0, x1), max(x0, x1), z0) if along_x else (min(z0, z1), max(z0, z1), x0)
    out, u, n = [], lo + phase, 0
    while u <= hi:
        if all(abs(u - (jx if along_x else jz)) > ROAD_W for jx, jz in JUNCTIONS
               if abs((jz if along_x else jx) - fixed) < 1e-6) and all(abs(u - w) > 12.0 for w in avoid) \
                and not any(c0 <= u <= c1 for c0, c1 in clear):
            n += 1
            pos, yaw = lamp_place((u, fixed), side, along_x)
            out.append(street_light("%s_%d" % (id, n), pos, yaw))
        u += every
    return out


def building(id, center, size, color, roof=None, collide=True, name=None):
    kids = []
    if roof:
        kids.append(obj(id + "_roof", pos=[0, size[1] / 2 + 0.25, 0], comps=[mesh("Box", [size[0] + 0.6, 0.5, size[2] + 0.6], roof)]))
    comps = [mesh("Box", size, color)]
    if collide:
        comps.append(box_col(size))
    return obj(id, name=name, pos=[center[0], size[1] / 2, center[2]], comps=comps, children=kids)


def model_building(id, model, center, size, yaw):
    """A building drawn by its prop model, solid as a box of `size` (its footprint, x by z
    before the turn; the model is scaled to it where it is made for another size)."""
    scale = None
    made = {"house_a": (12, 12), "house_b": (12, 12), "house_c": (12, 12), "school_building": (24, 18),
            "coffee_shop": (16, 12), "plumber_shop": (16, 12)}.get(model)
    if made and (abs(made[0] - size[0]) > 1e-6 or abs(made[1] - size[2]) > 1e-6):
        scale = [size[0] / made[0], 1, size[2] / made[1]]
    turned = abs(yaw) % 180 == 90
    col = [size[2], size[1], size[0]] if turned else list(size)
    return obj(id, pos=[center[0], 0, center[2]], comps=[box_col(col, [0, size[1] / 2, 0])], children=[
        obj(id + "_model", rot=[0, yaw, 0] if yaw else None, scale=scale, comps=[C("PropModel", model=model)])])


def open_shop(id, x0, x1, z0, z1, color, open_side, floor_color):
    """A shop the mother walks into: three walls, a roof band, the side `open_side` open
    ("W" or "E") except for its corners."""
    h = 3.5
    ch = [floor_tile(id + "_floor", x0, x1, z0, z1, 0, floor_color)]
    ch += wall_z(id + "_s", z0, x0, x1, 0, h, color)
    ch += wall_z(id + "_n", z1, x0, x1, 0, h, color)
    mid = (z0 + z1) / 2
    if open_side == "W":
        ch += wall_x(id + "_e", x1, z0, z1, 0, h, color)
        ch += wall_x(id + "_w", x0, z0, z1, 0, h, color, gaps=[(mid - 2, mid + 2)])
    else:
        ch += wall_x(id + "_w", x0, z0, z1, 0, h, color)
        ch += wall_x(id + "_e", x1, z0, z1, 0, h, color, gaps=[(mid - 2, mid + 2)])
    ch.append(obj(id + "_sign", pos=[(x0 + x1) / 2, h + 0.6, (z0 + z1) / 2],
                  comps=[mesh("Box", [x1 - x0, 1.2, z1 - z0], color)]))
    # Ceiling lights in rows a few metres apart: the roof keeps the sun out, they light the
    # room while someone is in it.
    nx, nz = max(1, round((x1 - x0) / 7.0)), max(1, round((z1 - z0) / 7.0))
    for i in range(nx):
        for j in range(nz):
            ch.append(ceiling_light("%s_light%d" % (id, i * nz + j + 1), x0 + (x1 - x0) * (i + 0.5) / nx,
                                    z0 + (z1 - z0) * (j + 0.5) / nz, 0, (x0, x1, z0, z1, h), range=7.5))
    return obj(id, children=ch)


# The walk-in shops' walls (x0, x1, z0, z1): the pizza shop opens west onto R3, the gym east
# onto R2, each through a 4 m doorway in the middle of that wall.
PIZZA_SHOP = (68.0, 80.0, -2.0, 12.0)
GYM = (-84.0, -68.0, 2.0, 18.0)


def pizza_shop_inside():
    """The pizza shop: the counter across the middle with the seller behind it (the mother
    buys at its west side, on her way in from the doorway at z 3..7), the oven and a back
    counter stacked with boxes along the east wall, the menu over them on the north wall, and
    high tables with stools in the corners by the doorway, clear of her way in and out."""
    x0, x1, z0, z1 = PIZZA_SHOP
    back = x1 - WALL_T / 2          # the east wall's inner face
    north = z1 - WALL_T / 2
    ch = [prop("pizza_counter1", "shop_counter", [76, 0, 4], -90), prop("pizza_counter2", "shop_counter", [76, 0, 6], -90),
          collider("pizza_counter", [76, 0.5, 5], [0.75, 1.0, 4.05]),
          prop("pizza_oven", "pizza_oven", [79, 0, 9], -90),
          collider("pizza_oven_solid", [79, 1.0, 9], [1.4, 2.0, 1.4]),
          prop("pizza_menu", "menu_board", [76.5, 0, north], 180),
          prop("pizza_menu2", "menu_board", [71.5, 0, north], 180),
          prop("pizza_back1", "kitchen_counter", [back - 0.32, 0, 5.0], -90),
          prop("pizza_back2", "kitchen_counter", [back - 0.32, 0, 3.78], -90),
          collider("pizza_back", [back - 0.31, 0.45, 4.39], [0.62, 0.9, 2.44]),
          prop("pizza_plant", "plant", [back - 0.3, 0, -1.5], 0)]
    # the boxes waiting on the back counter, a tall pile and a short one, none quite square
    for i, turn in enumerate([0, 4, -3, 6, -2, 3]):
        ch.append(prop("pizza_boxes%d" % (i + 1), "pizza_box", [back - 0.32, 0.9 + i * 0.05, 5.05], turn))
    for i, turn in enumerate([2, -5]):
        ch.append(prop("pizza_boxes%d" % (i + 7), "pizza_box", [back - 0.32, 0.9 + i * 0.05, 3.7], turn))
    # high tables, two stools at each (along X), in the four corners of the customers' side
    for i, (x, z) in enumerate([(70.0, 0.2), (73.3, 0.2), (70.0, 9.8), (73.3, 9.8)]):
        n = i + 1
        ch += [prop("pizza_table%d" % n, "bar_table", [x, 0, z]),
               prop("pizza_stool%da" % n, "bar_stool", [x - 0.6, 0, z]),
               prop("pizza_stool%db" % n, "bar_stool", [x + 0.6, 0, z]),
               collider("pizza_table%d_solid" % n, [x, 0.5, z], [1.6, 1.0, 0.8])]
    return ch


def treadmill_solid(id, x, z):
    """A treadmill along X (console at -X, as the gym's are turned) to the physics: its deck,
    low enough to stand on, and the console end at full height."""
    return [collider(id + "_deck", [x, 0.09, z], [1.9, 0.18, 0.8]),
            collider(id + "_console", [x - 0.85, 0.68, z], [0.2, 1.36, 0.8])]


def gym_inside():
    """The gym: three treadmills in a row down the middle, the mother's nearest the doorway
    (she walks in along z 10 and steps on it from its east end), mirrors along the south
    wall and behind the weights (benches and a dumbbell rack) along the north wall, mats in
    the west."""
    x0, x1, z0, z1 = GYM
    south, north, west = z0 + WALL_T / 2, z1 - WALL_T / 2, x0 + WALL_T / 2
    ch = [prop("treadmill", "treadmill", [-76, 0, 10], -90),
          prop("treadmill2", "treadmill", [-76, 0, 7], -90),
          prop("treadmill3", "treadmill", [-76, 0, 4], -90)]
    ch += treadmill_solid("treadmill_solid", -76, 10) + treadmill_solid("treadmill2_solid", -76, 7)
    ch += treadmill_solid("treadmill3_solid", -76, 4)
    ch += [prop("weights", "weights_bench", [-80, 0, 15], 0),
           collider("weights_solid", [-80, 0.58, 14.98], [1.4, 1.16, 1.24]),
           prop("weights2", "weights_bench", [-72, 0, 15.6], 0),
           collider("weights2_solid", [-72, 0.58, 15.58], [1.4, 1.16, 1.24]),
           prop("dumbbells", "dumbbell", [-78.5, 0, 15.6], 0),
           prop("dumbbell_rack", "dumbbell_rack", [-76, 0, north - 0.32], 180),
           collider("dumbbell_rack_solid", [-76, 0.45, north - 0.32], [1.6, 0.9, 0.5]),
           prop("gym_plant", "plant", [west + 0.25, 0, north - 0.25], 0)]
    # Mirrors behind the rack and the benches, and along the south wall, which the treadmill's
    # cutscene films (the on-foot camera lowers that wall between itself and her, and the
    # mirrors hung on it go with it).
    ch += [prop("gym_mirror%d" % (i + 1), "wall_mirror", [x, 0, north], 180)
           for i, x in enumerate([-79.0, -77.0, -75.0, -73.0, -71.0])]
    ch += [prop("gym_mirror_s%d" % (i + 1), "wall_mirror", [x, 0, south], 0)
           for i, x in enumerate([-82.0, -80.0, -78.0, -76.0, -74.0, -72.0])]
    ch += [prop("gym_mat%d" % (i + 1), "gym_mat", [x, 0.024, 7.5], 90) for i, x in enumerate([-82.9, -81.7])]
    ch += [prop("gym_mat3", "gym_mat", [-82.3, 0.024, 11.2], 0)]
    # gym-goers: one runs on the middle treadmill, one lifts weights beside the first bench
    ch += [obj("gymgoer_running", pos=[-76, 0.19, 7], rot=[0, -90, 0],
               comps=[C("CharacterModel", model="gymgoer", outfit="default", clip="treadmill")]),
           obj("gymgoer_lifting", pos=[-81.05, 0, 14.7], rot=[0, 90, 0],
               comps=[C("CharacterModel", model="gymgoer", outfit="default", clip="weights")], children=[
                   # the curls' dumbbells, one in each fist, the grip across the palm
                   obj("gymgoer_dumbbell_%s" % side, comps=[C("PropModel", model="dumbbell", character="gymgoer_lifting",
                                                              bone="hand." + side, offset=[0, 0.03, 0])])
                   for side in ("L", "R")])]
    return ch


def tree(id, x, z, s=1.0):
    # each turned its own way, so that a row of the one model does not look stamped
    yaw = (x * 37.0 + z * 11.0) % 360.0
    return obj(id, pos=[x, 0, z], rot=[0, round(yaw, 1), 0], scale=[s, s, s] if s != 1.0 else None,
               comps=[C("PropModel", model="tree")])


def town():
    ch = [obj("ground", pos=[0, -0.5, 50], comps=[mesh("Box", [520, 1.0, 520], COL["grass"], shadows=False),
                                                   box_col([520, 1.0, 520])])]
    ch += [road("road_r1", (-100, R1_Z), (110, R1_Z)),
           road("road_r2", (R2_X, R1_Z), (R2_X, R4_Z)),
           road("road_r3", (R3_X, R1_Z), (R3_X, R4_Z)),
           road("road_r4", (R2_X, R4_Z), (R3_X, R4_Z))]
    # The school, west of R2.
    ch.append(model_building("school", "school_building", [-85, 0, 50], [24, 8, 18], 90))
    ch.append(prop("school_flag", "flagpole", [-69, 0, 41], 90))
    ch.append(floor_tile("school_yard", -76, -65.5, 38, 62, 0, "#d8c7b0"))
    # Games painted on the yard: a hopscotch and a circle.
    ch += [obj("school_hop%d" % (i + 1), pos=[-72.5, 0.03, 56 - i * 0.9], comps=[
        mesh("Box", [0.8 if i % 3 != 1 else 1.7, 0.01, 0.8], "#f2f2e6" if i % 2 else "#e9c46a", shadows=False, decal=2)])
           for i in range(6)]
    ch.append(obj("school_ring", pos=[-72.5, 0.03, 44], comps=[mesh("Cylinder", [3.0, 0.01, 3.0], "#e76f51", shadows=False,
                                                                     decal=2)]))
    ch += [prop("school_sign", "school_sign", [-66, 0, 40.5], 90),
           prop("school_bench", "bench", [-69.3, 0, 56], 90)]
    # The yard's railings along the pavement, the gate open in the middle (facing the road).
    ch.append(prop("school_gate", "school_gate", [-67.6, 0, 50], 90))
    for i, z in enumerate([39, 41, 43, 45, 47, 53, 55, 57, 59, 61]):
        ch.append(prop("school_fence%d" % (i + 1), "fence", [-67.6, 0, z], 90))
    ch += [collider("school_fence_s", [-67.6, 0.6, 42.9], [0.1, 1.2, 9.8]),
           collider("school_fence_n", [-67.6, 0.6, 57.1], [0.1, 1.2, 9.8])]
    # The park with the dog, east of R3.
    ch.append(floor_tile("park_lawn", 68, 110, 40, 80, 0, COL["park"]))
    ch += [tree("park_tree%d" % (i + 1), x, z) for i, (x, z) in
           enumerate([(72, 44), (90, 46), (104, 52), (100, 72), (84, 76), (72, 74), (96, 62)])]
    ch += [prop("park_bench", "bench", [76, 0, 66], 180), prop("park_bench2", "bench", [90, 0, 56.5], 0),
           street_light("park_lamp", [66, 0, 54], 0)]
    ch += [prop("dog_house", "kennel", [86, 0, 60], 0), collider("dog_house_solid", [86, 0.7, 60], [1.2, 1.4, 1.4])]
    # Street lights along the house's street, hanging over the road: beside the house and
    # across the road from it.
    ch += [street_light("street_light%d" % (i + 1), *lamp_place((x, R1_Z), side, True))
           for i, (x, side) in enumerate([(x, 1) for x in STREET_LIGHTS_X] + [(x, -1) for x in STREET_LIGHTS_ACROSS_X])]
    ch.append(floor_tile("park_path", 64.5, 80, 55, 59, 0, COL["sidewalk"], layer=2))
    # The coffee shop and the plumber's, north of R4.
    ch.append(model_building("coffee_shop", "coffee_shop", [-25, 0, 146], [16, 5, 12], 180))
    ch.append(prop("coffee_awning", "awning", [-25, 0, 139.1], 180))
    # A table outside with two chairs at its ends (the couple sit facing each other).
    ch += [prop("coffee_table", "dining_table", [-25, 0, 137.5], 0),
           prop("coffee_chair1", "chair", [-26.05, 0, 137.5], 90), prop("coffee_chair2", "chair", [-23.95, 0, 137.5], -90),
           prop("coffee_table2", "dining_table", [-30, 0, 138], 0),
           prop("coffee_chair3", "chair", [-31.05, 0, 138], 90), prop("coffee_chair4", "chair", [-28.95, 0, 138], -90),
           prop("coffee_cups2", "coffee_cup", [-30.3, 0.75, 138], 0),
           prop("sign_coffee", "sign_coffee", [-19, 0, 137.5], 180),
           prop("sign_plumber", "sign_plumber", [31, 0, 138.5], 180)]
    # A paved terrace in front of the coffee shop, with more tables under parasols.
    ch.append(floor_tile("coffee_terrace", -37, -13, 137.5, 140, 0, "#d8b48f"))
    ch += [prop("coffee_outside%d" % (i + 1), "cafe_table", [x, 0, 137.6], 0) for i, x in enumerate([-21.5, -35.5])]
    ch.append(model_building("plumber_shop", "plumber_shop", [25, 0, 146], [16, 5, 12], 180))
    ch.append(prop("plumber_pipe", "pipe_sign", [25, 5.2, 139.8], 180))
    # The pizza shop (east of R3) and the gym (west of R2): the mother walks into them.
    ch.append(open_shop("pizza_shop", *PIZZA_SHOP, COL["pizza"], "W", "#ffe8d6"))
    ch += pizza_shop_inside()
    ch.append(prop("sign_pizza", "sign_pizza", [66.5, 0, -1], -90))
    ch.append(open_shop("gym", *GYM, COL["gym"], "E", "#dee2e6"))
    ch += gym_inside()
    ch.append(prop("sign_gym", "sign_gym", [-66.5, 0, 1], 90))
    # Other houses of the street, the town's green.
    # The neighbours' houses face the road: three kinds, turned and mixed along the street.
    for i, (x, kind) in enumerate([(-40, "house_b"), (40, "house_c"), (85, "house_a")]):
        ch.append(model_building("neighbour%d" % (i + 1), kind, [x, 0, -5], [12, 6, 12], 180))
    for i, (x, kind) in enumerate([(-40, "house_a"), (0, "house_c"), (40, "house_b"), (85, "house_c"), (-85, "house_b")]):
        ch.append(model_building("south_house%d" % (i + 1), kind, [x, 0, -42], [12, 6, 10], 0))
    # Pavements and kerbs along the roads (the drives and paths of the house come out onto
    # R1 through gaps in the kerb), lamps along them, parking bays at the places one drives to.
    ch += pavements("pave_r1", (-100, R1_Z), (110, R1_Z), skip=[(-22.5, -15.5), (-2, 2), (15.5, 22.5)])
    ch += pavements("pave_r2", (R2_X, R1_Z), (R2_X, R4_Z), skip=[(47, 53), (-3, 3)])
    ch += pavements("pave_r3", (R3_X, R1_Z), (R3_X, R4_Z), skip=[(2, 13), (54.5, 59.5)])
    ch += pavements("pave_r4", (R2_X, R4_Z), (R3_X, R4_Z), skip=[(-28, -22), (22, 28)])
    ch += street_lamps("lamp_r1", (-100, R1_Z), (110, R1_Z), 1, every=40.0, phase=15.0, avoid=STREET_LIGHTS_X,
                       clear=[HOUSE_FRONT_X])
    ch += street_lamps("lamp_r2", (R2_X, R1_Z), (R2_X, R4_Z), 1, every=40.0, phase=14.0)
    ch += street_lamps("lamp_r3", (R3_X, R1_Z), (R3_X, R4_Z), -1, every=40.0, phase=34.0)
    ch += street_lamps("lamp_r4", (R2_X, R4_Z), (R3_X, R4_Z), -1, every=40.0, phase=20.0)
    ch += parking("park_school", (R2_X, 50), False, -1)
    ch += parking("park_park", (R3_X, 62), False, 1)
    ch += parking("park_pizza", (R3_X, 12), False, 1)
    ch += parking("park_gym", (R2_X, 0), False, -1)
    ch += parking("park_coffee", (-25, R4_Z), True, 1)
    ch += parking("park_plumber", (25, R4_Z), True, 1)
    ch += [tree("tree%d" % (i + 1), x, z) for i, (x, z) in
           enumerate([(-30, 40), (-10, 70), (20, 50), (35, 95), (-35, 105), (0, 110), (-45, 15), (45, 20)])]
    ch.append(floor_tile("town_square", -20, 20, 30, 80, 0, "#cdb4db"))
    ch += town_edge()
    return obj("town", children=ch)


# The town ends at barriers a driver can see (red and white blocks with a collider) and green
# hills behind them: x -110..124, z -58..170.
EDGE = (-110.0, 124.0, -58.0, 170.0)


def town_edge():
    x0, x1, z0, z1 = EDGE
    out = []
    sides = [("s", (x0, z0), (x1, z0)), ("n", (x0, z1), (x1, z1)), ("w", (x0, z0), (x0, z1)), ("e", (x1, z0), (x1, z1))]
    for name, (ax, az), (bx, bz) in sides:
        along_x = az == bz
        length = abs(bx - ax) if along_x else abs(bz - az)
        size = [length + 1.0, 1.1, 1.0] if along_x else [1.0, 1.1, length + 1.0]
        c = [(ax + bx) / 2, 0.55, (az + bz) / 2]
        kids = []
        n = int(length // 4)
        for i in range(n):
            t = (i + 0.5) / n
            px, pz = ax + (bx - ax) * t, az + (bz - az) * t
            if i % 2 == 0:
                kids.append(obj("edge_%s_stripe%d" % (name, i), pos=[px - c[0], 0.6, pz - c[2]],
                                comps=[mesh("Box", [2.0, 0.3, 1.05] if along_x else [1.05, 0.3, 2.0], COL["white"])]))
        out.append(obj("edge_%s" % name, pos=c, comps=[mesh("Box", size, "#d62828"), box_col(size)], children=kids))
        # Hills beyond the barrier.
        for i in range(int(length // 30) + 1):
            t = i / max(1, int(length // 30))
            px, pz = ax + (bx - ax) * t, az + (bz - az) * t
            off = {"s": (0, -22), "n": (0, 22), "w": (-22, 0), "e": (22, 0)}[name]
            out.append(obj("hill_%s%d" % (name, i), pos=[px + off[0], -4, pz + off[1]],
                           comps=[mesh("Sphere", [44, 22, 44], "#5a9a3f", shadows=False)]))
    return out

# ----------------------------------------------------------------------------------------
# People, the player, the car
# ----------------------------------------------------------------------------------------

# The clothes objects the chains show and hide, under the player's models.
# The clothes a cutscene puts on the walking player, by her or his model: (object id, the
# model's outfit). Each comes before the day's clothes, so while a cutscene's key has shown
# one (she changed for yoga, ran at the gym, put on her night dress) it is what is worn over
# whichever the day's steps show; hidden again when the next level's scene loads.
CUTSCENE_CLOTHES = {
    "motherchr1": [("motheryoga", "yoga"), ("mothergym", "gym"), ("mothernight", "nightdress")],
    "boychar1": [("boypyjamas", "pyjamas")],
    "girlchr": [("girlpyjamas", "pyjamas")],
}
CLOTHES = {
    "mother": ["motherdress1", "motherdress2", "motherdress3"],
    "son": ["boyclothe1", "boycloth2"],
    "daughter": ["girlcloth1", "girlcloth2"],
}


def model(id, outfit, clothes, extra=(), active=True):
    """A character model on the walking player: the model of the avatar the player's animator
    has (the chain swaps it), in the outfit of its shown clothes object (a child each): those
    a cutscene puts on first, then the day's."""
    ch = [obj(cid, name=name, active=False) for cid, name in CUTSCENE_CLOTHES.get(id, [])]
    ch += [obj(cid, active=shown) for cid, shown in clothes]
    ch += list(extra)
    return obj(id, active=active, comps=[C("CharacterModel", outfit=outfit)], children=ch)


def carried(id, model, offset, active=False, comps=(), lift=0.0, scale=1.0, hold=None):
    """Something in the mother's hands: its prop model, `lift` metres above the object (the
    object's place is what the day's rules know it by). With `hold` (bone, offset, rotation)
    the model is drawn held by that bone of her model instead, moving with her arms."""
    held = {}
    if hold:
        held = dict(character="motherchr1", bone=hold[0], offset=hold[1], rotation=hold[2])
        if len(hold) > 3:
            held["turn_with_bone"] = hold[3]
        if len(hold) > 4:
            held["on_floor"] = hold[4]
    return obj(id, pos=offset, active=active, comps=list(comps), children=[
        obj(id + "_model", pos=[0, lift, 0] if lift and not hold else None,
            scale=[scale] * 3 if scale != 1.0 else None, comps=[C("PropModel", model=model, **held)])])


# Level on the palms of both hands: the place of the right hand, the turn of the body.
ON_PALMS = ("hand.R", [-0.1, 0.02, 0.08], [0, 0, 0], False)


def player():
    mother_props = [
        # The plates a little larger than on the table: they are what she is taking there. Each
        # lies on her palms, between her hands: from the right one, half the hands' span across.
        carried("breakfast1", "plate_breakfast", [0, 1.05, 0.35], scale=1.5, hold=ON_PALMS),
        carried("lunch1", "plate_cookies", [0, 1.05, 0.35], scale=1.5, hold=ON_PALMS),
        carried("pizzabox", "pizza_box", [0, 1.02, 0.38], hold=ON_PALMS),
        # The vacuum cleaner in her hands cleans what it touches (the room-cleaning counter);
        # its handle's top is in her right hand, leant forward so its head is on the floor ahead;
        # it leans more or less as her hand goes down or up (striding) and its head stays there.
        carried("vacumn1", "vacuum", [0.25, 0.2, 0.55], lift=-0.2,
                hold=("hand.R", [0, -0.79, 0.74], [-43, 0, 0], False, True),
                comps=[C("SphereCollider", radius=0.7, center=[0, 0.0, 0.1], is_trigger=True),
                       C("clean", clean1=10, cleanText="cleanText", cleantextpic="cleantextpic")]),
    ]
    return obj("player1", tag="Player", active=False, pos=[0, 0, -6], comps=[
        C("CapsuleCollider", radius=0.3, height=1.7, center=[0, 0.85, 0]),
        C("Rigidbody", isKinematic=True, useGravity=False),
        C("CharacterController", controls="PlayerCanvas", speed=4.0, radius=0.3, height=1.7,
          step_height=0.35, max_slope=45.0),
        C("Animator", avatar="mother", controller="human"),
        C("playerhandler", **PLAYERHANDLER_FIELDS),
    ], children=[
        model("motherchr1", "motherdress1",
              [("motherdress1", True), ("motherdress2", False), ("motherdress3", False)], extra=mother_props),
        model("fatherchr1", "home", [], active=False),
        model("boychar1", "boyclothe1", [("boyclothe1", True), ("boycloth2", False)], active=False),
        model("girlchr", "girlcloth1", [("girlcloth1", True), ("girlcloth2", False)], active=False),
    ])


def wheel(id, pos, extra=()):
    return obj(id, pos=pos, children=[car_tyre(id + "_tyre", pos[0])], comps=list(extra))


CAR_START = [19, 0, -15]


def car():
    return obj("car", tag="Player", pos=CAR_START, rot=[0, 180, 0], comps=[
        C("Rigidbody", mass=1200, isKinematic=True),
        box_col([1.8, 0.9, 4.2], [0, 0.85, 0]),
        C("VehicleController", controls="RccCanvas", front_wheels=["car_wfl", "car_wfr"],
          rear_wheels=["car_wrl", "car_wrr"], wheel_radius=0.35, max_speed=18.0,
          bounds_min=[EDGE[0] - 2, -20, EDGE[2] - 2], bounds_max=[EDGE[1] + 2, 60, EDGE[3] + 2]),
        C("AudioSource", clip="coin", volume=0.8),
        C("carplayerhandler", **CARPLAYERHANDLER_FIELDS),
    ], children=[
        obj("car_body", scale=[CAR_SCALE] * 3, comps=[C("PropModel", model="car_body")]),
        # Whoever the player steers, at the wheel while the driving controls are shown, and
        # while a cutscene films the car she stays in (its level file's "at_the_wheel").
        obj("car_driver", pos=CAR_DRIVER, comps=[
            C("CharacterModel", clip="drive", animator="player1", shown_with=["RccCanvas"] + AT_THE_WHEEL,
              clothes=[cid for m in CUTSCENE_CLOTHES.values() for cid, _ in m] + CLOTHES["mother"] + CLOTHES["son"]
              + CLOTHES["daughter"],
              outfit="motherdress1")]),
        wheel("car_wfl", [-0.85, 0.35, 1.35]), wheel("car_wfr", [0.85, 0.35, 1.35]),
        wheel("car_wrl", [-0.85, 0.35, -1.35]), wheel("car_wrr", [0.85, 0.35, -1.35]),
    ] + car_riders())


# Who can ride with her and what they wear, and the seats (car space; she drives on the right):
# the one beside her, and the two behind. A level object names its riders in "riders", each
# by name ("son") or by name and seat (["plumber", "behind_her"]), so that whoever gets in or
# out does it on the kerb side. A rider is drawn while one of the objects that name him or
# her is shown: the guide path of a drive they ride along, or a cutscene that films them in
# the car. A cutscene whose own double of a rider gets in or out names him or her in
# "riders_acted": the car's rider is not drawn meanwhile, so nobody is there twice.
# (What they wear, their seat, how much lower than a child they sit: grown-ups' heads stay
# under the roof.)
RIDER_LOOKS = {"husband": ("home", "beside_her", 0.1), "plumber": ("overalls", "beside_her", 0.1),
               "son": ("boycloth2", "behind_her", 0.0), "daughter": ("girlcloth2", "behind_beside", 0.0)}
SEATS = {"beside_her": [0.41, 0.3, -0.3], "behind_her": [-0.4, 0.3, -1.05], "behind_beside": [0.4, 0.3, -1.05]}
RIDERS = {}  # (rider, seat) -> the ids of the level objects that show him or her there
RIDERS_ACTED = {}  # rider -> the cutscenes whose own double of him or her gets in or out ("riders_acted")


def car_riders():
    return [obj("car_rider_%s_%s" % (who, seat), pos=[SEATS[seat][0], round(SEATS[seat][1] - RIDER_LOOKS[who][2], 3),
                                                        SEATS[seat][2]], comps=[
        C("CharacterModel", model=who, outfit=RIDER_LOOKS[who][0], clip="sit", shown_with=RIDERS[(who, seat)],
          hidden_with=RIDERS_ACTED.get(who, []), cast_shadows=False)])
        for who, seat in sorted(RIDERS)]

# ----------------------------------------------------------------------------------------
# The levels: scenes/levels/levelN.json, merged as they are
# ----------------------------------------------------------------------------------------
#
# A level file is what a level designer edits:
#   { "spawn": "level0_spawn",                      the marker the level puts the player on
#     "time_of_day": "morning",                     morning, day, evening or night (lamps lit)
#     "markers": [ { "id": "level0_spawn", "position": [8, 0, 5], "rotation": [0, 0, 0] } ],
#     "objects": [ ...its task spots, guide paths, cutscenes and props... ] }
# The objects become the children of the level's group "LevelN" (which carries the level's
# TimeOfDay) and the markers go into
# "markers", both unchanged. An object or marker whose id is the name of a field of
# playerhandler or carplayerhandler fills that field ("waytobrush", "cutscene1", "pickpos").

PLAYERHANDLER_FIELDS = {}
CARPLAYERHANDLER_FIELDS = {}
MARKERS = []  # position markers and spawn points (outside the level groups)
def levels_dir(argv):
    """scenes/levels, or --levels DIR (to try a level file out, or to test the checks)."""
    for i, a in enumerate(argv):
        if a == "--levels" and i + 1 < len(argv):
            return argv[i + 1]
    return os.path.join(SCENES, "levels")


LEVELS_DIR = levels_dir(sys.argv[1:])


def marker(name, pos, yaw=0.0):
    MARKERS.append(obj(name, pos=pos, rot=[0, yaw, 0]))
    return name


HOME_POS = (-19.0, 0, -9.0)   # where the car is left at home
HOME_WALK = (-13.0, 0, -12.0)  # where the mother gets out at home


TIMES_OF_DAY = ("morning", "day", "evening", "night")  # the renderer's light for each


def read_level(n):
    path = os.path.join(LEVELS_DIR, "level%d.json" % n)
    rel = os.path.relpath(path, ROOT) if os.path.abspath(path).startswith(ROOT + os.sep) else path
    try:
        with open(path, encoding="utf-8") as fh:
            data = json.load(fh)
    except FileNotFoundError:
        sys.exit("gen_scenes: %s is missing" % rel)
    except json.JSONDecodeError as e:
        sys.exit("gen_scenes: %s: line %d column %d: %s" % (rel, e.lineno, e.colno, e.msg))
    if not isinstance(data, dict):
        sys.exit("gen_scenes: %s: expected an object with \"spawn\", \"markers\" and \"objects\"" % rel)
    for key in data:
        if key not in ("spawn", "time_of_day", "markers", "objects", "comment"):
            sys.exit("gen_scenes: %s: unknown field \"%s\"" % (rel, key))
    for key, kind in (("spawn", str), ("markers", list), ("objects", list)):
        if not isinstance(data.get(key), kind):
            sys.exit("gen_scenes: %s: \"%s\" must be %s" % (rel, key, "a marker id" if kind is str else "an array"))
    if data.get("time_of_day") not in TIMES_OF_DAY:
        sys.exit("gen_scenes: %s: \"time_of_day\" must be one of %s, not %s" % (
            rel, ", ".join('"%s"' % t for t in TIMES_OF_DAY),
            json.dumps(data["time_of_day"]) if "time_of_day" in data else "missing"))
    data["file"] = rel
    marker_ids = [m.get("id") for m in data["markers"] if isinstance(m, dict)]
    if data["spawn"] not in marker_ids:
        sys.exit("gen_scenes: %s: the spawn \"%s\" is not one of its markers" % (rel, data["spawn"]))
    return data


def check_level_objects(objs, where):
    """A level file is merged as it is: a class or field the game does not have is an error
    here, even with --lenient (which only leaves such things out of the generated parts)."""
    for i, o in enumerate(objs):
        at = "%s: objects/%d (%s)" % (where, i, o.get("id", "?")) if isinstance(o, dict) else where
        if not isinstance(o, dict):
            sys.exit("gen_scenes: %s: an object must be a JSON object" % at)
        for c in o.get("components", []):
            t = c.get("type")
            if t not in REGISTRY:
                sys.exit("gen_scenes: %s: the game has no component %s" % (at, t))
            for k in c:
                if k not in ("type", "comment") and k not in REGISTRY[t][0]:
                    sys.exit("gen_scenes: %s: %s has no field \"%s\"" % (at, t, k))
        check_level_objects(o.get("children", []), at)


# The bones of every character model, by which a prop may be held.
CHARACTER_BONES = ["hips", "spine", "chest", "neck", "head"] + [
    part + "." + side for side in "LR" for part in ("shoulder", "upper_arm", "lower_arm", "hand")] + [
    part + "." + side for side in "LR" for part in ("upper_leg", "lower_leg", "foot")]
# The player's models (made here, not in a level file) that may hold a prop too.
PLAYER_MODELS = ("motherchr1", "fatherchr1", "boychar1", "girlchr")


def check_held_props(objs, where):
    """A prop held in a hand names a character of the level (or the player's model) and one
    of its bones."""
    people = set(PLAYER_MODELS)

    def gather(os_):
        for o in os_:
            if isinstance(o, dict):
                if o.get("prefab") == "character" or any(
                        isinstance(c, dict) and c.get("type") == "CharacterModel" for c in o.get("components", [])):
                    people.add(o.get("id"))
                gather(o.get("children", []))
    gather(objs)

    def check(os_, at_):
        for i, o in enumerate(os_):
            if not isinstance(o, dict):
                continue
            at = "%s: %s (%s)" % (at_, "objects/%d" % i if at_ == where else "children/%d" % i, o.get("id", "?"))
            for c in o.get("components", []):
                if not isinstance(c, dict) or c.get("type") != "PropModel" or not ("character" in c or "bone" in c):
                    continue
                who, bone = c.get("character"), c.get("bone")
                if not isinstance(who, str) or who not in people:
                    sys.exit("gen_scenes: %s: PropModel.character: %s is no character of this level" % (
                        at, json.dumps(who)))
                if bone not in CHARACTER_BONES:
                    sys.exit("gen_scenes: %s: PropModel.bone: %s is no bone of a character (%s)" % (
                        at, json.dumps(bone), ", ".join(CHARACTER_BONES)))
            check(o.get("children", []), at)
    check(objs, where)


# A cutscene's camera where the level file gives none: behind and above the cutscene's own
# place, looking along it.
SHOT_DEFAULT = {"shot_pos": [0, 2.3, -3.4], "shot_rot": [22, 0, 0], "fov": 55}
CAMERA_FIELDS = ("position", "offset", "target", "fov", "comment")  # and "at" in a list of shots
ACTOR_AIM = 1.0  # a camera aimed at people looks at their chests


def cutscene_people(cut):
    """{id: place} of the people of a cutscene, in its own space: where each stands at the
    event, its last "pos" key (else its position)."""
    people = {c.get("id"): list(c.get("position", [0, 0, 0])) for c in cut.get("children", [])
              if isinstance(c, dict) and c.get("prefab") == "character"}
    for comp in cut.get("components", []):
        if comp.get("type") == "KeyframeClip":
            for k in sorted((k for k in comp.get("keys", []) if isinstance(k, dict)), key=lambda k: k.get("t", 0)):
                if k.get("what") == "pos" and k.get("target") in people and isinstance(k.get("v"), list):
                    people[k["target"]] = list(k["v"])
    return people


def is_point(v):
    return isinstance(v, list) and len(v) == 3 and all(isinstance(x, (int, float)) and not isinstance(x, bool)
                                                       and math.isfinite(x) for x in v)


def shot_of(cam, people, at):
    """(position, [pitch, yaw, 0], fov) of one shot: a "camera" object of a level file."""
    if not isinstance(cam, dict):
        sys.exit("gen_scenes: %s: camera must be an object with \"position\" or \"offset\"" % at)
    for k in cam:
        if k not in CAMERA_FIELDS:
            sys.exit("gen_scenes: %s: camera has no field \"%s\" (it takes position, offset, target, fov and at)"
                     % (at, k))
    if ("position" in cam) == ("offset" in cam):
        sys.exit("gen_scenes: %s: camera needs one of \"position\" and \"offset\"" % at)
    target = cam.get("target", sorted(people))
    if isinstance(target, str):
        target = [target]
    if isinstance(target, list) and target and all(isinstance(t, str) for t in target):
        for t in target:
            if t not in people:
                sys.exit("gen_scenes: %s: camera.target: \"%s\" is none of this cutscene's people (%s)"
                         % (at, t, ", ".join(sorted(people)) or "it has none"))
        aim = [sum(people[t][i] for t in target) / len(target) for i in range(3)]
        aim[1] += ACTOR_AIM
    elif is_point(target):
        aim = [float(x) for x in target]
    else:
        sys.exit("gen_scenes: %s: camera.target must be three numbers, a person's id or a list of them" % at)
    key = "position" if "position" in cam else "offset"
    if not is_point(cam[key]):
        sys.exit("gen_scenes: %s: camera.%s must be three numbers" % (at, key))
    pos = [float(x) for x in cam[key]] if key == "position" else [aim[i] + cam[key][i] for i in range(3)]
    fov = cam.get("fov", SHOT_DEFAULT["fov"])
    if isinstance(fov, bool) or not isinstance(fov, (int, float)) or not 15 <= fov <= 100:
        sys.exit("gen_scenes: %s: camera.fov must be a number of degrees from 15 to 100" % at)
    d = [aim[i] - pos[i] for i in range(3)]
    flat = math.hypot(d[0], d[2])
    if flat + abs(d[1]) < 0.2:
        sys.exit("gen_scenes: %s: camera.%s is on its target" % (at, key))
    if abs(d[1]) > 4.0 * flat:
        sys.exit("gen_scenes: %s: camera.%s looks straight up or down at its target" % (at, key))
    rot = [round(math.degrees(math.atan2(-d[1], flat)), 2), round(math.degrees(math.atan2(d[0], d[2])), 2), 0]
    return [round(x, 3) for x in pos], rot, fov


CUT = 0.001  # a cut between two shots: the camera moves in this time, less than a frame


def cutscene_camera(cut, at):
    """The shot of a cutscene from its "camera" (taken off the object, which the engine would
    refuse): the prefab's params shot_pos, shot_rot and fov. In the cutscene's own space:
      "position": [x, y, z]  where the camera stands, or
      "offset": [x, y, z]    where it stands from its target;
      "target": [x, y, z], a person's id, or a list of them (their middle, at chest height;
                             default: all the cutscene's people);
      "fov": degrees (default 55).
    A list of such shots cuts from one to the next: each after the first gives "at", the
    second of the cutscene it starts at (later than the one before, within its duration); the
    first gives the fov of all. The cuts are keys of the shot's place and turn."""
    params = cut.setdefault("params", {})
    if not isinstance(params, dict):
        sys.exit("gen_scenes: %s: params must be an object" % at)
    cam = cut.pop("camera", None)
    if cam is None:
        for k, v in SHOT_DEFAULT.items():
            params.setdefault(k, v)
        return
    people = cutscene_people(cut)
    shots = cam if isinstance(cam, list) else [cam]
    if not shots:
        sys.exit("gen_scenes: %s: camera: a list of shots needs at least one" % at)
    duration = params.get("duration", 0)
    made, last = [], None
    for i, c in enumerate(shots):
        where = at if not isinstance(cam, list) else "%s: camera/%d" % (at, i)
        when = c.get("at", 0) if isinstance(c, dict) else 0
        if i == 0 and isinstance(c, dict) and "at" in c and when != 0:
            sys.exit("gen_scenes: %s: the first shot starts at 0" % where)
        if i > 0:
            if not isinstance(c, dict) or "at" not in c:
                sys.exit("gen_scenes: %s: a shot after the first needs \"at\" (seconds)" % where)
            if isinstance(when, bool) or not isinstance(when, (int, float)) or not last + CUT < when < duration:
                sys.exit("gen_scenes: %s: at must be after the shot before and within the cutscene's %s s"
                         % (where, duration))
            if "fov" in c:
                sys.exit("gen_scenes: %s: only the first shot gives the fov" % where)
        made.append((when,) + shot_of({k: v for k, v in c.items() if k != "at"} if isinstance(c, dict) else c,
                                      people, where))
        last = when
    params["shot_pos"], params["shot_rot"], params["fov"] = made[0][1], made[0][2], made[0][3]
    if len(made) == 1:
        return
    clip = next((c for c in cut.get("components", []) if c.get("type") == "KeyframeClip"), None)
    if clip is None:
        sys.exit("gen_scenes: %s: camera: cuts between shots need the cutscene's KeyframeClip" % at)
    shot = cut["id"] + "/shot"
    keys = clip.setdefault("keys", [])
    for i, (when, pos, rot, _) in enumerate(made):
        times = [when] + ([round(made[i + 1][0] - CUT, 4)] if i + 1 < len(made) else [])
        for t in times:
            keys.append({"t": t, "target": shot, "what": "pos", "v": pos})
            keys.append({"t": t, "target": shot, "what": "rot", "v": rot})


# The cutscenes during which the car's driver stays at the wheel (a level file's
# "at_the_wheel": true): the car's driver is drawn while one of them plays.
AT_THE_WHEEL = []


def place_cameras(objs, where):
    for i, o in enumerate(objs):
        at = "%s: objects/%d (%s)" % (where, i, o.get("id", "?"))
        if o.get("prefab") == "cutscene":
            cutscene_camera(o, at)
            wheel = o.pop("at_the_wheel", False)
            if not isinstance(wheel, bool):
                sys.exit("gen_scenes: %s: at_the_wheel must be true or false" % at)
            if wheel:
                AT_THE_WHEEL.append(o["id"])
        elif "camera" in o:
            sys.exit("gen_scenes: %s: camera: only a cutscene has a camera" % at)
        elif "at_the_wheel" in o:
            sys.exit("gen_scenes: %s: at_the_wheel: only a cutscene has a driver at the wheel" % at)
        acted = o.pop("riders_acted", None)
        if acted is not None:
            if o.get("prefab") != "cutscene":
                sys.exit("gen_scenes: %s: riders_acted: only a cutscene acts riders" % at)
            if not isinstance(acted, list) or not acted or any(not isinstance(w, str) or w not in RIDER_LOOKS for w in acted):
                sys.exit("gen_scenes: %s: riders_acted must be a list of riders: %s" % (at, ", ".join(sorted(RIDER_LOOKS))))
            for who in acted:
                RIDERS_ACTED.setdefault(who, []).append(o["id"])
        riders = o.pop("riders", None)
        if riders is None:
            continue
        if o.get("prefab") not in ("cutscene", "drive_path"):
            sys.exit("gen_scenes: %s: riders: only a cutscene or a drive path has riders" % at)
        if not isinstance(riders, list) or not riders:
            sys.exit("gen_scenes: %s: riders must be a list of who rides: %s" % (at, ", ".join(sorted(RIDER_LOOKS))))
        for rider in riders:
            who, seat = (rider, None) if isinstance(rider, str) else (rider + [None, None])[:2] \
                if isinstance(rider, list) and len(rider) == 2 else (None, None)
            if who not in RIDER_LOOKS:
                sys.exit("gen_scenes: %s: riders: %s is none of %s" % (at, json.dumps(rider), ", ".join(sorted(RIDER_LOOKS))))
            seat = seat if seat is not None or not isinstance(rider, str) else RIDER_LOOKS[who][1]
            if seat not in SEATS:
                sys.exit("gen_scenes: %s: riders: %s: the seat is none of %s" % (at, json.dumps(rider), ", ".join(sorted(SEATS))))
            if o["id"] not in RIDERS.setdefault((who, seat), []):
                RIDERS[(who, seat)].append(o["id"])


def bind_fields(ids, where):
    """Fills the controllers' fields named like the level's objects and markers."""
    for cls, table in (("playerhandler", PLAYERHANDLER_FIELDS), ("carplayerhandler", CARPLAYERHANDLER_FIELDS)):
        fields = REGISTRY.get(cls, (set(), set()))[0]
        for i in ids:
            if i in fields:
                if i in table:
                    sys.exit("gen_scenes: %s: \"%s\" is named twice for %s.%s" % (where, i, cls, i))
                table[i] = i


# ----------------------------------------------------------------------------------------
# UI
# ----------------------------------------------------------------------------------------


def ui(id, comp, children=(), active=True, watch=False, name=None, extra=()):
    return obj(id, name=name, active=active, watch=watch, comps=[comp] + list(extra), children=list(children))


def image(color, anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5), sprite=None, full=False, extra_angle=0):
    c = C("Image", color=color if isinstance(color, list) else rgba(color), pos=list(pos), size=list(size),
          pivot=list(pivot), anchor_min=list(anchor), anchor_max=list(anchor))
    if extra_angle:
        c["angle"] = float(extra_angle)
    if full:
        c.update(anchor_min=[0, 0], anchor_max=[1, 1], size=[0, 0], pos=[0, 0])
    if sprite:
        c["sprite"] = sprite
    return c


def text(s, size=28, color="#1d1d1d", anchor=(0.5, 0.5), pos=(0, 0), box=(400, 60), full=False, bold=False):
    c = C("Text", text=s, font_size=size, color=rgba(color), anchor_min=list(anchor), anchor_max=list(anchor),
          pos=list(pos), size=list(box))
    if full:
        c.update(anchor_min=[0, 0], anchor_max=[1, 1], size=[0, 0], pos=[0, 0])
    if bold:
        c["bold"] = True
    return c


def button(id, label, target, method, arg=None, anchor=(0.5, 0.5), pos=(0, 0), size=(260, 70), color="#ffb703",
           name=None, children=(), interactable=True, cancel=False, label_size=28, label_color="#1d1d1d"):
    """A button; `cancel`: the panel's back or close button (Esc and the gamepad's B press it)."""
    b = C("Button", onClick=[bind(target, method, arg)], color=rgba(color), anchor_min=list(anchor),
          anchor_max=list(anchor), pos=list(pos), size=list(size))
    if not interactable:
        b["interactable"] = False
    if cancel:
        b["cancel"] = True
    kids = []
    if label:
        kids.append(ui(id + "_label", text(label, label_size, label_color, anchor=(0, 0), pos=(0, 0), box=(0, 0),
                                           full=True, bold=True)))
    return obj(id, name=name or id, comps=[b, image(color, size=size)], children=kids + list(children))


def at(x, y):
    """Placement by the centre, in reference pixels from the top-left corner."""
    return dict(anchor=(0, 0), pos=(x, y))


def at_right(x, y):
    """The same place on the 1280-wide screen, kept at that distance from the right edge in a
    wider window (the menus' card stays at the right, as the layout below means it)."""
    return dict(anchor=(1, 0), pos=(x - 1280, y))


# The layout of every menu screen keeps clear of the ads: the banner's slot (480 x 75
# reference pixels at the top or the bottom centre, x 400..880) and the medium rectangle
# (450 x 375 at the bottom left, x < 450 and y > 345). Titles and texts stand on a plate at
# the top left, buttons in a card on the right (x 880..1250).
CARD_X = 1065
BTN = (330, 72)


def card(id, children, h=680, y=360):
    return obj(id, comps=[image(rgba("#ffffff", 0.82), **at_right(CARD_X, y), size=(370, h), sprite="rounded")],
               children=list(children))


def plate(id, title, body=None, body_size=28, h=None, extra=(), body_h=130, w=560):
    """The title (and a short text) on a light plate at the top left: x 20..20+w, from y 85
    (below the banner's slot) to at most y 335 (above the medium rectangle)."""
    kids = [ui(id + "_title", text(title, 50, "#3d2c3e", anchor=(0, 0), pos=(w / 2, 45), box=(w - 40, 70), bold=True))]
    hh = 95
    if body:
        kids.append(ui(id + "_text", text(body, body_size, "#3d405b", anchor=(0, 0), pos=(w / 2, 95 + body_h / 2),
                                          box=(w - 40, body_h))))
        hh = 250
    hh = h or hh
    return obj(id, comps=[image(rgba("#ffffff", 0.93), anchor=(0, 0), pos=(20 + w / 2, 85 + hh / 2), size=(w, hh),
                                sprite="rounded")], children=kids + list(extra))


def backdrop(id="Backdrop"):
    """The menus' backdrop: a picture of the game's own world (assets/ui/backdrop.png)."""
    return obj(id, comps=[image("#ffffff", full=True, sprite="picture:backdrop")])


def logo(id, x, y, scale=1.0, name_id=None):
    """The title logo: a little house with a heart in its door, and the game's name."""
    k = scale
    return obj(id, comps=[image(rgba("#ffffff", 0.0), anchor=(0, 0), pos=(x, y), size=(560 * k, 200 * k))], children=[
        obj(id + "_roof", comps=[image("#e76f51", anchor=(0, 0), pos=(70 * k, 45 * k), size=(130 * k, 70 * k), sprite="arrow")]),
        obj(id + "_house", comps=[image("#ffd6a5", anchor=(0, 0), pos=(70 * k, 118 * k), size=(100 * k, 76 * k), sprite="rounded")],
            children=[obj(id + "_heart", comps=[image("#d62828", anchor=(0.5, 0.5), pos=(0, 6 * k), size=(34 * k, 30 * k),
                                                      sprite="round")])]),
        ui(name_id or (id + "_name"), text("Family Day", int(76 * k), "#6d2e46", anchor=(0, 0), pos=(345 * k, 80 * k),
                                           box=(410 * k, 100 * k), bold=True)),
        ui(id + "_sub", text("A mother's busy day", int(30 * k), "#6d2e46", anchor=(0, 0), pos=(345 * k, 150 * k),
                            box=(410 * k, 44 * k))),
    ])


def slider(id, anchor=(0.5, 0.5), pos=(0, 0), size=(600, 36), value=0.0, bindings=None, interactable=True):
    """A slider; a progress bar is not interactable (no knob, no drag, no focus)."""
    s = C("Slider", minValue=0.0, maxValue=1.0, value=value, anchor_min=list(anchor), anchor_max=list(anchor),
          pos=list(pos), size=list(size))
    if not interactable:
        s["interactable"] = False
    if bindings:
        s["onValueChanged"] = bindings
    return obj(id, comps=[s])


def panel(id, color, children, active=False, title=None, title_y=70):
    kids = []
    if title:
        kids.append(ui(id + "_title", text(title, 44, "#ffffff", anchor=(0.5, 0), pos=(0, title_y), box=(900, 80), bold=True)))
    return obj(id, active=active, watch=True, comps=[image(color, full=True)], children=kids + list(children))


def menu_panel(id, children, active=False):
    """A menu screen over the backdrop: see-through itself, its plate and card carry it."""
    return obj(id, active=active, watch=True, comps=[image(rgba("#000000", 0.0), full=True)], children=list(children))


def gameplay_ui():
    GM = "GameManager"
    hud = obj("HUD", comps=[C("Canvas", sort_order=0)], children=[
        obj("InstructionBox", active=False, comps=[image(rgba("#ffffff", 0.88), anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 14),
                                                         size=(880, 76), sprite="rounded")], children=[
            obj("InstructionText", watch=True, comps=[C("Text", text="", font_size=28, color=rgba("#14213d"), bold=True,
                                                        anchor_min=[0, 0], anchor_max=[1, 1], size=[-24, -8], pos=[0, 0])])]),
        # The counters: a coin and a checkpoint flag beside their numbers.
        obj("CoinCounter", comps=[image(rgba("#000000", 0.45), anchor=(0, 0), pivot=(0, 0), pos=(18, 18), size=(170, 52),
                                        sprite="rounded")],
            children=[obj("CoinIcon", comps=[image(COL["coin"], anchor=(0, 0.5), pos=(30, 0), size=(38, 38), sprite="round")],
                          children=[obj("CoinIcon_rim", comps=[image("#e09f00", size=(26, 26), sprite="round")], children=[
                              obj("CoinIcon_face", comps=[image(COL["coin"], size=(18, 18), sprite="round")])])]),
                      obj("cointext", comps=[text("0", 30, "#ffffff", anchor=(0, 0.5), pos=(105, 0), box=(100, 44), bold=True)])]),
        obj("CheckpointCounter", comps=[image(rgba("#000000", 0.45), anchor=(0, 0), pivot=(0, 0), pos=(18, 78), size=(170, 52),
                                              sprite="rounded")],
            children=[obj("CheckpointPole", comps=[image("#e9ecef", anchor=(0, 0.5), pos=(18, 0), size=(5, 40))]),
                      obj("CheckpointIcon", comps=[image(COL["check"], anchor=(0, 0.5), pos=(36, -8), size=(30, 24),
                                                         sprite="arrow", extra_angle=90)]),
                      obj("checkpointcount", comps=[text("0", 30, "#ffffff", anchor=(0, 0.5), pos=(105, 0), box=(100, 44), bold=True)])]),
        # The way to the next task: a marker (or an edge arrow) with the distance, a line when
        # off the way, and a compass while driving (placed and turned by WayGuide).
        obj("WayMarker", active=False, comps=[image(COL["way_foot"], anchor=(0, 0), pos=(640, 360), size=(52, 46),
                                                    sprite="arrow")], children=[
            obj("WayMarkerInner", comps=[image("#b35c00", size=(22, 18), sprite="round")])]),
        obj("WayDistance", active=False, comps=[image(rgba("#000000", 0.55), anchor=(0, 0), pos=(640, 420), size=(96, 36),
                                                      sprite="rounded"), text("", 24, "#ffffff", full=True, bold=True)]),
        obj("OffPathHint", active=False, comps=[image(rgba("#d62828", 0.9), anchor=(0.5, 0), pos=(0, 104), size=(560, 48),
                                                      sprite="rounded")], children=[
            obj("OffPathText", comps=[text("Off the way: follow the arrow back", 24, "#ffffff", full=True, bold=True)])]),
        obj("Compass", active=False, comps=[image(rgba("#000000", 0.45), anchor=(1, 0), pos=(-70, 175), size=(110, 110),
                                                  sprite="round")], children=[
            obj("CompassDial", comps=[image(rgba("#ffffff", 0.85), size=(96, 96), sprite="round")]),
            obj("CompassNeedle", comps=[image("#ff7b00", size=(40, 62), sprite="arrow")]),
            obj("CompassText", comps=[image(rgba("#000000", 0.55), anchor=(0.5, 1), pos=(0, 26), size=(96, 34),
                                            sprite="rounded")], children=[
                obj("CompassDistance", comps=[text("", 22, "#ffffff", full=True, bold=True)])])]),
        # Who is played now, for a few seconds after the steered character changes: drawn over
        # the way marker, whose edge arrow and distance may stand where it is.
        obj("PlayerBadge", active=False, comps=[image(rgba("#ffffff", 0.9), anchor=(0, 0), pos=(200, 175), size=(360, 70),
                                                        sprite="rounded")], children=[
            obj("BadgeClothes", comps=[image(COL["dress2"], anchor=(0, 0.5), pos=(38, 18), size=(44, 30), sprite="round")]),
            obj("BadgeFace", comps=[image(COL["skin"], anchor=(0, 0.5), pos=(38, -4), size=(38, 40), sprite="round")]),
            obj("BadgeHair", comps=[image(COL["hair_m"], anchor=(0, 0.5), pos=(38, -20), size=(40, 16), sprite="round")]),
            obj("BadgeName", comps=[text("", 24, "#14213d", anchor=(0, 0.5), pos=(215, 0), box=(270, 60), bold=True)])]),
        obj("cleantextpic", active=False, comps=[image(rgba("#ffffff", 0.85), anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 92),
                                                        size=(220, 56))], children=[
            obj("cleanLabel", comps=[text("Garbage left", 20, "#14213d", anchor=(0.5, 0.5), pos=(-30, 0), box=(140, 40))]),
            obj("cleanText", comps=[text("10", 30, "#d62828", anchor=(0.5, 0.5), pos=(70, 0), box=(60, 40), bold=True)])]),
        button("PauseButton", "II", GM, "pausebtn", anchor=(1, 0), pos=(-50, 50), size=(70, 70), color="#8ecae6"),
    ])
    controls = obj("PlayerCanvas", comps=[C("Canvas", sort_order=10)], children=[
        obj("MoveStick", comps=[image(rgba("#ffffff", 0.35), anchor=(0, 1), pos=(150, -150), size=(200, 200), sprite="round"),
                                C("TouchStick", axis_x="move_x", axis_y="move_y", radius=90.0)], children=[
            obj("MoveStickKnob", comps=[image(rgba("#ffffff", 0.7), size=(80, 80), sprite="round")])])])
    drive_controls = obj("RccCanvas", active=False, comps=[C("Canvas", sort_order=10)], children=[
        obj("SteerLeft", comps=[image(rgba("#ffffff", 0.45), anchor=(0, 1), pos=(90, -110), size=(120, 120), sprite="arrow"),
                                C("HoldButton", axis="steer", value=-1.0)]),
        obj("SteerRight", comps=[image(rgba("#ffffff", 0.45), anchor=(0, 1), pos=(240, -110), size=(120, 120), sprite="arrow"),
                                 C("HoldButton", axis="steer", value=1.0)]),
        obj("Accelerate", comps=[image(rgba("#80ed99", 0.7), anchor=(1, 1), pos=(-90, -130), size=(110, 170), sprite="rounded"),
                                 C("HoldButton", axis="throttle", value=1.0)], children=[
            obj("AccelerateArrow", comps=[image(rgba("#1b4332", 0.85), pos=(0, -28), size=(56, 44), sprite="arrow")]),
            obj("AccelerateLabel", comps=[text("GAS", 26, "#1b4332", pos=(0, 40), box=(100, 40), bold=True)])]),
        obj("BrakePedal", comps=[image(rgba("#ef476f", 0.7), anchor=(1, 1), pos=(-230, -110), size=(110, 130), sprite="rounded"),
                                 C("HoldButton", axis="throttle", value=-1.0)], children=[
            obj("BrakeArrow", comps=[image(rgba("#5c0b1d", 0.85), pos=(0, -22), size=(50, 38), sprite="arrow",
                                           extra_angle=180)]),
            obj("BrakeLabel", comps=[text("BRAKE", 22, "#5c0b1d", pos=(0, 32), box=(104, 36), bold=True)])]),
        obj("Handbrake", comps=[image(rgba("#ffd166", 0.7), anchor=(1, 1), pos=(-360, -90), size=(100, 90), sprite="rounded"),
                                C("HoldButton", button="handbrake")], children=[
            obj("HandbrakeLabel", comps=[text("P", 44, "#6b4f00", box=(90, 60), bold=True)])])])
    # The fade dims the screen while the level goes on under it (the controls are back when it
    # starts): presses go through it, so the pause button and Esc work during a fade too.
    fade_image = image(rgba("#000000", 0.7), full=True)
    fade_image["raycast_target"] = False
    fade = obj("FadeCanvas", comps=[C("Canvas", sort_order=30)], children=[
        obj("FadeImage", active=False, watch=True, comps=[fade_image])])
    # The level's panels leave the world in sight, the player's character in the middle of the
    # screen too: a light tint over it all (which still keeps presses off the controls), the
    # title and the buttons on a card at the right edge, below the pause button and clear of
    # the banner's slot and the medium rectangle.
    def level_panel(id, color, title, buttons):
        btn = dict(anchor=(0.5, 0), size=(300, 74))
        kids = [ui(id + "_title", text(title, 40, "#ffffff", anchor=(0.5, 0), pos=(0, 52), box=(340, 70), bold=True))]
        kids += [button(bid, label, GM, method, pos=(0, 140 + 92 * i), cancel=cancel, **dict(btn, **extra))
                 for i, (bid, label, method, cancel, extra) in enumerate(buttons)]
        card = obj(id + "_card", comps=[image(rgba(color, 0.92), anchor=(1, 0), pivot=(1, 0), pos=(-20, 110),
                                              size=(380, 400), sprite="rounded")], children=kids)
        return obj(id, active=False, watch=True, comps=[image(rgba("#000000", 0.3), full=True)], children=[card])

    panels = obj("Panels", comps=[C("Canvas", sort_order=40)], children=[
        level_panel("pausepnl", "#023047", "Paused", [
            ("ResumeButton", "Resume", "Resume", True, {}),
            ("RestartButton", "Restart", "restart", False, {}),
            ("HomeButton", "Home", "Home", False, {})]),
        level_panel("CompletePanel", "#2a9d8f", "Level Complete!", [
            ("NextButton", "Next", "next", False, dict(color="#80ed99")),
            ("CompleteRestartButton", "Restart", "restart", False, {}),
            ("CompleteHomeButton", "Home", "Home", False, {})]),
    ])
    return [hud, controls, drive_controls, fade, panels]


# ----------------------------------------------------------------------------------------
# The town's moving parts: traffic, the horn, coins and checkpoints
# ----------------------------------------------------------------------------------------

CHECKPOINTS = [((-40, R1_Z), False), ((40, R1_Z), False), ((R2_X, 25), True), ((R2_X, 90), True),
               ((0, R4_Z), False), ((R3_X, 90), True), ((R3_X, 35), True)]


def traffic():
    out = []
    # In their own lanes, clear of the coins on the centre line.
    k = 3.2
    inner = [[R2_X + k, 0, R1_Z + k], [R3_X - k, 0, R1_Z + k], [R3_X - k, 0, R4_Z - k], [R2_X + k, 0, R4_Z - k]]
    outer = [[R2_X - k, 0, R1_Z - k], [R2_X - k, 0, R4_Z + k], [R3_X + k, 0, R4_Z + k], [R3_X + k, 0, R1_Z - k]]
    a = "traffic_car1"
    wheels_a = [obj("%s_w%d" % (a, i), pos=p, comps=[C("rotatetyre", mycar=a)],
                    children=[car_tyre("%s_w%d_tyre" % (a, i), p[0])])
                for i, p in enumerate([[-0.9, 0.35, 1.4], [0.9, 0.35, 1.4], [-0.9, 0.35, -1.4], [0.9, 0.35, -1.4]])]
    out.append(inst(a, "traffic_car", {"points": inner, "body": "car_body_blue"}, pos=inner[0], name="trafficcar",
                    comps=[C("avoidtrafic", car=a, horn="horn")], children=wheels_a))
    b = "traffic_car2"
    wheels_b = [obj("%s_w%d" % (b, i), pos=p, comps=[C("tyrerotate", rotationSpeed=360.0)],
                    children=[car_tyre("%s_w%d_tyre" % (b, i), p[0])])
                for i, p in enumerate([[-0.9, 0.35, 1.4], [0.9, 0.35, 1.4], [-0.9, 0.35, -1.4], [0.9, 0.35, -1.4]])]
    out.append(inst(b, "traffic_car", {"points": outer, "body": "car_body_orange"}, pos=outer[2], name="trafficcar",
                    comps=[C("moveawaytrafic", traficCar=b, hornsound=b), C("AudioSource", clip="horn", volume=0.7),
                           C("PathFollower", start_index=3)], children=wheels_b))
    out.append(obj("horn", pos=[0, 1, 50], comps=[C("AudioSource", clip="horn", volume=0.8),
                                                  C("playhorn", impact="horn", audio="horn")]))
    out.append(obj("talkprop", comps=[C("changetalk")]))
    return out


def coins_and_checkpoints(drive_spots):
    """Coins along the streets' centre lines, clear of the checkpoints and of the levels'
    driving spots."""
    out = []
    for i, ((x, z), across_x) in enumerate(CHECKPOINTS):
        if across_x:
            params = {"size": [ROAD_W + 1, 4.0, 2.0], "left": [-5.5, 0, 0], "right": [5.5, 0, 0], "bar": [11.0, 0.4, 0.4],
                      "barrot": [0, 0, 0]}
        else:
            params = {"size": [2.0, 4.0, ROAD_W + 1], "left": [0, 0, -5.5], "right": [0, 0, 5.5], "bar": [11.0, 0.4, 0.4],
                      "barrot": [0, 90, 0]}
        out.append(inst("checkpoint%d" % (i + 1), "checkpoint", params, pos=(x, 0, z), name="checkpoint"))
    avoid = list(drive_spots) + [p for p, _ in CHECKPOINTS]
    lines = [((R2_X, R1_Z), (R3_X, R1_Z)), ((R2_X, R1_Z), (R2_X, R4_Z)), ((R2_X, R4_Z), (R3_X, R4_Z)),
             ((R3_X, R1_Z), (R3_X, R4_Z)), ((19, -12), (19, R1_Z))]
    n = 0
    seen = set()
    for (x0, z0), (x1, z1) in lines:
        d = math.hypot(x1 - x0, z1 - z0)
        steps = int(d // 16)
        for k in range(1, steps + 1):
            t = k * 16 / d
            x, z = x0 + (x1 - x0) * t, z0 + (z1 - z0) * t
            if any(math.hypot(x - ax, z - az) < 10 for ax, az in avoid):
                continue
            key = (round(x), round(z))
            if key in seen:
                continue
            seen.add(key)
            n += 1
            out.append(inst("coin%d" % n, "coin", pos=(x, 0, z), name="coin"))
    return out

# ----------------------------------------------------------------------------------------
# The scenes
# ----------------------------------------------------------------------------------------


def gameplay_scene():
    groups, entries, drive_spots = [], [], []
    for n in range(10):
        level = read_level(n)
        check_level_objects(level["objects"] + level["markers"], level["file"])
        check_held_props(level["objects"], level["file"])
        check_walls(level["objects"], level["file"])
        place_cameras(level["objects"], level["file"])
        MARKERS.extend(level["markers"])
        ids = [o.get("id") for o in level["objects"]] + [m.get("id") for m in level["markers"]]
        bind_fields(ids, level["file"])
        groups.append(obj("Level%d" % n, active=False, watch=True, children=level["objects"],
                          comps=[C("TimeOfDay", time=level["time_of_day"])]))
        entries.append({"playerpos": level["spawn"], "LevelsObjects": "Level%d" % n})
        drive_spots += [(o["position"][0], o["position"][2]) for o in level["objects"]
                        if o.get("prefab") == "drive_spot" and "position" in o]
    PH = PLAYERHANDLER_FIELDS
    PH.update(car="car", player1="player1", PlayerCamera="PlayerCamera", PlayerCanvas="PlayerCanvas", RccCamera="RccCamera",
              RccCanvas="RccCanvas", InstructionPanel="InstructionBox", Garage="Garage",
              breakfast1="breakfast1", boyclothe1="boyclothe1", boycloth2="boycloth2", girlcloth1="girlcloth1",
              girlcloth2="girlcloth2", motherchr1="motherchr1", girlchr="girlchr", boychar1="boychar1",
              motheranim="player1", playeranim="player1", boyavt="son", girlavt="daughter", motheravt="mother",
              fatheravt="husband", motherdress1="motherdress1", motherdress2="motherdress2", motherdress3="motherdress3",
              fatherchr1="fatherchr1", lunch1="lunch1", vacumn1="vacumn1", pizzabox="pizzabox")
    CH = CARPLAYERHANDLER_FIELDS
    CH.update(playercar="car", coins=0, cointext="cointext", coinsound="car", checkpoint=0,
              checkpointcount="checkpointcount",
              schoolpos=marker("schoolpos", (R2_X, 0, 50), 0),  # mid-road, clear of both lanes' traffic
              homepos=marker("homepos", HOME_POS, 0), playerpos5=marker("playerpos5", HOME_WALK, 90),
              plumberpos=marker("plumberpos", (25, 0, R4_Z), 0))
    objects = [
        # The light when no level is shown; each level's TimeOfDay sets its own (linear values).
        obj("Sun", rot=[55, -30, 0], comps=[C("Light", intensity=0.85, ambient=[0.40, 0.41, 0.46, 1.0])]),
        obj("WayGuide", comps=[
            C("WayGuide", walker="player1", car="car", footControls="PlayerCanvas", carControls="RccCanvas",
              marker="WayMarker", markerLabel="WayDistance", offPathHint="OffPathHint", compass="Compass",
              compassNeedle="CompassNeedle", compassLabel="CompassDistance", panels=["pausepnl", "CompletePanel"]),
            C("PlayerBadge", animator="player1", badge="PlayerBadge", controls="PlayerCanvas", fade="FadeImage",
              nameText="BadgeName", face="BadgeFace",
              hair="BadgeHair", clothes="BadgeClothes")]),
        obj("GameManager", comps=[
            C("GamePlayHandler", GameLevels=entries, player="player1", CompletePanel="CompletePanel", pausepnl="pausepnl",
              FadeImage="FadeImage", InstructionBox="InstructionBox"),
            C("AudioSource", clip="click")]),
        player(),
        car(),
        obj("Garage", pos=[19, 0, -10], comps=[mesh("Box", [7.0, 2.9, 0.2], "#6c757d", offset=[0, 1.45, 0]),
                                             box_col([7.0, 2.9, 0.2], [0, 1.45, 0])]),
        # The on-foot camera follows the mother from behind and above, always looking along +Z
        # (so W walks her up the screen, the same world axes the stick uses), pitched down 52
        # degrees. Its cut-away plane stays 2.8 m over her floor: nothing higher is drawn
        # (the upper floor, the tops of the walls), so she shows inside the rooms.
        # FootCamera leads the view along her way, lowers the walls between itself and her to a
        # skirting (the walls beyond her stay whole) and climbs over anything else that would
        # hide her.
        obj("PlayerCamera", pos=[0, 7.5, -5.8], rot=[52, 0, 0], comps=[
            C("Camera", fov=60, depth=5, near_clip=0.3, far_clip=200.0,
              cutaway=True, cutaway_follow="player1", cutaway_height=2.8),
            C("FootCamera", target="player1", height=7.5, back=5.8)]),
        obj("RccCamera", active=False, pos=[19, 3, -8], comps=[C("Camera", fov=62, depth=6),
                                                            C("VehicleCamera", target="car")]),
        obj("ChaseCamera", pos=[0, 8, -20], comps=[C("Camera", fov=60, depth=-1), C("PlayerCamerascript")]),
        house(),
        town(),
    ]
    objects += traffic() + coins_and_checkpoints(drive_spots) + gameplay_ui()
    objects.append(obj("markers", children=MARKERS))
    check_walls([o for o in objects if o.get("id") in ("house", "town")], "tools/gen_scenes.py")
    objects += groups
    return {"objects": objects}


# ----------------------------------------------------------------------------------------
# Furniture stays inside the outer walls
# ----------------------------------------------------------------------------------------

# The buildings one walks into (x0, x1, z0, z1 of their outer walls' middle lines, walls
# WALL_T thick): a prop standing in one of them stays within the walls' inner faces.
BUILDINGS = {"the house": HOUSE_WALLS, "the pizza shop": PIZZA_SHOP, "the gym": GYM}
PROPS_DIR = os.path.join(ROOT, "assets", "props")
_PROP_BOUNDS = {}


def prop_bounds(model):
    """(lo, hi) of a prop model's vertices as the game loads it (the loader mirrors the file's
    X), from the POSITION bounds in its glTF file; None for a file that is missing or
    unreadable (the game logs that one itself)."""
    if model not in _PROP_BOUNDS:
        found = None
        try:
            with open(os.path.join(PROPS_DIR, model + ".glb"), "rb") as f:
                data = f.read()
            size = int.from_bytes(data[12:16], "little")
            doc = json.loads(data[20:20 + size].decode("utf-8"))
            lo, hi = [math.inf] * 3, [-math.inf] * 3
            for m in doc.get("meshes", []):
                for prim in m.get("primitives", []):
                    acc = doc["accessors"][prim["attributes"]["POSITION"]]
                    lo = [min(a, b) for a, b in zip(lo, acc["min"])]
                    hi = [max(a, b) for a, b in zip(hi, acc["max"])]
            if all(math.isfinite(v) for v in lo + hi):
                found = ([-hi[0], lo[1], lo[2]], [-lo[0], hi[1], hi[2]])
        except (OSError, ValueError, KeyError, IndexError, TypeError):
            found = None
        _PROP_BOUNDS[model] = found
    return _PROP_BOUNDS[model]


def footprints(objs, parent=(0.0, 0.0, 0.0, 0.0, 1.0, 1.0)):
    """(id, model, origin x z, corners x z) of every prop model among `objs` and under them,
    where it stands in the world. An object turned about anything but Y (a garage door
    lying up under the ceiling) is left out with what hangs under it."""
    px, py, pz, pyaw, psx, psz = parent
    c, s = math.cos(math.radians(pyaw)), math.sin(math.radians(pyaw))
    for o in objs:
        if not isinstance(o, dict):
            continue
        rot = o.get("rotation") or [0, 0, 0]
        if not isinstance(rot, list) or len(rot) != 3 or abs(rot[0]) > 1e-6 or abs(rot[2]) > 1e-6:
            continue
        pos, sc = o.get("position") or [0, 0, 0], o.get("scale") or [1, 1, 1]
        if not is_point(pos) or not is_point(sc):
            continue
        lx, ly, lz = pos
        lx, lz = lx * psx, lz * psz
        # a positive yaw turns +Z towards +X
        wx, wz = px + lx * c + lz * s, pz - lx * s + lz * c
        yaw, sx, sz = pyaw + rot[1], psx * sc[0], psz * sc[2]
        for comp in o.get("components", []):
            if comp.get("type") != "PropModel" or "character" in comp or "bone" in comp:
                continue
            b = prop_bounds(comp.get("model"))
            if b is None:
                continue
            (x0, _, z0), (x1, _, z1) = b
            cy, sy = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
            corners = [(wx + x * sx * cy + z * sz * sy, wz - x * sx * sy + z * sz * cy)
                       for x in (x0, x1) for z in (z0, z1)]
            yield o.get("id", "?"), comp.get("model"), (wx, wz), corners
        yield from footprints(o.get("children", []), (wx, py, wz, yaw, sx, sz))


def wall_faults(objs, buildings=None, slack=0.005):
    """What pokes through an outer wall: for every prop whose origin stands inside one of the
    buildings, the wall it crosses and by how much (more than `slack`)."""
    faults = []
    for id, model, (ox, oz), corners in footprints(objs):
        for name, (x0, x1, z0, z1) in (buildings or BUILDINGS).items():
            if not (x0 < ox < x1 and z0 < oz < z1):
                continue
            h = WALL_T / 2
            out = {"west wall (x %g)" % x0: (x0 + h) - min(x for x, _ in corners),
                   "east wall (x %g)" % x1: max(x for x, _ in corners) - (x1 - h),
                   "south wall (z %g)" % z0: (z0 + h) - min(z for _, z in corners),
                   "north wall (z %g)" % z1: max(z for _, z in corners) - (z1 - h)}
            for wall, by in out.items():
                if by > slack:
                    faults.append("%s (%s) pokes %.2f m through %s's %s" % (id, model, by, name, wall))
    return faults


def check_walls(objs, where):
    """Refuses the scene (exit 1, nothing written) when a prop of `objs` pokes through a
    building's outer wall, naming each one."""
    faults = wall_faults(objs)
    if faults:
        for f in faults:
            print("gen_scenes: error: %s: %s" % (where, f), file=sys.stderr)
        sys.exit("gen_scenes: %s: %s through the outer walls; nothing written" % (
            where, "a prop pokes" if len(faults) == 1 else "props poke"))


def loading_panel(id, slider_id, text_id, active=False, name=None):
    # Right of the medium rectangle (which loading screens show at the bottom left).
    return obj(id, name=name, active=active, watch=True, comps=[image(rgba("#14213d", 0.96), full=True)], children=[
        ui(id + "_title", text("Loading...", 44, "#ffffff", **at(860, 330), box=(600, 70), bold=True)),
        slider(slider_id, **at(860, 400), size=(640, 34), interactable=False),
        ui(text_id, text("", 30, "#ffffff", **at(860, 460), box=(300, 50)))])


def splash_scene():
    ads_children = [obj("adLoadingBG", active=False, watch=True, comps=[C("Canvas", sort_order=100), C("adLoadingCanvas")],
                        children=[obj("adLoadingBG_back", comps=[image(rgba("#000000", 0.85), full=True)], children=[
                            obj("adLoadingText", comps=[text("AD is Loading...", 40, "#ffffff", full=True)])])])]
    ads = obj("AdsManager", comps=[
        C("AdsManager", adsType="TestAds", bannerPosition="TopCenter", APPID="ca-app-pub-3940256099942544~3347511713",
          APPOpenID="ca-app-pub-3940256099942544/9257395921", BannerID="ca-app-pub-3940256099942544/6300978111",
          CustomBannerID="ca-app-pub-3940256099942544/6300978111",
          InterstitialID="ca-app-pub-3940256099942544/1033173712", RewardedID="ca-app-pub-3940256099942544/5224354917",
          SecondNetworkID="5512345", adLoadingBG="adLoadingBG"),
        C("AdmobBanner"), C("AdmobBannerCustom"), C("AdmobInterstitial"), C("AdmobRewarded"), C("AppOpenAdManager"),
        C("SecondNetworkInterstitial"), C("AdsInitializer"), C("DontDestroy")], children=ads_children)
    canvas = obj("SplashCanvas", comps=[C("Canvas", sort_order=0)], children=[
        obj("SplashBack", comps=[image("#ffb4a2", full=True)], children=[
            backdrop("SplashBackdrop"),
            obj("SplashPlate", comps=[image(rgba("#ffffff", 0.85), **at(640, 210), size=(760, 250), sprite="rounded")],
                children=[logo("SplashLogo", 380, 125, 1.0, name_id="SplashTitle")]),
            obj("SplashBarPlate", comps=[image(rgba("#14213d", 0.8), **at(840, 545), size=(700, 120), sprite="rounded")]),
            slider("loadingSlider", **at(840, 525), size=(640, 30), interactable=False),
            ui("loadingText", text("", 30, "#ffffff", **at(840, 572), box=(300, 44)))])])
    return {"objects": [
        obj("MenuCamera", pos=[0, 2, -8], comps=[C("Camera", depth=0)]),
        obj("Splash", comps=[C("SplashScreen", loadingSlider="loadingSlider", loadingText="loadingText",
                                SceneLoadName="Main Menu")]),
        ads,
        obj("ConsentForm", comps=[C("GDPRInitilizationForm")]),
        canvas]}


def main_menu_scene():
    M = "MainMenu"

    def col(i, first=110, step=86):
        return first + i * step

    def btn(id, label, method, y, color="#ffb703", **kw):
        return button(id, label, M, method, **at_right(CARD_X, y), size=kw.pop("size", BTN), color=color, **kw)

    privacy = menu_panel("PrivacyPenal", [
        plate("PrivacyPlate", "Privacy", "We use your data to show you ads and to improve the game. Please read and accept "
                                         "our privacy policy to play.", extra=[]),
        card("PrivacyCard", [], h=250, y=320),
        btn("AcceptButton", "Accept", "Accept", 250, color="#80ed99"),
        btn("ViewButton", "Privacy Policy", "View", 350)], active=True)
    # The notice keeps its id for the tools that look for it.
    privacy["children"][0]["children"][1]["id"] = "PrivacyNotice"
    menu = menu_panel("MainMenuPenal", [
        obj("MenuLogoPlate", comps=[image(rgba("#ffffff", 0.85), anchor=(0, 0), pos=(420, 210), size=(800, 230),
                                          sprite="rounded")], children=[logo("MenuLogo", 400, 115, 1.0)]),
        card("MenuCard", []),
        btn("PlayButton", "Play", "Play", 75, color="#80ed99", size=(330, 90), label_size=36),
        btn("SettingButton", "Settings", "Setting", col(1, 90)),
        btn("StoreButton", "Store", "store", col(2, 90)),
        btn("RateUsButton", "Rate Us", "RateUs", col(3, 90)),
        btn("MoreButton", "More Games", "More", col(4, 90)),
        btn("PrivacyButton", "Privacy", "privacy", col(5, 90), color="#bde0fe"),
        btn("ExitButton", "Exit", "exit", col(6, 90), color="#ef476f", cancel=True)])
    settings = menu_panel("SettingPenal", [
        plate("SettingsPlate", "Settings", "Music, sound effects and your privacy choices.", body_size=26),
        card("SettingsCard", []),
        ui("MusicLabel", text("Music volume", 28, "#3d405b", **at_right(CARD_X, 70), box=(330, 44), bold=True)),
        slider("MusicSlider", **at_right(CARD_X, 115), size=(300, 30), value=1.0, bindings=[bind("SettingPenal", "MusicVolumeChanged")]),
        ui("EffectsLabel", text("Effects volume", 28, "#3d405b", **at_right(CARD_X, 175), box=(330, 44), bold=True)),
        slider("EffectsSlider", **at_right(CARD_X, 220), size=(300, 30), value=1.0, bindings=[bind("SettingPenal", "FxVolumeChanged")]),
        obj("MuteToggle", comps=[C("Toggle", isOn=False, anchor_min=[1, 0], anchor_max=[1, 0], pos=[CARD_X - 110 - 1280, 300],
                                   size=[64, 64], onValueChanged=[bind("SettingPenal", "MuteChanged")]),
                                 image("#ffffff", size=(64, 64))], children=[
            ui("MuteLabel", text("Mute", 30, "#3d405b", anchor=(1, 0.5), pos=(100, 0), box=(120, 50), bold=True))]),
        # The consent form says the choice can be changed here.
        btn("PrivacyChoicesButton", "Privacy choices", "PrivacyChoices", 420, color="#bde0fe"),
        # Says for a few seconds when the choices cannot be shown (no network); empty otherwise.
        ui("PrivacyNote", text("", 22, "#3d405b", **at_right(CARD_X, 515), box=(330, 90), bold=True)),
        btn("SettingBackButton", "Back", "Settingback", 640, cancel=True)])
    # The click sound first, as every menu button; the handler is the settings panel's.
    privacy_choices = next(c for c in settings["children"] if c["id"] == "PrivacyChoicesButton")
    privacy_choices["components"][0]["onClick"] = [bind(M, "ButtonClick"), bind("SettingPenal", "PrivacyChoices")]
    settings["components"].append(C("SettingsPanel", fxVolume="EffectsSlider", musicVolume="MusicSlider",
                                    muteToggle="MuteToggle", privacyNote="PrivacyNote"))
    store = menu_panel("StorePanel", [
        plate("StorePlate", "Store", "No offers today. Come back soon!"),
        card("StoreCard", [], h=250, y=320),
        # OK closes the store as Back does: the handler `ok` shows the menu without hiding the
        # store, which left both panels on screen, one through the other.
        btn("StoreOkButton", "OK", "storeback", 250),
        btn("StoreBackButton", "Back", "storeback", 350, cancel=True)])
    store["children"][0]["children"][1]["id"] = "StoreText"
    exitp = menu_panel("ExitPenal", [
        plate("ExitPlate", "Exit", "Do you really want to quit?", body_size=32),
        card("ExitCard", [], h=250, y=320),
        btn("QuitYesButton", "Yes", "QuitYes", 250, color="#ef476f"),
        btn("QuitNoButton", "No", "QuitNo", 350, cancel=True)])
    exitp["children"][0]["children"][1]["id"] = "ExitText"
    mode = menu_panel("ModeSelection", [
        plate("ModePlate", "Choose a mode", "Live the family's day as the mother."),
        card("ModeCard", []),
        btn("MotherModeButton", "Mother Mode", "MotherMode", 200, color="#80ed99", size=(330, 110), label_size=34),
        btn("ModeBackButton", "Back", "ModeBack", 640, cancel=True)])
    loading = loading_panel("LoadingPenal", "loadingSlider", "loadingText")
    canvas = obj("MenuCanvas", comps=[C("Canvas", sort_order=0)],
                 children=[backdrop(), menu, privacy, settings, store, exitp, mode, loading])
    return {"objects": [
        obj("MenuCamera", pos=[0, 2, -8], comps=[C("Camera", depth=0)]),
        obj(M, comps=[C("MainMenuHandler", ExitPenal="ExitPenal", MainMenuPenal="MainMenuPenal", PrivacyPenal="PrivacyPenal",
                        LoadingPenal="LoadingPenal", StorePanel="StorePanel", SettingPenal="SettingPenal",
                        ModeSelection="ModeSelection", loadingSlider="loadingSlider", loadingText="loadingText",
                        PrivacyPolicyUrl="https://quillbrook.github.io/familyday-privacy/",
                        StoreUrl="https://play.google.com"),
                      C("AudioSource", clip="click")]),
        canvas]}


# A short title for each level's part of the day, shown on its card in the level selection.
LEVEL_TITLES = ["Good morning", "Ready for school", "School run and the park", "Coffee with my husband",
                "Home from school", "Yoga and cleaning", "The plumber calls", "Pizza for dinner", "At the gym",
                "Good night"]


def lock_icon(id, color="#ffffff"):
    """A padlock: a body and a shackle of three bars."""
    return obj(id, comps=[image(rgba("#000000", 0.0), anchor=(0.5, 0.5), pos=(0, -26), size=(50, 60))], children=[
        obj(id + "_body", comps=[image(color, anchor=(0.5, 1), pos=(0, -16), size=(46, 34), sprite="rounded")]),
        obj(id + "_left", comps=[image(color, anchor=(0.5, 0), pos=(-15, 14), size=(7, 26))]),
        obj(id + "_right", comps=[image(color, anchor=(0.5, 0), pos=(15, 14), size=(7, 26))]),
        obj(id + "_top", comps=[image(color, anchor=(0.5, 0), pos=(0, 4), size=(37, 7))])])


def level_selection_scene():
    L = "LevelManager"
    buttons, locks = [], []
    cw, ch = 146, 250
    for n in range(10):
        c, r = n % 5, n // 5
        x, y = 544 + c * 158, 215 + r * 268
        # The lock mark covers the card: a padlock over the picture, the number and title in white.
        lock = obj("lock%d" % n, name="lock", comps=[
            C("Button", onClick=[bind("LevelLocks", "LockedLevel", n)], color=rgba("#264653", 0.97),
              size=[cw, ch], anchor_min=[0.5, 0.5], anchor_max=[0.5, 0.5]),
            image(rgba("#264653", 0.97), size=(cw, ch))], children=[
            lock_icon("lock%d_icon" % n),
            ui("lock%d_text" % n, text("Locked", 22, "#e9c46a", anchor=(0.5, 0), pos=(0, 140), box=(130, 34), bold=True)),
            ui("lock%d_title" % n, text("%d. %s" % (n + 1, LEVEL_TITLES[n]), 20, "#ffffff", anchor=(0.5, 0), pos=(0, 195),
                                        box=(134, 70), bold=True))])
        b = button("level%dbtn" % n, None, L, "LevelsSlect", arg=n, anchor=(0, 0), pos=(x, y), size=(cw, ch),
                   color="#fefae0", children=[
                       obj("level%d_picture" % n, comps=[image("#ffffff", anchor=(0.5, 0), pos=(0, 48), size=(134, 84),
                                                              sprite="picture:level%d" % n)]),
                       ui("level%d_number" % n, text(str(n + 1), 44, "#e76f51", anchor=(0.5, 0), pos=(0, 125), box=(130, 54),
                                                     bold=True)),
                       ui("level%d_title" % n, text(LEVEL_TITLES[n], 22, "#3d405b", anchor=(0.5, 0), pos=(0, 192),
                                                    box=(134, 68), bold=True)),
                       lock])
        buttons.append(b)
        locks.append("lock%d" % n)
    hint = ui("LockedHint", text("", 26, "#d62828", anchor=(0, 0), pos=(215, 205), box=(390, 80), bold=True))
    selection = obj("LevelSelection", watch=True, comps=[image(rgba("#e9c46a", 0.35), full=True)], children=[
        plate("LevelPlate", "Choose a level", "Each level is a part of the family's day. Finish one to open the next.",
              body_size=24, extra=[hint], body_h=80, w=430),
    ] + buttons + [
        button("LevelBackButton", "Back", L, "levelBack", **at_right(1150, 665), size=(200, 64), cancel=True)])
    loading = loading_panel("LoadinGPenal", "loadingSlider", "loadingText")
    return {"objects": [
        obj("MenuCamera", pos=[0, 2, -8], comps=[C("Camera", depth=0)]),
        obj(L, comps=[C("LevelHandler", unlock=locks, LevelButtons=["level%dbtn" % n for n in range(10)],
                        LevelSelection="LevelSelection", LoadinGPenal="LoadinGPenal", loadingText="loadingText",
                        loadingSlider="loadingSlider"), C("AudioSource", clip="click")]),
        obj("LevelLocks", comps=[C("LevelLocks", hint="LockedHint"), C("AudioSource", clip="click")]),
        obj("LevelCanvas", comps=[C("Canvas", sort_order=0)], children=[backdrop(), selection, loading])]}


# ----------------------------------------------------------------------------------------
# Tags, filtering against what the sources register, writing
# ----------------------------------------------------------------------------------------

TAGS = DAY["tags"]


def known(cls):
    return cls in REGISTRY


def filter_components(o, where):
    """Leaves out components and fields the sources do not register yet."""
    if "components" in o:
        kept = []
        for c in o["components"]:
            t = c["type"]
            if not known(t):
                WARNINGS.append("%s: component %s is not registered yet; left out" % (where, t))
                continue
            if t in REGISTRY:
                fields = REGISTRY[t][0]
                for k in list(c.keys()):
                    if k not in ("type", "comment") and k not in fields:
                        WARNINGS.append("%s: %s.%s is not registered yet; left out" % (where, t, k))
                        del c[k]
            kept.append(c)
        o["components"] = kept
    for ch in o.get("children", []):
        filter_components(ch, where + "/" + ch["id"])


def collect(o, out):
    out[o["id"]] = o
    for ch in o.get("children", []):
        collect(ch, out)


def methods_of(o):
    ms = set()
    for c in o.get("components", []):
        if c["type"] in REGISTRY:
            ms |= REGISTRY[c["type"]][1]
    return ms


def filter_bindings(objs):
    """Drops button bindings to handlers that are not there yet (the loader rejects them)."""
    by_id = {}
    for o in objs:
        collect(o, by_id)
    for o in by_id.values():
        for c in o.get("components", []):
            for key in ("onClick", "onValueChanged"):
                if key not in c:
                    continue
                kept = []
                for b in c[key]:
                    tgt = by_id.get(b["target"])
                    if tgt is not None and "prefab" not in tgt and b["method"] not in methods_of(tgt):
                        WARNINGS.append("%s: binding to %s.%s left out (no such handler yet)" % (o["id"], b["target"], b["method"]))
                        continue
                    kept.append(b)
                c[key] = kept


def finish(scene, name):
    for o in scene["objects"]:
        filter_components(o, name + ":" + o["id"])
    filter_bindings(scene["objects"])
    return scene


def is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def number(x):
    """A whole number without its ".0" (the loader reads 8 and 8.0 alike)."""
    if isinstance(x, float) and x.is_integer() and abs(x) < 1e15:
        return json.dumps(int(x)) if x != 0 or math.copysign(1.0, x) > 0 else "0"
    return json.dumps(x)


def dump(data):
    """JSON as the scene files are written: one key a line, but numbers arrays on one line,
    and a short list of them (a guide path's corners) or a short object of plain values (a
    keyframe, a prefab's params) on one line too."""
    def enc(v, ind):
        if is_number(v):
            return number(v)
        pad, inner = " " * ind, " " * (ind + 1)
        if isinstance(v, dict):
            if not v:
                return "{}"
            if all(is_number(x) or isinstance(x, (str, bool)) or x is None or
                   (isinstance(x, list) and all(is_number(y) for y in x)) for x in v.values()):
                flat = "{" + ", ".join("%s: %s" % (json.dumps(k, ensure_ascii=False), enc(x, 0))
                                       for k, x in v.items()) + "}"
                if len(flat) + ind <= 100:
                    return flat
            items = ["%s%s: %s" % (inner, json.dumps(k, ensure_ascii=False), enc(x, ind + 1)) for k, x in v.items()]
            return "{\n" + ",\n".join(items) + "\n" + pad + "}"
        if isinstance(v, list):
            if all(is_number(x) for x in v):
                return "[" + ", ".join(number(x) for x in v) + "]"
            if all(isinstance(x, list) and x and all(is_number(y) for y in x) for x in v):
                flat = "[" + ", ".join(enc(x, 0) for x in v) + "]"
                if len(flat) + ind <= 100:
                    return flat
            return "[\n" + ",\n".join(inner + enc(x, ind + 1) for x in v) + "\n" + pad + "]"
        return json.dumps(v, ensure_ascii=False)
    return enc(data, 0) + "\n"


def outputs():
    files = {
        "build.json": {"scenes": ["Splash", "Main Menu", "Level Selection", "GamePlay"]},
        "tags.json": TAGS,
    }
    for name, proto in PREFABS.items():
        p = json.loads(json.dumps(proto))
        filter_components(p, "prefab " + name)
        files["prefabs/%s.json" % name] = p
    files["Splash.json"] = finish(splash_scene(), "Splash")
    files["Main Menu.json"] = finish(main_menu_scene(), "Main Menu")
    files["Level Selection.json"] = finish(level_selection_scene(), "Level Selection")
    files["GamePlay.json"] = finish(gameplay_scene(), "GamePlay")
    return {k: dump(v) for k, v in files.items()}


def main(argv):
    lenient = "--lenient" in argv
    check = "--check" in argv
    files = outputs()
    if WARNINGS and not lenient:
        for w in WARNINGS:
            print("gen_scenes: error: " + w.replace("; left out", "").replace(" left out", ""), file=sys.stderr)
        print("gen_scenes: %d unknown name%s; nothing written (--lenient leaves them out)"
              % (len(WARNINGS), "" if len(WARNINGS) == 1 else "s"), file=sys.stderr)
        return 1
    changed = []
    out = argv[argv.index("--out") + 1] if "--out" in argv[:-1] else SCENES
    for rel, textv in files.items():
        path = os.path.join(out, rel)
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as fh:
                old = fh.read()
        if old == textv:
            continue
        changed.append(rel)
        if not check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as fh:
                fh.write(textv)
    for w in WARNINGS:
        print("gen_scenes: warning: " + w, file=sys.stderr)
    verb = "would change" if check else "wrote"
    for rel in changed:
        print("gen_scenes: %s scenes/%s" % (verb, rel))
    if check and changed:
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
