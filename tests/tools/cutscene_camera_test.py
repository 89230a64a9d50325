#!/usr/bin/env python3
"""A level file's cutscene camera, through tools/gen_scenes.py on a copy of the level files:
a good one becomes the shot's place, turn and field of view; each bad one is refused with the
file, the object and the field named.

    cutscene_camera_test.py GAME   (the built game: the generator reads its day table)
"""
import copy
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
GEN = os.path.join(ROOT, "tools", "gen_scenes.py")
GAME = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(ROOT, "build", "release", "familyday")
# Harry and Bella at breakfast, in level 1: they sit at +-0.95 on x, 0.4 before the middle.
LEVEL, CUT = 1, "cutscene5"

# (what is wrong, what the object gets, the error's end)
BAD = [
    ("not an object", {"camera": "above"}, 'camera must be an object with "position" or "offset"'),
    ("both places", {"camera": {"position": [0, 2, -3], "offset": [0, 1, -2]}},
     'camera needs one of "position" and "offset"'),
    ("no place", {"camera": {"target": [0, 1, 0]}}, 'camera needs one of "position" and "offset"'),
    ("two numbers", {"camera": {"position": [0, 2]}}, "camera.position must be three numbers"),
    ("a word for a number", {"camera": {"offset": [0, 1, "x"]}}, "camera.offset must be three numbers"),
    ("true for a number", {"camera": {"offset": [0, 1, True]}}, "camera.offset must be three numbers"),
    ("someone else", {"camera": {"position": [0, 2, -3], "target": "cutscene5/sun"}},
     'camera.target: "cutscene5/sun" is none of this cutscene\'s people'),
    ("a bad target", {"camera": {"position": [0, 2, -3], "target": 7}},
     "camera.target must be three numbers, a person's id or a list of them"),
    ("a wide lens", {"camera": {"position": [0, 2, -3], "fov": 200}}, "camera.fov must be a number of degrees"),
    ("on its target", {"camera": {"position": [0, 1, 0], "target": [0, 1, 0]}}, "camera.position is on its target"),
    ("straight down", {"camera": {"position": [0, 6, 0], "target": [0, 1, 0.2]}},
     "camera.position looks straight up or down at its target"),
    ("an unknown field", {"camera": {"position": [0, 2, -3], "zoom": 2}}, 'camera has no field "zoom"'),
    # Shots cut from one to the next (cutscene5 lasts 5 s).
    ("no shot at all", {"camera": []}, "camera: a list of shots needs at least one"),
    ("a first shot that starts late", {"camera": [{"at": 1, "position": [0, 2, -3]}]}, "camera/0: the first shot starts at 0"),
    ("a second shot without its time", {"camera": [{"position": [0, 2, -3]}, {"position": [3, 2, 0]}]},
     'camera/1: a shot after the first needs "at"'),
    ("shots out of order", {"camera": [{"position": [0, 2, -3]}, {"at": 3, "position": [3, 2, 0]},
                                       {"at": 2, "position": [-3, 2, 0]}]},
     "camera/2: at must be after the shot before and within the cutscene's 5 s"),
    ("a cut after the end", {"camera": [{"position": [0, 2, -3]}, {"at": 6, "position": [3, 2, 0]}]},
     "camera/1: at must be after the shot before"),
    ("a lens change at a cut", {"camera": [{"position": [0, 2, -3]}, {"at": 2, "position": [3, 2, 0], "fov": 30}]},
     "camera/1: only the first shot gives the fov"),
    ("a bad second shot", {"camera": [{"position": [0, 2, -3]}, {"at": 2, "offset": [1, 2]}]},
     "camera/1: camera.offset must be three numbers"),
    ("a driver at the wheel that is not a yes or no", {"at_the_wheel": "yes"}, "at_the_wheel must be true or false"),
    ("riders that are not a list", {"riders": "son"}, "riders must be a list of who rides"),
    ("no riders at all", {"riders": []}, "riders must be a list of who rides"),
    ("a rider nobody knows", {"riders": ["dog"]}, 'riders: "dog" is none of daughter, husband, plumber, son'),
    ("a seat the car has not", {"riders": [["son", "roof"]]}, 'riders: ["son", "roof"]: the seat is none of'),
    ("a rider given as three things", {"riders": [["son", "behind_her", 1]]},
     'riders: ["son", "behind_her", 1] is none of'),
    ("acted riders that are not a list", {"riders_acted": "plumber"}, "riders_acted must be a list of riders"),
    ("an acted rider nobody knows", {"riders_acted": ["dog"]}, "riders_acted must be a list of riders"),
]


def scene_riders(scene):
    car = next(o for o in scene["objects"] if o["id"] == "car")
    return [c["id"] for c in car.get("children", []) if c["id"].startswith("car_rider_")]


def run_gen(levels, out=None):
    cmd = [sys.executable, GEN, "--game", GAME, "--levels", levels]
    cmd += ["--out", out] if out else ["--check"]
    return subprocess.run(cmd, capture_output=True, text=True, timeout=120)


class CutsceneCamera(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.levels = os.path.join(self.tmp, "levels")
        shutil.copytree(os.path.join(ROOT, "scenes", "levels"), self.levels)
        self.path = os.path.join(self.levels, "level%d.json" % LEVEL)
        with open(self.path, encoding="utf-8") as f:
            self.level = json.load(f)
        self.index = next(i for i, o in enumerate(self.level["objects"]) if o["id"] == CUT)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def write(self, level):
        with open(self.path, "w", encoding="utf-8") as f:
            json.dump(level, f)

    def test_each_bad_camera_is_named(self):
        for what, extra, message in BAD:
            with self.subTest(what):
                level = copy.deepcopy(self.level)
                level["objects"][self.index].update(extra)
                self.write(level)
                r = run_gen(self.levels)
                self.assertNotEqual(r.returncode, 0)
                want = "level%d.json: objects/%d (%s): %s" % (LEVEL, self.index, CUT, message)
                self.assertIn(want, r.stderr + r.stdout)

    def test_only_a_cutscene_has_a_camera(self):
        level = copy.deepcopy(self.level)
        i, spot = next((i, o) for i, o in enumerate(level["objects"]) if o.get("prefab") == "task_spot")
        spot["camera"] = {"position": [0, 2, -3]}
        self.write(level)
        r = run_gen(self.levels)
        self.assertIn("objects/%d (%s): camera: only a cutscene has a camera" % (i, spot["id"]), r.stderr + r.stdout)

    def generated(self, extra):
        """The GamePlay scene made from the level files with `extra` on the cutscene."""
        level = copy.deepcopy(self.level)
        level["objects"][self.index].update(extra)
        self.write(level)
        out = os.path.join(self.tmp, "out")
        r = run_gen(self.levels, out)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(os.path.join(out, "GamePlay.json"), encoding="utf-8") as f:
            return json.load(f)

    @staticmethod
    def find(objs, id):
        for o in objs:
            if o.get("id") == id:
                return o
            got = CutsceneCamera.find(o.get("children", []), id)
            if got:
                return got
        return None

    def test_a_list_of_shots_cuts_from_one_to_the_next(self):
        scene = self.generated({"camera": [{"position": [-2, 1, -2], "target": [0, 1, 0], "fov": 40},
                                           {"at": 2.5, "position": [2, 1, -2], "target": [0, 1, 0]}]})
        cut = self.find(scene["objects"], CUT)
        self.assertEqual(cut["params"]["shot_pos"], [-2.0, 1.0, -2.0])
        self.assertEqual(cut["params"]["fov"], 40)
        keys = [k for c in cut["components"] if c["type"] == "KeyframeClip" for k in c["keys"]
                if k["target"] == CUT + "/shot"]
        places = sorted((k["t"], k["v"]) for k in keys if k["what"] == "pos")
        # The first shot holds until a moment before the cut, the second from the cut on.
        self.assertEqual(places, [(0, [-2.0, 1.0, -2.0]), (2.499, [-2.0, 1.0, -2.0]), (2.5, [2.0, 1.0, -2.0])])
        turns = {k["t"]: k["v"] for k in keys if k["what"] == "rot"}
        self.assertAlmostEqual(turns[2.499][1], 45, places=1)
        self.assertAlmostEqual(turns[2.5][1], -45, places=1)

    def test_the_driver_is_drawn_during_the_cutscenes_at_the_wheel(self):
        for wheel in (True, False):
            with self.subTest(at_the_wheel=wheel):
                scene = self.generated({"at_the_wheel": wheel})
                self.assertNotIn("at_the_wheel", self.find(scene["objects"], CUT))
                driver = self.find(scene["objects"], "car_driver")
                model = next(c for c in driver["components"] if c["type"] == "CharacterModel")
                self.assertIn("RccCanvas", model["shown_with"])
                self.assertEqual(CUT in model["shown_with"], wheel)

    def test_only_a_cutscene_has_a_driver_at_the_wheel(self):
        level = copy.deepcopy(self.level)
        i, spot = next((i, o) for i, o in enumerate(level["objects"]) if o.get("prefab") == "task_spot")
        spot["at_the_wheel"] = True
        self.write(level)
        r = run_gen(self.levels)
        self.assertIn("objects/%d (%s): at_the_wheel: only a cutscene" % (i, spot["id"]), r.stderr + r.stdout)

    def rider(self, scene, name):
        car = self.find(scene["objects"], "car")
        kid = next((c for c in car.get("children", []) if c["id"] == name), None)
        return kid and next(c for c in kid["components"] if c["type"] == "CharacterModel")

    def test_riders_sit_in_the_car_while_what_names_them_is_shown(self):
        scene = self.generated({"riders": ["son", ["plumber", "behind_her"]], "riders_acted": ["husband"]})
        cut = self.find(scene["objects"], CUT)
        self.assertNotIn("riders", cut)
        self.assertNotIn("riders_acted", cut)
        # A rider's own seat by default, or the one named; each seat its own model.
        self.assertIn(CUT, self.rider(scene, "car_rider_son_behind_her")["shown_with"])
        self.assertIn(CUT, self.rider(scene, "car_rider_plumber_behind_her")["shown_with"])
        self.assertNotIn(CUT, self.rider(scene, "car_rider_plumber_beside_her")["shown_with"])
        # Acted by the cutscene's own double: hidden in every seat meanwhile.
        husband = self.rider(scene, "car_rider_husband_beside_her")
        self.assertIn(CUT, husband["hidden_with"])
        self.assertNotIn(CUT, husband["shown_with"])
        # Nobody rides unless something names him or her: an empty list would draw always.
        for who in scene_riders(scene):
            self.assertTrue(self.rider(scene, who)["shown_with"], who)

    def test_only_a_cutscene_or_a_drive_has_riders(self):
        for field, message in (("riders", "riders: only a cutscene or a drive path has riders"),
                               ("riders_acted", "riders_acted: only a cutscene acts riders")):
            with self.subTest(field=field):
                level = copy.deepcopy(self.level)
                i, spot = next((i, o) for i, o in enumerate(level["objects"]) if o.get("prefab") == "task_spot")
                spot[field] = ["son"]
                self.write(level)
                r = run_gen(self.levels)
                self.assertIn("objects/%d (%s): %s" % (i, spot["id"], message), r.stderr + r.stdout)

    def shot_of(self, camera):
        level = copy.deepcopy(self.level)
        level["objects"][self.index]["camera"] = camera
        self.write(level)
        out = os.path.join(self.tmp, "out")
        r = run_gen(self.levels, out)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(os.path.join(out, "GamePlay.json"), encoding="utf-8") as f:
            scene = json.load(f)

        def find(objs):
            for o in objs:
                if o.get("id") == CUT:
                    return o
                got = find(o.get("children", []))
                if got:
                    return got
        p = find(scene["objects"])["params"]
        self.assertNotIn("camera", find(scene["objects"]))  # the engine would refuse the field
        return p["shot_pos"], p["shot_rot"], p["fov"]

    def test_a_side_on_shot_of_two_people_looks_at_their_middle(self):
        # From Harry's side, 3 m off and 0.6 m above the middle of the two at chest height.
        pos, rot, fov = self.shot_of({"offset": [3, 0.6, 0], "target": ["cutscene5/son", "cutscene5/daughter"],
                                      "fov": 40})
        self.assertEqual(pos, [3.0, 1.6, -0.4])
        self.assertAlmostEqual(rot[0], math.degrees(math.atan2(0.6, 3)), places=1)  # tilted down
        self.assertAlmostEqual(rot[1], -90, places=1)  # looking along -x
        self.assertEqual(fov, 40)

    def test_a_placed_camera_looks_at_its_point(self):
        pos, rot, fov = self.shot_of({"position": [-2, 1, -2], "target": [0, 1, 0]})
        self.assertEqual(pos, [-2.0, 1.0, -2.0])
        self.assertAlmostEqual(rot[0], 0, places=1)
        self.assertAlmostEqual(rot[1], 45, places=1)  # +z turned towards +x
        self.assertEqual(fov, 55)


if __name__ == "__main__":
    unittest.main()
