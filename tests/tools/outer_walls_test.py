#!/usr/bin/env python3
"""Furniture inside the outer walls, as tools/gen_scenes.py checks it: a prop standing in the
house, the pizza shop or the gym whose model reaches through an outer wall is named with the
wall and by how much, after its turn, its scale and its parent's place; a level file with one
is refused naming the file; the world as the generator builds it has none. And the street
lamps of the house's street stand clear of its front: none on its side of the road between
the parking bay and the garage, where the on-foot camera looks down on the front yard.

    outer_walls_test.py GAME   (the built game: the generator reads its day table)
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
GEN = os.path.join(ROOT, "tools", "gen_scenes.py")
GAME = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(ROOT, "build", "release", "familyday")

sys.path.insert(0, os.path.join(ROOT, "tools"))
_argv, sys.argv = sys.argv, [GEN, "--game", GAME]
import gen_scenes as gen  # noqa: E402  (reads the game's day table as it loads)
sys.argv = _argv


def prop(id, model, pos, yaw=0.0, scale=None):
    return gen.prop(id, model, pos, yaw, scale=scale)


# The kitchen counter is 1.22 m wide along its X and 0.62 deep; turned by 90 its width runs
# along the world's Z. The house's walls stand on x -15..15, z -10..14, 0.3 m thick.
# (what, objects, the faults expected: (prop id, a piece of the message))
CASES = [
    ("the counter through the front wall, as it stood",
     [prop("counter", "kitchen_counter", [-14.54, 0, -9.72], 90)],
     [("counter", "pokes 0.48 m through the house's south wall (z -10)")]),
    ("the same counter, narrowed to fit", [prop("counter", "kitchen_counter", [-14.54, 0, -9.48], 90, [0.6, 1, 1])], []),
    ("unscaled where the narrow one fits", [prop("counter", "kitchen_counter", [-14.54, 0, -9.48], 90)],
     [("counter", "pokes 0.24 m through the house's south wall")]),
    ("flush against the west wall", [prop("counter", "kitchen_counter", [-14.54, 0, 0], 90)], []),
    ("the same place turned along the wall", [prop("counter", "kitchen_counter", [-14.54, 0, 0], 0)],
     [("counter", "pokes 0.30 m through the house's west wall (x -15)")]),
    ("a sofa in a corner, two walls at once", [prop("sofa", "sofa", [14.6, 0, 13.6], 0)],
     [("sofa", "east wall (x 15)"), ("sofa", "north wall (z 14)")]),
    ("upstairs counts as well", [prop("shelf", "shelf_unit", [14.7, 3.5, 5], -90)],
     [("shelf", "through the house's east wall")]),
    ("a wardrobe too near the wall: its carcass, not the doors before it",
     [gen.wardrobe("robe", [-14.6, 3.5, 12], 90)], [("robe", "pokes 0.07 m through the house's west wall")]),
    ("a child placed by its turned parent",
     [gen.obj("group", pos=[10, 0, 13], rot=[0, 90, 0], children=[prop("boxes", "boxes", [-0.6, 0, 0])])],
     [("boxes", "north wall")]),
    ("a shop's counter through its east wall", [prop("counter", "shop_counter", [79.7, 0, 5], -90)],
     [("counter", "pizza shop's east wall (x 80)")]),
    ("a mirror on the gym's wall", [prop("mirror", "wall_mirror", [-76, 0, 2.15], 0)], []),
    ("a mirror hung the wrong way round", [prop("mirror", "wall_mirror", [-76, 0, 2.15], 180)],
     [("mirror", "gym's south wall (z 2)")]),
    ("outside every building", [prop("lamp", "street_lamp", [0, 0, -14.9], 180)], []),
    ("a model with no file", [prop("ghost", "no_such_model", [-14.9, 0, 0], 0)], []),
    ("lying up under a ceiling (turned about X)",
     [gen.obj("door", pos=[-14.9, 2.8, 0], rot=[90, 0, 0], comps=[gen.C("PropModel", model="garage_door")])], []),
    ("held in a hand",
     [gen.obj("brush", pos=[-14.9, 1, 0], comps=[gen.C("PropModel", model="boxes", character="x", bone="hand.R")])], []),
]


class OuterWalls(unittest.TestCase):
    def test_each_case(self):
        for what, objs, expected in CASES:
            with self.subTest(what):
                faults = gen.wall_faults(objs)
                self.assertEqual(len(faults), len(expected), faults)
                for id, piece in expected:
                    self.assertTrue(any(f.startswith(id + " (") and piece in f for f in faults),
                                    "%s: %r not among %s" % (what, piece, faults))

    def test_the_world_as_built_has_none(self):
        built = [gen.house(), gen.town()]
        self.assertEqual(gen.wall_faults(built), [])
        # and the check sees the furniture there: a model it cannot read would hide a fault
        seen = [id for id, model, _, _ in gen.footprints(built)]
        for id in ("kitchen_counter1", "pizza_counter1", "pizza_menu", "treadmill", "gym_mirror1", "dumbbell_rack"):
            self.assertIn(id, seen)

    def test_a_level_file_with_one_is_refused(self):
        tmp = tempfile.mkdtemp()
        try:
            levels = os.path.join(tmp, "levels")
            shutil.copytree(os.path.join(ROOT, "scenes", "levels"), levels)
            path = os.path.join(levels, "level1.json")
            with open(path, encoding="utf-8") as f:
                level = json.load(f)
            level["objects"].append({"id": "stray_chair", "position": [-14.9, 0, 0],
                                     "components": [{"type": "PropModel", "model": "chair"}]})
            with open(path, "w", encoding="utf-8") as f:
                json.dump(level, f)
            r = subprocess.run([sys.executable, GEN, "--game", GAME, "--levels", levels, "--check"],
                               capture_output=True, text=True, timeout=120)
            self.assertNotEqual(r.returncode, 0)
            self.assertIn("level1.json: stray_chair (chair) pokes 0.27 m through the house's west wall (x -15)",
                          r.stderr)
        finally:
            shutil.rmtree(tmp)


class LampsClearOfTheHouse(unittest.TestCase):
    def test_no_lamp_on_the_house_side_of_its_front(self):
        # the lamps along R1 (its pavements reach 7.5 m either side of its middle)
        lamps = [(id, x, z) for id, model, (x, z), _ in gen.footprints([gen.town()])
                 if model == "street_lamp" and abs(z - gen.R1_Z) < 10.0]
        lo, hi = gen.HOUSE_FRONT_X
        # the parking bay (x -22..-16) and the garage (x 15..23) lie within the stretch
        self.assertLess(lo, -22)
        self.assertGreater(hi, 23)
        on_front = [(id, x, z) for id, x, z in lamps if lo <= x <= hi and z > gen.R1_Z]
        self.assertEqual(on_front, [])
        # the road there is still lit: a lamp across it, and one near either end
        across = [x for id, x, z in lamps if lo <= x <= hi and z < gen.R1_Z]
        self.assertTrue(across)
        for end in (lo, hi):
            self.assertTrue(any(abs(x - end) < 12.0 for _, x, z in lamps), end)


if __name__ == "__main__":
    unittest.main()
