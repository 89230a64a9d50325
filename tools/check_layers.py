#!/usr/bin/env python3
"""Fails when an #include points up or sideways between the layers of the source tree.

    python3 tools/check_layers.py [--root DIR]

Arrows point down only: the engine includes only itself; a kit includes the engine and its
own folder; the game's folders include the engine, the kits, the ad facade (ads/, which the
menus and the levels ask for ads through) and themselves; render/ reads the engine and the
kits and knows no game code; app/ puts everything together. Libraries that belong to one
layer stay there: the window, GL, sound and font libraries in render/, Bullet in the
physics world and the vehicle kit, SQLite in the settings store. tests/, bench/, fuzz/ and
tools/ may include anything. The arrows that are allowed must also be declared: a folder
built into one library of CMakeLists.txt (fd_library(NAME DIRS ... DEPS ...)) that includes
a header of another library's folder must list that library in its DEPS. Prints one line
per wrong arrow, file:line first.
"""
import argparse
import os
import re
import sys

# Layer of a file (its first folder; a kit is kits/<name>) -> what it may include.
GAME = {"ads", "gameplay", "menus", "world"}
ALLOWED = {
    "engine": {"engine"},
    "kits/*": {"engine", "self"},
    "ads": {"engine", "kits", "ads"},
    "gameplay": {"engine", "kits", "ads", "gameplay"},
    "menus": {"engine", "kits", "ads", "menus"},
    "world": {"engine", "kits", "world"},
    "render": {"engine", "kits", "render"},
    "app": {"engine", "kits", "render", "app"} | GAME,
}
# Library headers (by prefix) -> the only folders that may include them.
LIBRARIES = [
    (("GLFW/", "epoxy/", "AL/", "stb_", "GL/", "GLES"), ("render/",)),
    (("btBulletDynamicsCommon.h", "btBulletCollisionCommon.h", "BulletDynamics/", "BulletCollision/",
      "LinearMath/"), ("engine/physics/", "kits/vehicle/")),
    (("sqlite3.h",), ("engine/store/",)),
]
SOURCES = tuple(k.split("/")[0] for k in ALLOWED)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(rel):
    parts = rel.split("/")
    if parts[0] == "kits" and len(parts) > 2:
        return "kits/" + parts[1]
    return parts[0]


def allowed(src_layer, target):
    tparts = target.split("/")
    if src_layer.startswith("kits/"):
        if tparts[0] == "engine":
            return True
        return "/".join(tparts[:2]) == src_layer
    return tparts[0] in ALLOWED[src_layer]


FD_LIBRARY = re.compile(r"fd_library\((\w+)\s+DIRS\s+([^)]*?)(?:\s+DEPS\s+([^)]*))?\)")


def libraries(root):
    """Folder -> (library, the fd_ libraries it declares), from CMakeLists.txt."""
    out = {}
    try:
        text = open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8").read()
    except OSError:
        return out
    # Lists kept in variables (set(FD_APP_DEPS ...), list(PREPEND FD_APP_DEPS ...)), whatever
    # the if() around them: a dependency declared in some configuration counts.
    lists = {}
    for var, values in re.findall(r"\bset\((\w+)\s+([^)]*)\)", text):
        lists.setdefault(var, []).extend(values.split())
    for var, values in re.findall(r"\blist\((?:PREPEND|APPEND)\s+(\w+)\s+([^)]*)\)", text):
        lists.setdefault(var, []).extend(values.split())

    def expand(words):
        out = []
        for w in words:
            m = re.fullmatch(r"\$\{(\w+)\}", w)
            out += expand(lists.get(m.group(1), [])) if m else [w]
        return out

    for name, dirs, deps in FD_LIBRARY.findall(text):
        declared = {d for d in expand(deps.split()) if d.startswith("fd_")}
        for d in dirs.split():
            out[d] = (name, declared)
    return out


def check(root):
    problems = []
    libs = libraries(root)
    for top in SOURCES:
        base = os.path.join(root, top)
        for dirpath, _, files in os.walk(base):
            for f in sorted(files):
                if not f.endswith((".hpp", ".cpp", ".h", ".inl")):
                    continue
                path = os.path.join(dirpath, f)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                src = layer_of(rel)
                if src == "kits":
                    continue  # a file straight in kits/ belongs to no kit
                with open(path, encoding="utf-8", errors="replace") as fh:
                    for n, line in enumerate(fh, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        kind, target = m.groups()
                        if kind == '"':
                            first = target.split("/")[0]
                            if "/" not in target or first not in SOURCES + ("tests", "bench", "fuzz", "tools"):
                                continue  # a header beside the file, or a library's
                            if not allowed(src, target):
                                problems.append(f"{rel}:{n}: {src}/ may not include \"{target}\" "
                                                "(the arrow points up or sideways)")
                                continue
                            mine, theirs = libs.get(rel.split("/")[0]), libs.get(first)
                            if mine and theirs and mine[0] != theirs[0] and theirs[0] not in mine[1]:
                                problems.append(f"{rel}:{n}: includes \"{target}\" but {mine[0]} does not "
                                                f"declare {theirs[0]} in CMakeLists.txt")
                        else:
                            for prefixes, owners in LIBRARIES:
                                if target.startswith(prefixes) and not rel.startswith(owners):
                                    problems.append(f"{rel}:{n}: <{target}> belongs to {' and '.join(owners)} "
                                                    "only")
    return problems


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = ap.parse_args()
    problems = check(os.path.normpath(args.root))
    for p in problems:
        print(p)
    if problems:
        print(f"check_layers: {len(problems)} wrong arrow{'s' if len(problems) != 1 else ''}", file=sys.stderr)
        return 1
    print("check_layers: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
