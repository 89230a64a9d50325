#!/usr/bin/env python3
"""A prop held by a character's bone in a level file, through tools/gen_scenes.py on a copy of
the level files: a good hold reaches the generated scene as it is; a hold by somebody who is no
character of the level, or by a bone no character has, is refused with the file, the object
and the field named.

    held_props_test.py GAME   (the built game: the generator reads its day table)
"""
import copy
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
# The mother brushing her teeth, in level 0.
LEVEL, CUT, BRUSH = 0, "cutscene1", "cutscene1/toothbrush"

# (what is wrong, the PropModel's fields, the error's end)
BAD = [
    ("nobody", {"character": "cutscene1/nobody", "bone": "hand.R"},
     'PropModel.character: "cutscene1/nobody" is no character of this level'),
    ("not a person", {"character": "spot_brush", "bone": "hand.R"},
     'PropModel.character: "spot_brush" is no character of this level'),
    ("no character", {"bone": "hand.R"}, "PropModel.character: null is no character of this level"),
    ("a tail", {"character": "cutscene1/mother", "bone": "tail"}, 'PropModel.bone: "tail" is no bone of a character'),
    ("a hand with no side", {"character": "cutscene1/mother", "bone": "hand"},
     'PropModel.bone: "hand" is no bone of a character'),
    ("no bone", {"character": "cutscene1/mother"}, "PropModel.bone: null is no bone of a character"),
]


def run_gen(levels, out=None):
    cmd = [sys.executable, GEN, "--game", GAME, "--levels", levels]
    cmd += ["--out", out] if out else ["--check"]
    return subprocess.run(cmd, capture_output=True, text=True, timeout=120)


def find(objs, id):
    for o in objs:
        if o.get("id") == id:
            return o
        got = find(o.get("children", []), id)
        if got:
            return got
    return None


class HeldProps(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.levels = os.path.join(self.tmp, "levels")
        shutil.copytree(os.path.join(ROOT, "scenes", "levels"), self.levels)
        self.path = os.path.join(self.levels, "level%d.json" % LEVEL)
        with open(self.path, encoding="utf-8") as f:
            self.level = json.load(f)
        self.index = next(i for i, o in enumerate(self.level["objects"]) if o["id"] == CUT)
        self.child = next(i for i, o in enumerate(self.level["objects"][self.index]["children"])
                          if o["id"] == BRUSH)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def with_hold(self, fields):
        level = copy.deepcopy(self.level)
        comp = find(level["objects"], BRUSH)["components"][0]
        for k in ("character", "bone"):
            comp.pop(k, None)
        comp.update(fields)
        with open(self.path, "w", encoding="utf-8") as f:
            json.dump(level, f)

    def test_each_bad_hold_is_named(self):
        for what, fields, message in BAD:
            with self.subTest(what):
                self.with_hold(fields)
                r = run_gen(self.levels)
                self.assertNotEqual(r.returncode, 0)
                want = "level%d.json: objects/%d (%s): children/%d (%s): %s" % (
                    LEVEL, self.index, CUT, self.child, BRUSH, message)
                self.assertIn(want, r.stderr + r.stdout)

    def test_a_good_hold_reaches_the_scene(self):
        self.with_hold({"character": "cutscene1/mother", "bone": "hand.L", "offset": [0, 0.1, 0]})
        out = os.path.join(self.tmp, "out")
        r = run_gen(self.levels, out)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(os.path.join(out, "GamePlay.json"), encoding="utf-8") as f:
            scene = json.load(f)
        comp = next(c for c in find(scene["objects"], BRUSH)["components"] if c["type"] == "PropModel")
        self.assertEqual((comp["character"], comp["bone"], comp["offset"]), ("cutscene1/mother", "hand.L", [0, 0.1, 0]))


if __name__ == "__main__":
    unittest.main()
