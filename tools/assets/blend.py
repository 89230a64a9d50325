"""The Blender side: turns geom.Mesh, the skeleton and the clips into Blender data, exports
glTF binary and tidies the file (typed extras, no stray channels).

Game axes (X left, Y up, Z forward) map to Blender's (x, -z, y) and back again on export,
so the model faces +Z in the file.
"""
import json
import math
import struct

import bpy

import rig

FPS = 30


def to_blender(v):
    return (v[0], -v[2], v[1])


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    sc = bpy.context.scene
    sc.render.fps = FPS
    sc.frame_start = 0
    return sc


def material(name='character'):
    mat = bpy.data.materials.get(name)
    if mat:
        return mat
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    bsdf = mat.node_tree.nodes.get('Principled BSDF')
    bsdf.inputs['Base Color'].default_value = (1.0, 1.0, 1.0, 1.0)
    bsdf.inputs['Roughness'].default_value = 0.8
    mat.use_backface_culling = True
    # Eevee and Cycles show the vertex colours through an attribute node; the exporter
    # writes them as COLOR_0 with a white base colour factor
    attr = mat.node_tree.nodes.new('ShaderNodeVertexColor')
    attr.layer_name = 'Col'
    mat.node_tree.links.new(attr.outputs['Color'], bsdf.inputs['Base Color'])
    return mat


def make_mesh(m, parent=None, weights_of=None):
    """m: geom.Mesh.  weights_of(p, rule) -> [(bone, w)] (None: a static mesh)."""
    me = bpy.data.meshes.new(m.name)
    me.from_pydata([to_blender(v) for v in m.verts], [], m.faces)
    me.validate(clean_customdata=False)
    # colours per vertex: Blender 3.4's exporter reads corner colours by vertex index
    col = me.color_attributes.new('Col', 'BYTE_COLOR', 'POINT')
    for i, c in enumerate(m.vert_colors):
        col.data[i].color = (c[0], c[1], c[2], 1.0)
    for poly in me.polygons:
        poly.use_smooth = m.face_smooth[poly.index]
    me.use_auto_smooth = True
    me.auto_smooth_angle = math.radians(55.0)
    me.materials.append(material())
    ob = bpy.data.objects.new(m.name, me)
    bpy.context.scene.collection.objects.link(ob)
    if parent is not None and weights_of is not None:
        ob.parent = parent
        mod = ob.modifiers.new('skin', 'ARMATURE')
        mod.object = parent
        groups = {n: ob.vertex_groups.new(name=n) for n in rig.NAMES}
        by = {}
        for i, (v, rule) in enumerate(zip(m.verts, m.rules)):
            for bone, w in weights_of(v, rule):
                by.setdefault((bone, w), []).append(i)
        for (bone, w), idx in sorted(by.items()):
            groups[bone].add(idx, w, 'REPLACE')
    return ob


def make_armature(body):
    arm = bpy.data.armatures.new('skeleton')
    ob = bpy.data.objects.new('skeleton', arm)
    bpy.context.scene.collection.objects.link(ob)
    bpy.context.view_layer.objects.active = ob
    bpy.ops.object.mode_set(mode='EDIT')
    for name, parent in rig.BONES:
        eb = arm.edit_bones.new(name)
        h = to_blender(body.J[name])
        eb.head = h
        eb.tail = (h[0], h[1], h[2] + 0.06)
        eb.roll = 0.0
        if parent:
            eb.parent = arm.edit_bones[parent]
            eb.use_connect = False
    bpy.ops.object.mode_set(mode='OBJECT')
    for pb in ob.pose.bones:
        pb.rotation_mode = 'QUATERNION'
    return ob


def add_action(ob, clip, body):
    """Keys every bone's rotation (and the hips' offset) at the clip's key times, linear."""
    act = bpy.data.actions.new(clip.name)
    for k, v in clip.extras.items():
        act[k] = v
    samples = [clip.pose_at(t).sample() for t in clip.times]
    frames = [t * FPS for t in clip.times]

    def channel(path, group, values, width):
        # keep quaternions on one hemisphere so linear keys interpolate the short way
        const = all(max(abs(a - b) for a, b in zip(values[0], v)) < 1e-5 for v in values)
        use = [(frames[0], values[0]), (frames[-1], values[0])] if const else list(zip(frames, values))
        for i in range(width):
            fc = act.fcurves.new(data_path=path, index=i, action_group=group)
            fc.keyframe_points.add(len(use))
            for kp, (f, val) in zip(fc.keyframe_points, use):
                kp.co = (f, round(val[i], 6))
                kp.interpolation = 'LINEAR'
    for name in rig.NAMES:
        qs = []
        prev = None
        for rots, _ in samples:
            q = rots[name].normalized()
            if prev is not None and prev.dot(q) < 0:
                q = -q
            qs.append(tuple(q))
            prev = q
        channel('pose.bones["%s"].rotation_quaternion' % name, name, qs, 4)
    channel('pose.bones["hips"].location', 'hips', [tuple(h) for _, h in samples], 3)
    track = ob.animation_data.nla_tracks.new()
    track.name = clip.name
    track.strips.new(clip.name, 0, act)
    return act


def export_glb(path, extras_by_anim=None, scene_extras=None):
    bpy.ops.export_scene.gltf(
        filepath=path, export_format='GLB', export_extras=True, export_yup=True,
        export_texcoords=False, export_normals=True, export_colors=True, export_materials='EXPORT',
        export_animations=True, export_force_sampling=False, export_nla_strips=True,
        export_frame_range=False, export_skins=True, export_def_bones=False, export_morph=False,
        export_reset_pose_bones=True, export_current_frame=False, export_apply=False, export_cameras=False,
        export_lights=False)
    tidy_glb(path, extras_by_anim, scene_extras)


def read_glb(path):
    data = open(path, 'rb').read()
    magic, version, total = struct.unpack_from('<4sII', data, 0)
    assert magic == b'glTF' and version == 2
    jlen, jtype = struct.unpack_from('<I4s', data, 12)
    doc = json.loads(data[20:20 + jlen].decode('utf-8'))
    rest = data[20 + jlen:]
    return doc, rest


def compact_animation_views(doc):
    """The exporter gives every animation accessor a buffer view of its own; one view for all
    of them (accessors at offsets in it) keeps the JSON small.  LINEAR is the default."""
    anims = doc.get('animations', [])
    acc = doc.get('accessors', [])
    views = doc.get('bufferViews', [])
    used = set()
    for a in anims:
        for smp in a['samplers']:
            if smp.get('interpolation') == 'LINEAR':
                del smp['interpolation']
            used.add(smp['input'])
            used.add(smp['output'])
    if not used:
        return
    anim_views = {acc[i]['bufferView'] for i in used}
    other_views = {a['bufferView'] for i, a in enumerate(acc) if i not in used and 'bufferView' in a}
    if anim_views & other_views or any(views[v].get('byteStride') for v in anim_views):
        return
    start = min(views[v].get('byteOffset', 0) for v in anim_views)
    end = max(views[v].get('byteOffset', 0) + views[v]['byteLength'] for v in anim_views)
    for i, v in enumerate(views):
        if i not in anim_views and v.get('byteOffset', 0) < end and v.get('byteOffset', 0) + v['byteLength'] > start:
            return                    # another view sits inside the range: leave the views alone
    keep = [i for i in range(len(views)) if i not in anim_views]
    remap = {old: new for new, old in enumerate(keep)}
    merged = len(keep)
    new_views = [views[i] for i in keep] + [{'buffer': 0, 'byteOffset': start, 'byteLength': end - start}]
    for i, a in enumerate(acc):
        if 'bufferView' not in a:
            continue
        if i in used:
            a['byteOffset'] = views[a['bufferView']].get('byteOffset', 0) + a.get('byteOffset', 0) - start
            a['bufferView'] = merged
        else:
            a['bufferView'] = remap[a['bufferView']]
    doc['bufferViews'] = new_views


def tidy_glb(path, extras_by_anim=None, scene_extras=None):
    """Rewrites the JSON chunk: each animation's extras typed as the clip says (Blender stores
    booleans as integers) and only rotations on bones plus translation on the hips."""
    doc, rest = read_glb(path)
    names = {i: n.get('name') for i, n in enumerate(doc.get('nodes', []))}
    for anim in doc.get('animations', []):
        keep = []
        for ch in anim['channels']:
            node, tpath = names.get(ch['target'].get('node')), ch['target']['path']
            if tpath == 'rotation' or (tpath == 'translation' and node == 'hips'):
                keep.append(ch)
        anim['channels'] = keep
        if extras_by_anim and anim['name'] in extras_by_anim:
            anim['extras'] = extras_by_anim[anim['name']]
    compact_animation_views(doc)
    if scene_extras:
        doc['scenes'][doc.get('scene', 0)]['extras'] = scene_extras
    doc['asset']['generator'] = 'familyday tools/assets (Blender glTF exporter)'
    js = json.dumps(doc, separators=(',', ':'), sort_keys=False).encode('utf-8')
    js += b' ' * ((4 - len(js) % 4) % 4)
    out = struct.pack('<4sII', b'glTF', 2, 12 + 8 + len(js) + len(rest)) + struct.pack('<I4s', len(js), b'JSON') + js + rest
    with open(path, 'wb') as f:
        f.write(out)
