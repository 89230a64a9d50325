"""Renders the cast from the exported files into one contact sheet.

    xvfb-run -a blender -b --factory-startup -P tools/assets/contact_sheet.py -- ASSETS_DIR OUT.png

It imports every assets/characters/<id>.glb (so it shows what the game will load, not the
Blender scene the files were made from), then renders small tiles with Workbench:
every character in every outfit, every character walking, and every clip at three phases
on an adult and on a child.  The tiles are stitched into one PNG.
"""
import json
import math
import re
import struct
import os
import sys
import tempfile

import bpy
import numpy as np
from mathutils import Vector

# Blender 3.4's glTF importer still says np.bool, which newer numpy dropped
if 'bool' not in np.__dict__:
    np.bool = bool

ARGS = sys.argv[sys.argv.index('--') + 1:]
ASSETS = ARGS[0]
OUT = ARGS[1]
ONLY = ARGS[2:]           # optional: sections to render (outfits, walk, clips:<id>)
TW, TH = int(os.environ.get('TILE_W', 150)), int(os.environ.get('TILE_H', 190))
CAST = ['mother', 'husband', 'son', 'daughter', 'plumber', 'shopkeeper', 'teacher', 'gymgoer', 'driver']
CLIPS = ['idle', 'walk', 'run', 'carry', 'sit', 'lie', 'sleep', 'wake', 'talk', 'brush', 'cook', 'serve',
         'vacuum', 'yoga', 'treadmill', 'weights', 'crouch', 'drive', 'wave', 'getin', 'getout']


def setup():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    sc = bpy.context.scene
    sc.render.engine = 'BLENDER_WORKBENCH'
    sc.render.resolution_x, sc.render.resolution_y = TW, TH
    sc.render.resolution_percentage = 100
    sc.render.fps = 30
    sc.render.film_transparent = False
    sc.display.shading.light = 'STUDIO'
    sc.display.shading.color_type = 'VERTEX'
    sc.display.shading.show_shadows = True
    sc.display.shading.shadow_intensity = 0.35
    sc.display.shading.show_cavity = False
    sc.display.render_aa = '8'
    sc.view_settings.view_transform = 'Standard'
    sc.world = bpy.data.worlds.new('w')
    sc.world.color = (0.86, 0.89, 0.93)
    cam = bpy.data.cameras.new('cam')
    cam.type = 'ORTHO'
    cam.ortho_scale = 2.2
    co = bpy.data.objects.new('cam', cam)
    sc.collection.objects.link(co)
    sc.camera = co
    # a floor disc to read the contact with the ground
    bpy.ops.mesh.primitive_circle_add(vertices=32, radius=0.55, fill_type='NGON', location=(0, 0, 0))
    floor = bpy.context.active_object
    floor.name = 'floor'
    col = floor.data.color_attributes.new('Col', 'FLOAT_COLOR', 'CORNER')
    for d in col.data:
        d.color = (0.55, 0.6, 0.66, 1.0)
    txt = bpy.data.curves.new('label', 'FONT')
    txt.size = 0.1
    txt.align_x = 'CENTER'
    to = bpy.data.objects.new('label', txt)
    sc.collection.objects.link(to)
    mat = bpy.data.materials.new('ink')
    mat.diffuse_color = (0.1, 0.1, 0.15, 1.0)
    txt.materials.append(mat)
    return sc, co, to


def import_char(cid):
    before = set(bpy.data.objects)
    acts_before = set(bpy.data.actions)
    bpy.ops.import_scene.gltf(filepath=os.path.join(ASSETS, 'characters', cid + '.glb'))
    objs = [o for o in bpy.data.objects if o not in before]
    acts = [a for a in bpy.data.actions if a not in acts_before]
    arm = [o for o in objs if o.type == 'ARMATURE'][0]
    meshes = {re.sub(r'\.\d{3}$', '', o.name): o for o in objs if o.type == 'MESH'}
    by_clip = {}
    for a in acts:
        base = a.name
        for c in CLIPS:
            if base == c or base.startswith(c + '_') or base.startswith(c + '.'):
                by_clip[c] = a
    for o in objs:
        o.hide_render = True
    if arm.animation_data:
        for t in list(arm.animation_data.nla_tracks):
            arm.animation_data.nla_tracks.remove(t)
    data = open(os.path.join(ASSETS, 'characters', cid + '.glb'), 'rb').read()
    jlen = struct.unpack_from('<I', data, 12)[0]
    doc = json.loads(data[20:20 + jlen])
    extras = doc['scenes'][0].get('extras', {})
    return dict(arm=arm, meshes=meshes, clips=by_clip, objs=objs, default=extras.get('default_outfit'),
                height=extras.get('height', 1.7),
                outfits=extras.get('outfits', []))


def show(ch, outfit):
    for name, o in ch['meshes'].items():
        o.hide_render = not (name in ('body', 'hair') or name == 'outfit:' + outfit)
    ch['arm'].hide_render = False


def hide(ch):
    for o in ch['objs']:
        o.hide_render = True


def pose(ch, clip, phase):
    arm = ch['arm']
    act = ch['clips'][clip]
    if arm.animation_data is None:
        arm.animation_data_create()
    arm.animation_data.action = act
    f0, f1 = act.frame_range
    f = f0 + (f1 - f0) * phase
    sc = bpy.context.scene
    sc.frame_set(int(math.floor(f)), subframe=f - math.floor(f))


def aim(cam, yaw_deg, center=(0.0, 0.0, 0.85), dist=6.0, pitch=8.0, scale=2.2):
    yaw, pit = math.radians(yaw_deg), math.radians(pitch)
    # the model faces Blender -Y; yaw 0 looks at its face
    d = Vector((math.sin(yaw) * math.cos(pit), -math.cos(yaw) * math.cos(pit), math.sin(pit)))
    c = Vector(center)
    cam.location = c + d * dist
    cam.rotation_euler = (-d).to_track_quat('-Z', 'Y').to_euler()
    cam.data.ortho_scale = scale


def render_tile(sc, cam, label, text, path):
    label.data.body = text
    # the label sits at the bottom of the frame, facing the camera
    fwd = cam.matrix_world.to_quaternion() @ Vector((0.0, 0.0, -1.0))
    up = cam.matrix_world.to_quaternion() @ Vector((0.0, 1.0, 0.0))
    half_h = cam.data.ortho_scale / 2 * (TH / TW if TH < TW else 1.0)
    label.location = cam.location + fwd * 2.0 - up * half_h * 0.93
    label.rotation_euler = cam.rotation_euler
    label.data.size = 0.085 * cam.data.ortho_scale / 2.2 * (150.0 / TW) * (TW / 150.0)
    sc.render.filepath = path
    bpy.ops.render.render(write_still=True)
    return path


def load(path):
    img = bpy.data.images.load(path)
    a = np.empty(img.size[0] * img.size[1] * 4, dtype=np.float32)
    img.pixels.foreach_get(a)
    a = a.reshape(img.size[1], img.size[0], 4)
    bpy.data.images.remove(img)
    return a


def main():
    sc, cam, label = setup()
    tmp = tempfile.mkdtemp(prefix='sheet')
    rows = []           # list of (title, [tile paths])
    sections = ONLY or ['outfits', 'faces', 'walk', 'clips:mother', 'clips:son']
    chars = {c: import_char(c) for c in CAST if os.path.exists(os.path.join(ASSETS, 'characters', c + '.glb'))
             and sections != ['props']}
    n = 0

    def tile(text):
        nonlocal n
        n += 1
        return render_tile(sc, cam, label, text, os.path.join(tmp, 't%04d.png' % n))
    if 'outfits' in sections:
        row = []
        for cid, ch in chars.items():
            for name in ch['outfits']:
                show(ch, name)
                pose(ch, 'idle', 0.0)
                aim(cam, 25.0)
                row.append(tile('%s %s' % (cid, name)))
                hide(ch)
        rows.append(row)
    if 'faces' in sections:
        row = []
        for cid, ch in chars.items():
            show(ch, ch['default'])
            pose(ch, 'idle', 0.0)
            h = ch['height']
            aim(cam, 15.0, center=(0.0, 0.0, h - 0.16 * h / 1.7), scale=0.55 * h / 1.7)
            row.append(tile(cid))
            hide(ch)
        rows.append(row)
    if 'feet' in sections:
        row = []
        for cid, ch in chars.items():
            show(ch, ch['default'])
            pose(ch, 'idle', 0.0)
            aim(cam, 35.0, center=(0.0, 0.0, 0.3), scale=0.9, pitch=20.0)
            row.append(tile(cid))
            hide(ch)
        rows.append(row)
    if 'walk' in sections:
        row = []
        for cid, ch in chars.items():
            default = ch['default']
            show(ch, default)
            for ph in (0.0, 0.25):
                pose(ch, 'walk', ph)
                aim(cam, 90.0)
                row.append(tile('%s walk %.2f' % (cid, ph)))
            hide(ch)
        rows.append(row)
    for sec in sections:
        if not sec.startswith('clips:'):
            continue
        cid = sec.split(':')[1]
        ch = chars[cid]
        show(ch, ch['default'])
        row = []
        for clip in CLIPS:
            if clip not in ch['clips']:
                continue
            for ph in (0.0, 0.35, 0.7):
                pose(ch, clip, ph)
                side = clip in ('walk', 'run', 'carry', 'sit', 'lie', 'sleep', 'wake', 'treadmill', 'drive', 'yoga',
                                'weights', 'crouch', 'getin', 'getout', 'vacuum')
                aim(cam, 70.0 if side else 20.0, pitch=25.0 if clip in ('lie', 'sleep', 'yoga') else 8.0)
                row.append(tile('%s %s %.2f' % (cid, clip, ph)))
        hide(ch)
        rows.append(row)
    if 'props' in sections:
        row = []
        pdir = os.path.join(ASSETS, 'props')
        for f in sorted(os.listdir(pdir)) if os.path.isdir(pdir) else []:
            if not f.endswith('.glb'):
                continue
            before = set(bpy.data.objects)
            bpy.ops.import_scene.gltf(filepath=os.path.join(pdir, f))
            objs = [o for o in bpy.data.objects if o not in before]
            lo = [min((o.matrix_world @ Vector(c))[k] for o in objs if o.type == 'MESH' for c in o.bound_box) for k in range(3)]
            hi = [max((o.matrix_world @ Vector(c))[k] for o in objs if o.type == 'MESH' for c in o.bound_box) for k in range(3)]
            size = max(hi[k] - lo[k] for k in range(3))
            center = tuple((lo[k] + hi[k]) / 2 for k in range(3))
            floor = bpy.data.objects['floor']
            floor.scale = (size, size, 1.0)
            aim(cam, 35.0, center=center, scale=size * 1.35, pitch=25.0)
            row.append(tile(f[:-4]))
            for o in objs:
                bpy.data.objects.remove(o)
        rows.append(row)
    # stitch: rows wrap at 14 tiles
    per = 14
    lines = []
    for row in rows:
        for i in range(0, len(row), per):
            lines.append(row[i:i + per])
    W = per * TW
    Hh = len(lines) * TH
    sheet = np.ones((Hh, W, 4), dtype=np.float32)
    for li, line in enumerate(lines):
        for ti, p in enumerate(line):
            a = load(p)
            y0 = Hh - (li + 1) * TH            # Blender images start at the bottom row
            sheet[y0:y0 + TH, ti * TW:(ti + 1) * TW, :] = a
    img = bpy.data.images.new('sheet', W, Hh, alpha=False)
    img.pixels.foreach_set(sheet.ravel())
    sc.render.image_settings.file_format = 'PNG'
    sc.render.image_settings.color_mode = 'RGB'
    sc.render.image_settings.compression = 100
    img.save_render(OUT, scene=sc)
    print('contact sheet', OUT, W, 'x', Hh)


main()
