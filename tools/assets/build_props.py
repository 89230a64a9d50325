"""Builds the props into assets/props/<id>.glb and writes assets/props/README.md.

    blender -b --factory-startup -P tools/assets/build_props.py -- OUT_DIR [id ...]
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bpy  # noqa: E402

import blend  # noqa: E402
import props  # noqa: E402
from geom import Mesh, Part  # noqa: E402


def text_part(word, size, depth):
    """Letters from Blender's built-in font as a Part: in the XY plane, centred, facing +Z."""
    cu = bpy.data.curves.new('t', 'FONT')
    cu.body = word
    cu.size = size
    cu.extrude = depth / 2
    cu.align_x = 'CENTER'
    cu.resolution_u = 2
    ob = bpy.data.objects.new('t', cu)
    bpy.context.scene.collection.objects.link(ob)
    dg = bpy.context.evaluated_depsgraph_get()
    me = ob.evaluated_get(dg).to_mesh()
    verts = [(v.co.x, v.co.y, v.co.z) for v in me.vertices]      # the font's XY plane is the game's XY plane
    faces = [tuple(p.vertices) for p in me.polygons]
    ob.evaluated_get(dg).to_mesh_clear()
    bpy.data.objects.remove(ob)
    bpy.data.curves.remove(cu)
    p = Part(verts, faces)
    p.smooth = False
    return p


def build(pid, fn, out_dir):
    blend.reset()
    m = Mesh(pid)
    fn(m, text_part)
    if pid not in props.NOT_ON_FLOOR:
        m.verts = [(v[0], max(v[1], 0.0), v[2]) for v in m.verts]      # nothing below the floor
    blend.make_mesh(m)
    path = os.path.join(out_dir, pid + '.glb')
    blend.export_glb(path)
    lo = [min(v[k] for v in m.verts) for k in range(3)]
    hi = [max(v[k] for v in m.verts) for k in range(3)]
    return lo, hi


def main():
    argv = sys.argv[sys.argv.index('--') + 1:] if '--' in sys.argv else []
    if not argv:
        raise SystemExit('usage: build_props.py -- OUT_DIR [id ...]')
    out_dir = argv[0]
    os.makedirs(out_dir, exist_ok=True)
    want = argv[1:]
    rows = []
    for pid, fn, note in props.PROPS:
        if want and pid not in want:
            continue
        lo, hi = build(pid, fn, out_dir)
        rows.append('| `%s` | %.2f x %.2f x %.2f | %.2f..%.2f, %.2f..%.2f, %.2f..%.2f | %s |' % (
            pid, hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2], lo[0], hi[0], lo[1], hi[1], lo[2], hi[2], note))
    if not want:
        with open(os.path.join(out_dir, 'README.md'), 'w') as f:
            f.write('# Props\n\nMade by `tools/assets/build_props.py` (`make assets`); do not edit this list, it is '
                    'written with the files.\nStatic meshes, one mesh node each (named as the file), metres, +Y up, '
                    'the front at +Z,\norigin on the floor under the centre unless the note says otherwise.\n\n'
                    '| id | size x, y, z (m) | extent from the origin x, y, z | notes |\n|---|---|---|---|\n')
            f.write('\n'.join(rows) + '\n')
    print('built %d props' % len(rows))


main()
