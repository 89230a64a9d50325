#!/usr/bin/env python3
"""tools/check_layers.py on a small tree: each wrong arrow is found, each right one passes."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import check_layers  # noqa: E402

# (file, include line, wrong?)
CASES = [
    ("engine/core/a.hpp", '#include "engine/core/ids.hpp"', False),
    ("engine/core/b.hpp", '#include "kits/ads/ads_kit.hpp"', True),       # up
    ("engine/scene/c.cpp", '#include "gameplay/playerhandler.hpp"', True),  # up
    ("kits/vehicle/d.cpp", '#include "kits/vehicle/vehicle_controller.hpp"', False),
    ("kits/vehicle/e.cpp", '#include "engine/physics/bullet_impl.hpp"', False),
    ("kits/ads/f.cpp", '#include "kits/vehicle/vehicle_controller.hpp"', True),  # sideways
    ("gameplay/g.cpp", '#include "ads/AdsManager.hpp"', False),
    ("gameplay/h.cpp", '#include "menus/loading_bar.hpp"', True),   # sideways
    ("world/i.cpp", '#include "gameplay/GamePlayHandler.hpp"', True),  # sideways
    ("world/j.cpp", '#include "ads/AdsManager.hpp"', True),
    ("ads/k.cpp", '#include "menus/MainMenuHandler.hpp"', True),    # up
    ("render/l.cpp", '#include "kits/ads/ads_kit.hpp"', False),
    ("render/m.cpp", '#include "menus/MainMenuHandler.hpp"', True),  # game code
    ("render/n.cpp", '#include <GLFW/glfw3.h>', False),
    ("world/o.cpp", '  #  include <epoxy/gl.h>', True),                # the window's library
    ("gameplay/p.cpp", '#include <btBulletDynamicsCommon.h>', True),
    ("engine/physics/q.cpp", '#include <LinearMath/btVector3.h>', False),
    ("menus/r.cpp", '#include <sqlite3.h>', True),
    ("app/s.cpp", '#include "render/window.hpp"', False),
    ("app/t.cpp", '#include "tests/support/engine_fixture.hpp"', True),
    ("menus/u.cpp", '#include "local.hpp"', False),                    # beside the file
    ("menus/v.cpp", '#include <nlohmann/json.hpp>', False),
]


class CheckLayersTest(unittest.TestCase):
    def test_each_arrow(self):
        with tempfile.TemporaryDirectory() as root:
            for rel, line, _ in CASES:
                path = os.path.join(root, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w") as f:
                    f.write("#pragma once\n" + line + "\n")
            found = {p.split(":")[0] for p in check_layers.check(root)}
            for rel, line, wrong in CASES:
                self.assertEqual(rel in found, wrong, f"{rel}: {line}")

    def test_the_message_names_file_line_and_target(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "engine", "core"))
            with open(os.path.join(root, "engine", "core", "x.cpp"), "w") as f:
                f.write("// x\n#include <vector>\n#include \"world/avoidtrafic.hpp\"\n")
            self.assertEqual(check_layers.check(root), [
                'engine/core/x.cpp:3: engine/ may not include "world/avoidtrafic.hpp" '
                "(the arrow points up or sideways)"])

    def test_an_allowed_arrow_must_be_a_declared_dependency(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "render"))
            with open(os.path.join(root, "render", "r.cpp"), "w") as f:
                f.write('#include "engine/core/engine.hpp"\n#include "kits/ads/ads_kit.hpp"\n')
            cmake = os.path.join(root, "CMakeLists.txt")
            with open(cmake, "w") as f:
                f.write("fd_library(fd_engine DIRS engine DEPS PkgConfig::BULLET)\n"
                        "fd_library(fd_kits DIRS kits DEPS fd_engine)\n"
                        "fd_library(fd_render DIRS render DEPS fd_engine PkgConfig::GLFW)\n")
            self.assertEqual(check_layers.check(root), [
                'render/r.cpp:2: includes "kits/ads/ads_kit.hpp" but fd_render does not declare fd_kits '
                "in CMakeLists.txt"])
            with open(cmake, "w") as f:
                f.write("fd_library(fd_engine DIRS engine)\nfd_library(fd_kits DIRS kits DEPS fd_engine)\n"
                        "fd_library(fd_render DIRS render DEPS fd_kits fd_engine PkgConfig::GLFW)\n")
            self.assertEqual(check_layers.check(root), [])


if __name__ == "__main__":
    unittest.main()
