"""Builds the cast into assets/characters/<id>.glb.

    blender -b --factory-startup -P tools/assets/build_characters.py -- OUT_DIR [id ...]
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bpy  # noqa: E402

import blend  # noqa: E402
import cast  # noqa: E402
import clips  # noqa: E402
import people  # noqa: E402
import rig  # noqa: E402
from geom import Mesh  # noqa: E402


def build(cid, out_dir):
    spec = cast.CAST[cid]
    body = spec['body']()
    look = spec['look']
    blend.reset()
    arm = blend.make_armature(body)

    def wfn(p, rule):
        return rig.weights(body, p, rule)
    m = Mesh('body')
    people.build_body(m, body, look)
    blend.make_mesh(m, arm, wfn)
    h = Mesh('hair')
    people.build_hair(h, body, look)
    blend.make_mesh(h, arm, wfn)
    under = rig.SkinUnder(body, m)

    def cloth(p, rule):
        if rule == 'skirt':
            return under.skirt_weights(p)
        return under.weights(p, rule) or rig.weights(body, p, rule)
    outfits = spec['outfits']()
    for name, fn in outfits:
        o = Mesh('outfit:' + name)
        fn(o, body)
        blend.make_mesh(o, arm, cloth)
    arm.animation_data_create()
    extras = {}
    for c in clips.clips(body):
        blend.add_action(arm, c, body)
        extras[c.name] = c.extras
    arm.animation_data.action = None
    path = os.path.join(out_dir, cid + '.glb')
    blend.export_glb(path, extras, {'outfits': [n for n, _ in outfits], 'default_outfit': outfits[0][0],
                                    'height': round(body.H, 3)})
    print('built', path, os.path.getsize(path), 'bytes')


def main():
    argv = sys.argv[sys.argv.index('--') + 1:] if '--' in sys.argv else []
    if not argv:
        raise SystemExit('usage: build_characters.py -- OUT_DIR [id ...]')
    out_dir = argv[0]
    os.makedirs(out_dir, exist_ok=True)
    for cid in argv[1:] or cast.IDS:
        build(cid, out_dir)


main()
