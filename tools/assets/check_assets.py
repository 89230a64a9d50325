#!/usr/bin/env python3
"""Checks the committed models against the asset contract (notes in assets/README.md) and
against the scripts that made them (assets/manifest.json).  Plain Python, no Blender.

    tools/assets/check_assets.py [ASSETS_DIR]

Prints one line per problem, naming the file and what is wrong; exits 1 if there is any.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import glb  # noqa: E402

BONES = ['hips', 'spine', 'chest', 'neck', 'head',
         'shoulder.L', 'upper_arm.L', 'lower_arm.L', 'hand.L', 'shoulder.R', 'upper_arm.R', 'lower_arm.R', 'hand.R',
         'upper_leg.L', 'lower_leg.L', 'foot.L', 'upper_leg.R', 'lower_leg.R', 'foot.R']
OUTFITS = {
    'mother': ['motherdress1', 'motherdress2', 'motherdress3', 'yoga', 'gym', 'nightdress'],
    'son': ['boyclothe1', 'boycloth2', 'pyjamas'],
    'daughter': ['girlcloth1', 'girlcloth2', 'pyjamas'],
    'husband': ['home', 'office'],
    'plumber': ['overalls'],
    'shopkeeper': ['default'], 'teacher': ['default'], 'gymgoer': ['default'], 'driver': ['default'],
}
CHILDREN = {'son', 'daughter'}
CLIPS = ['idle', 'walk', 'run', 'carry', 'sit', 'lie', 'sleep', 'wake', 'talk', 'brush', 'cook', 'serve', 'vacuum',
         'yoga', 'treadmill', 'weights', 'crouch', 'drive', 'wave', 'getin', 'getout']
LOOPS = {'idle', 'walk', 'run', 'carry', 'sit', 'lie', 'sleep', 'talk', 'brush', 'cook', 'vacuum', 'yoga', 'treadmill',
         'weights', 'drive'}
WITH_SPEED = {'walk', 'run', 'carry'}


SEAT = 0.45          # the sit clip's seat height (assets/README.md)
SEAT_GIVE = 0.04     # how far thighs and clothes may press into it


def clip_pose(g, clip, t):
    """(node index -> (rotation, translation)) a clip sets at time t (linear keys)."""
    out = {}
    for ch in clip['channels']:
        s = clip['samplers'][ch['sampler']]
        times = [x[0] for x in g.accessor(s['input'])]
        vals = g.accessor(s['output'])
        i = 0
        while i + 1 < len(times) and times[i + 1] <= t:
            i += 1
        v = list(vals[i])
        if i + 1 < len(times) and t > times[i]:
            u = (t - times[i]) / (times[i + 1] - times[i])
            b = list(vals[i + 1])
            if ch['target']['path'] == 'rotation' and sum(x * y for x, y in zip(v, b)) < 0:
                b = [-x for x in b]
            v = [x + (y - x) * u for x, y in zip(v, b)]
            if ch['target']['path'] == 'rotation':
                n = math.sqrt(sum(x * x for x in v))
                v = [x / n for x in v]
        out.setdefault(ch['target']['node'], {})[ch['target']['path']] = v
    return out


def posed_world(g, pose):
    """node index -> its world matrix in a pose."""
    d = g.doc
    parents = {}
    for i, n in enumerate(d['nodes']):
        for c in n.get('children', []):
            parents[c] = i
    world = {}

    def at(i):
        if i not in world:
            n = dict(d['nodes'][i])
            n.update(pose.get(i, {}))
            m = glb.trs(n)
            world[i] = glb.matmul(at(parents[i]), m) if i in parents else m
        return world[i]
    return at


def skin_mesh(g, node_name, pose, only=None):
    """The world positions of a skinned mesh node's vertices in a pose, with their weights by
    bone name (only: just the vertices of these indices, in that order)."""
    d = g.doc
    at = posed_world(g, pose)
    skin = d['skins'][0]
    ibm = [[[v[c * 4 + r] for c in range(4)] for r in range(4)] for v in g.accessor(skin['inverseBindMatrices'])]
    mats = [glb.matmul(at(j), ibm[k]) for k, j in enumerate(skin['joints'])]
    names = [d['nodes'][j].get('name') for j in skin['joints']]
    _, node = g.node(node_name)
    out = []
    verts = []
    for prim in d['meshes'][node['mesh']]['primitives']:
        a = prim['attributes']
        verts += list(zip(g.accessor(a['POSITION']), g.accessor(a['JOINTS_0']), g.accessor(a['WEIGHTS_0'])))
    if only is not None:
        verts = [verts[i] for i in only]
    for p, js, ws in verts:
        q = [0.0, 0.0, 0.0]
        bones = {}
        for j, w in zip(js, ws):
            if w > 0 and j < len(mats):
                r = glb.apply(mats[j], p)
                for k in range(3):
                    q[k] += w * r[k]
                bones[names[j]] = bones.get(names[j], 0.0) + w
        out.append((q, bones))
    return out


def check_strides_in_step(g, anims, bad):
    """The walking clips start on the same step (the left heel striking, ahead of the right
    foot), so a cross-fade between them at the same point of the stride plants the same foot."""
    at = posed_world(g, {})
    names = [n.get('name') for n in g.doc['nodes']]
    feet = [names.index(f) for f in ('foot.L', 'foot.R') if f in names]
    if len(feet) != 2:
        return
    for name in sorted(WITH_SPEED):
        clip = anims.get(name)
        if not clip:
            continue
        at = posed_world(g, clip_pose(g, clip, 0.0))
        zl, zr = at(feet[0])[2][3], at(feet[1])[2][3]
        if zl <= zr:
            bad('animation %s starts with the left foot %.2f m behind the right; the walking clips '
                'start on the left heel' % (name, zr - zl))


# a walk carries the hips level to within this much (m) over the stride; more and the body
# (and anything held) bobs at every heel strike
WALK_BOB = 0.06
LEVEL_GAITS = ('walk', 'carry')


def check_walk_bob(g, anims, bad):
    """The walking clips keep the hips' rise and fall over a stride within a few centimetres."""
    names = [n.get('name') for n in g.doc['nodes']]
    if 'hips' not in names:
        return
    hips = names.index('hips')
    for name in LEVEL_GAITS:
        clip = anims.get(name)
        if not clip:
            continue
        for ch in clip['channels']:
            if ch['target'].get('node') == hips and ch['target']['path'] == 'translation':
                ys = [v[1] for v in g.accessor(clip['samplers'][ch['sampler']]['output'])]
                if ys and max(ys) - min(ys) > WALK_BOB:
                    bad('animation %s: the hips rise and fall %.3f m over the stride (at most %.2f)' %
                        (name, max(ys) - min(ys), WALK_BOB))


def check_seated_outfits(g, anims, bad):
    """Sitting, no outfit goes through the seat: what the pelvis and thighs carry (a skirt,
    the seat of trousers) stays on it; what hangs from the shins may go below."""
    sit = anims.get('sit')
    if not sit:
        return
    pose = clip_pose(g, sit, 0.0)
    for name in g.node_names():
        if not name.startswith('outfit:'):
            continue
        low = [q[1] for q, bones in skin_mesh(g, name, pose)
               if sum(w for b, w in bones.items() if b.startswith(('lower_leg', 'foot'))) < 0.5]
        if low and min(low) < SEAT - SEAT_GIVE:
            n = sum(1 for y in low if y < SEAT - SEAT_GIVE)
            bad('sitting, %s has %d vertices through the seat (down to %.2f m, the seat is at %.2f)' %
                (name, n, min(low), SEAT))


# --- skin under the clothes ------------------------------------------------------------------

CELL = 0.03          # the ray grid's cell (m)
COVER_REACH = 0.15   # at rest, cloth this far out along a skin vertex's normal covers it
CONTACT = 0.035      # something this close in front of the skin hides it (a fold, a limb on it)
GIVE = 0.003         # skin this little outside the cloth does not show
POKE = 0.06          # cloth this far under a skin vertex: the skin has come out through it
SIGHT = 0.4          # how far a ray from the skin looks
# the bones of the trunk and legs: the skin that every outfit covers lies on them
TRUNK = {'hips', 'spine', 'chest', 'upper_leg.L', 'upper_leg.R', 'lower_leg.L', 'lower_leg.R'}
# the poses that fold the body most at the hips and knees, with the seat they sit on (or None)
FOLDED = [('sit', (0.0,), SEAT), ('crouch', (0.9, 1.3), None), ('drive', (0.0,), None)]


def skin_surface(g, node_name, pose):
    """(positions, normals, triangles) of a skinned mesh node in a pose (linear blend)."""
    d = g.doc
    at = posed_world(g, pose)
    skin = d['skins'][0]
    ibm = [[[v[c * 4 + r] for c in range(4)] for r in range(4)] for v in g.accessor(skin['inverseBindMatrices'])]
    mats = [glb.matmul(at(j), ibm[k]) for k, j in enumerate(skin['joints'])]
    _, node = g.node(node_name)
    pos, nor, tris = [], [], []
    for prim in d['meshes'][node['mesh']]['primitives']:
        a = prim['attributes']
        base = len(pos)
        for p, n, js, ws in zip(g.accessor(a['POSITION']), g.accessor(a['NORMAL']), g.accessor(a['JOINTS_0']),
                                g.accessor(a['WEIGHTS_0'])):
            m = [[0.0] * 4 for _ in range(3)]
            for j, w in zip(js, ws):
                if w > 0 and j < len(mats):
                    for r in range(3):
                        row, src = m[r], mats[j][r]
                        for c in range(4):
                            row[c] += w * src[c]
            pos.append(tuple(m[r][0] * p[0] + m[r][1] * p[1] + m[r][2] * p[2] + m[r][3] for r in range(3)))
            q = [m[r][0] * n[0] + m[r][1] * n[1] + m[r][2] * n[2] for r in range(3)]
            ln = math.sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]) or 1.0
            nor.append((q[0] / ln, q[1] / ln, q[2] / ln))
        if 'indices' in prim:
            idx = [i[0] for i in g.accessor(prim['indices'])]
        else:
            idx = list(range(len(pos) - base))
        for i in range(0, len(idx) - 2, 3):
            tris.append((base + idx[i], base + idx[i + 1], base + idx[i + 2]))
    return pos, nor, tris


def _cell(p):
    return (int(math.floor(p[0] / CELL)), int(math.floor(p[1] / CELL)), int(math.floor(p[2] / CELL)))


class Rays:
    """Triangles in a grid, for rays: each triangle is filed in every cell its box, grown by
    half a cell, touches, so sampling a ray every half cell meets every triangle it crosses."""

    def __init__(self):
        self.tris, self.normals, self.cells = [], [], {}

    def add(self, surface):
        pos, nor, tris = surface
        for t in tris:
            a, b, c = pos[t[0]], pos[t[1]], pos[t[2]]
            k = len(self.tris)
            self.tris.append((a, b, c))
            self.normals.append(tuple(nor[t[0]][i] + nor[t[1]][i] + nor[t[2]][i] for i in range(3)))
            lo = _cell([min(a[i], b[i], c[i]) - CELL / 2 for i in range(3)])
            hi = _cell([max(a[i], b[i], c[i]) + CELL / 2 for i in range(3)])
            for x in range(lo[0], hi[0] + 1):
                for y in range(lo[1], hi[1] + 1):
                    for z in range(lo[2], hi[2] + 1):
                        self.cells.setdefault((x, y, z), []).append(k)
        return self

    def first(self, o, d, far):
        """(distance, entering) of the nearest surface a ray from o along d meets within far;
        entering: the ray meets its outside (something in front), else its inside (cloth
        over the skin, or the body around a point inside it)."""
        seen, best = set(), None
        for s in range(int(far / (CELL * 0.5)) + 2):
            t = min(far, s * CELL * 0.5)
            if best is not None and t > best[0] + CELL:
                break
            for i in self.cells.get(_cell((o[0] + d[0] * t, o[1] + d[1] * t, o[2] + d[2] * t)), ()):
                if i in seen:
                    continue
                seen.add(i)
                tt = _ray_triangle(o, d, self.tris[i])
                if tt is not None and 0.0 <= tt <= far and (best is None or tt < best[0]):
                    n = self.normals[i]
                    best = (tt, n[0] * d[0] + n[1] * d[1] + n[2] * d[2] < 0.0)
        return best


def _ray_triangle(o, d, tri):
    a, b, c = tri
    e1 = (b[0] - a[0], b[1] - a[1], b[2] - a[2])
    e2 = (c[0] - a[0], c[1] - a[1], c[2] - a[2])
    p = (d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0])
    det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2]
    if -1e-12 < det < 1e-12:
        return None
    inv = 1.0 / det
    s = (o[0] - a[0], o[1] - a[1], o[2] - a[2])
    u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) * inv
    if u < 0.0 or u > 1.0:
        return None
    q = (s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0])
    v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) * inv
    if v < 0.0 or u + v > 1.0:
        return None
    return (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) * inv


def _along(p, n, e):
    return (p[0] + n[0] * e, p[1] + n[1] * e, p[2] + n[2] * e)


def _on_seat(p, n, seat):
    """Whether the ray from p along n ends on a seat at height seat (centred on the origin)."""
    if seat is None or n[1] > -0.05:
        return False
    t = (p[1] - seat) / -n[1]
    if t < -CONTACT or t > SIGHT:
        return False
    return abs(p[0] + n[0] * t) < 0.3 and abs(p[2] + n[2] * t) < 0.3


def check_skin_under_clothes(g, anims, bad):
    """Skin an outfit covers standing stays covered when the body folds (seated, crouching,
    driving): a skin vertex of the trunk or legs under the cloth at rest must, in the pose,
    still have cloth (or the body, or the seat) over it. Shown otherwise: skin through the
    cloth, or a gap opening between a top and trousers."""
    names = g.node_names()
    if 'body' not in names or 'NORMAL' not in g.doc['meshes'][g.node('body')[1]['mesh']]['primitives'][0]['attributes']:
        return
    rest_body = skin_surface(g, 'body', {})
    trunk = [sum(w for b, w in bones.items() if b in TRUNK) >= 0.5 for _, bones in skin_mesh(g, 'body', {})]
    around = [set() for _ in rest_body[0]]
    for t in rest_body[2]:
        for i in t:
            around[i].update(t)
    posed_bodies = {}
    hip_y = posed_world(g, {})(names.index('upper_leg.L'))[1][3] + 0.02 if 'upper_leg.L' in names else 0.0
    for name in names:
        if not name.startswith('outfit:'):
            continue
        rest = Rays().add(skin_surface(g, name, {}))
        under = [rest.first(_along(p, n, 0.001), n, COVER_REACH) is not None for p, n in zip(*rest_body[:2])]
        # well under it: the vertex and all around it (not at a hem, where a hair's move shows it)
        covered = [i for i in range(len(under)) if trunk[i] and under[i] and all(under[j] for j in around[i])]
        for clip, times, seat in FOLDED:
            if clip not in anims:
                continue
            for t in times:
                pose = clip_pose(g, anims[clip], t)
                if (clip, t) not in posed_bodies:
                    posed_bodies[(clip, t)] = skin_surface(g, 'body', pose)
                body = posed_bodies[(clip, t)]
                cloth = Rays().add(skin_surface(g, name, pose))
                rays = Rays().add(skin_surface(g, name, pose)).add(body)
                shown = []
                for i in covered:
                    p, n = body[0][i], body[1][i]
                    hit = rays.first(_along(p, n, 0.002), n, SIGHT)
                    if not (hit is None or (hit[1] and hit[0] > CONTACT)) or _on_seat(p, n, seat):
                        continue
                    inward = (-n[0], -n[1], -n[2])
                    if cloth.first(p, inward, GIVE) is not None:
                        continue
                    if hit is not None:
                        # something in front of it: only seen if it is out of the clothes,
                        # not in a pocket between two layers of them (a crotch's folds)
                        behind = cloth.first(p, inward, SIGHT)
                        if behind is not None and not behind[1]:
                            continue
                    # the trunk: no gap may open; below the hips (under a skirt the thighs
                    # may show as the hem rises) only skin come out through the cloth counts
                    if rest_body[0][i][1] < hip_y:
                        under_it = cloth.first(p, inward, POKE)
                        if under_it is None or not under_it[1]:
                            continue
                    shown.append(rest_body[0][i])
                if shown:
                    bad('%s at %.1f s: %d skin vertices show through %s (standing at %s)' % (
                        clip, t, len(shown), name,
                        ', '.join('%.2f m %s %s' % (q[1], 'front' if q[2] > 0.03 else 'back' if q[2] < -0.03 else 'side',
                                                    'left' if q[0] > 0.02 else 'right' if q[0] < -0.02 else 'middle')
                                  for q in shown[:4])))


# --- nothing through the floor -----------------------------------------------------------------

FLOOR_GIVE = 0.015   # how far a sole, a heel or a hand may press into the floor (or the bed)


def check_on_the_floor(g, anims, bad):
    """In no clip does the body go through the floor under it (the bed's top when lying):
    shoes, heels and hands stay on it."""
    rest = skin_mesh(g, 'body', {})
    main = [max(bones.items(), key=lambda x: x[1])[0] if bones else '' for _, bones in rest]
    ends = [i for i, b in enumerate(main) if b in PART_OF]
    for name, a in sorted(anims.items()):
        # lying, the back and the head are as low as the heels: every vertex counts
        some = None if name in LYING else ends
        worst = None
        for t in clip_times(g, a):
            for i, (q, _) in zip(some or range(len(rest)), skin_mesh(g, 'body', clip_pose(g, a, t), some)):
                if worst is None or q[1] < worst[0]:
                    worst = (q[1], t, main[i])
        if worst and worst[0] < -FLOOR_GIVE:
            bad('animation %s at %.2f s: the %s goes %.1f cm through the floor' % (
                name, worst[1], PART_OF.get(worst[2], worst[2]), -100 * worst[0]))


LYING = {'lie', 'sleep', 'wake'}
PART_OF = {'foot.L': 'left shoe', 'foot.R': 'right shoe', 'hand.L': 'left hand', 'hand.R': 'right hand',
           'lower_leg.L': 'left leg', 'lower_leg.R': 'right leg', 'lower_arm.L': 'left arm', 'lower_arm.R': 'right arm'}


def check_character(path, cid, problems):
    def bad(msg):
        problems.append('%s: %s' % (path, msg))
    try:
        g = glb.Glb(path)
    except (glb.GlbError, ValueError, OSError) as e:
        bad(str(e))
        return
    d = g.doc
    nodes = d.get('nodes', [])
    skins = d.get('skins', [])
    if len(skins) != 1:
        bad('has %d skins, wants exactly one' % len(skins))
        return
    joints = skins[0]['joints']
    jnames = [nodes[j].get('name') for j in joints]
    if sorted(jnames) != sorted(BONES):
        bad('skeleton bones %s, want %s' % (sorted(set(jnames) ^ set(BONES)), 'the contract\'s 19'))
        return
    parent = {}
    for i, n in enumerate(nodes):
        for c in n.get('children', []):
            parent[c] = i
    hips = joints[jnames.index('hips')]
    for j, name in zip(joints, jnames):
        k = j
        while k in parent and k != hips:
            k = parent[k]
        if k != hips:
            bad('bone %s does not descend from hips' % name)
    # mesh nodes
    want = ['body', 'hair'] + ['outfit:' + o for o in OUTFITS[cid]]
    meshes = {n.get('name'): n for n in nodes if 'mesh' in n}
    if sorted(meshes) != sorted(want):
        bad('mesh nodes %s, want %s' % (sorted(meshes), sorted(want)))
    scene_extras = d['scenes'][d.get('scene', 0)].get('extras', {})
    if scene_extras.get('outfits') != OUTFITS[cid]:
        bad('scene extras list the outfits %s, want %s in that order' % (scene_extras.get('outfits'), OUTFITS[cid]))
    lo, hi = [1e9] * 3, [-1e9] * 3
    for name, n in sorted(meshes.items()):
        if n.get('skin') != 0:
            bad('mesh node %s is not skinned to the skin' % name)
        for prim in d['meshes'][n['mesh']]['primitives']:
            attrs = prim['attributes']
            for a in ('POSITION', 'NORMAL', 'COLOR_0', 'JOINTS_0', 'WEIGHTS_0'):
                if a not in attrs:
                    bad('mesh %s has no %s' % (name, a))
            if any(a.startswith('JOINTS_') and a != 'JOINTS_0' for a in attrs):
                bad('mesh %s has more than four weights a vertex' % name)
            mat = d['materials'][prim['material']] if 'material' in prim else {}
            f = mat.get('pbrMetallicRoughness', {}).get('baseColorFactor', [1, 1, 1, 1])
            if any(abs(x - 1.0) > 1e-6 for x in f):
                bad('mesh %s material base colour %s, want white' % (name, f))
            if 'POSITION' not in attrs or 'WEIGHTS_0' not in attrs or 'JOINTS_0' not in attrs:
                continue
            ws = g.accessor(attrs['WEIGHTS_0'])
            js = g.accessor(attrs['JOINTS_0'])
            for i, (w, j) in enumerate(zip(ws, js)):
                if abs(sum(w) - 1.0) > 0.01:
                    bad('mesh %s vertex %d weights sum to %.3f' % (name, i, sum(w)))
                    break
                if any(wi > 0 and ji >= len(joints) for wi, ji in zip(w, j)):
                    bad('mesh %s vertex %d names joint %s of %d' % (name, i, j, len(joints)))
                    break
            m = g.world_matrix(name)
            if name in ('body', 'hair'):
                for p in g.accessor(attrs['POSITION']):
                    q = glb.apply(m, p)
                    for k in range(3):
                        lo[k], hi[k] = min(lo[k], q[k]), max(hi[k], q[k])
    if lo[0] < 1e8:
        h = hi[1]
        rng = (1.05, 1.30) if cid in CHILDREN else (1.60, 1.85)
        if not rng[0] <= h <= rng[1]:
            bad('stands %.2f m tall, want %.2f to %.2f' % (h, rng[0], rng[1]))
        if abs(lo[1]) > 0.01:
            bad('lowest point at %.3f m, want the feet on the floor (0)' % lo[1])
        if abs(lo[0] + hi[0]) > 0.1 or abs(lo[2] + hi[2]) > 0.25:
            bad('not centred on the origin: x %.2f..%.2f, z %.2f..%.2f' % (lo[0], hi[0], lo[2], hi[2]))
        if hi[2] < -lo[2]:
            bad('reaches further back (%.2f) than forward (%.2f): it does not face +Z' % (-lo[2], hi[2]))
    # animations
    anims = {a.get('name'): a for a in d.get('animations', [])}
    if sorted(anims) != sorted(CLIPS):
        bad('animations: missing %s, unexpected %s' % (sorted(set(CLIPS) - set(anims)), sorted(set(anims) - set(CLIPS))))
    names = {i: n.get('name') for i, n in enumerate(nodes)}
    for name, a in sorted(anims.items()):
        ex = a.get('extras', {})
        if not isinstance(ex.get('loop'), bool):
            bad('animation %s extras.loop is %r, want true or false' % (name, ex.get('loop')))
        elif ex['loop'] != (name in LOOPS):
            bad('animation %s loop is %s, want %s' % (name, ex['loop'], name in LOOPS))
        if name in WITH_SPEED:
            sp = ex.get('speed')
            if not isinstance(sp, (int, float)) or isinstance(sp, bool) or not 0.3 < sp < 8.0:
                bad('animation %s extras.speed is %r, want metres a second' % (name, sp))
        seen = set()
        for ch in a['channels']:
            node, tpath = names.get(ch['target'].get('node')), ch['target']['path']
            if (node, tpath) in seen:
                bad('animation %s targets %s %s twice' % (name, node, tpath))
            seen.add((node, tpath))
            if node not in BONES:
                bad('animation %s moves %s, which is not a bone' % (name, node))
            elif tpath == 'translation' and node != 'hips':
                bad('animation %s translates %s (only the hips may move)' % (name, node))
            elif tpath not in ('rotation', 'translation'):
                bad('animation %s has a %s channel on %s' % (name, tpath, node))
            s = a['samplers'][ch['sampler']]
            if s.get('interpolation', 'LINEAR') not in ('LINEAR', 'STEP'):
                bad('animation %s %s %s is %s, want LINEAR' % (name, node, tpath, s['interpolation']))
            if name in LOOPS:
                vals = g.accessor(s['output'])
                first, last = vals[0], vals[-1]
                if tpath == 'rotation':
                    dq = abs(sum(x * y for x, y in zip(first, last)))
                    if dq < 0.9995:
                        bad('loop %s: %s ends %.1f degrees from where it starts' %
                            (name, node, math.degrees(2 * math.acos(min(1.0, dq)))))
                elif max(abs(x - y) for x, y in zip(first, last)) > 0.002:
                    bad('loop %s: %s ends away from where it starts' % (name, node))
        if not any(n == 'hips' and p == 'translation' for n, p in seen) and name != 'idle':
            pass
    check_seated_outfits(g, anims, bad)
    check_skin_under_clothes(g, anims, bad)
    check_on_the_floor(g, anims, bad)
    check_strides_in_step(g, anims, bad)
    check_walk_bob(g, anims, bad)
    size = os.path.getsize(path)
    return size


PROPS = ['dog', 'dog_bowl', 'plate_breakfast', 'plate_cookies', 'plate_pizza', 'coffee_cup', 'pizza_box', 'bed',
         'sofa', 'dining_table', 'chair', 'basin', 'toothbrush', 'stove', 'fridge', 'kitchen_counter', 'kitchen_sink',
         'wardrobe', 'yoga_mat', 'treadmill', 'weights_bench', 'dumbbell', 'vacuum', 'phone', 'television',
         'car_body', 'car_wheel', 'tree', 'bench', 'street_lamp', 'school_sign', 'sign_coffee', 'sign_pizza',
         'wardrobe_door', 'bathtub', 'toilet', 'desk_boy', 'desk_girl', 'shelf_unit', 'railing', 'garage_door',
         'blanket_double', 'blanket_single', 'pizza_oven', 'shop_counter', 'house_a', 'house_b', 'house_c',
         'school_gate', 'fence', 'cafe_table', 'school_building', 'coffee_shop', 'plumber_shop', 'menu_board',
         'bar_stool', 'bar_table', 'dumbbell_rack', 'wall_mirror', 'gym_mat', 'basin_mirror']
AXLE_ORIGIN = {'car_wheel'}          # turns about its axle: the origin is its centre
# hung on a wall: the origin on the floor under the prop at its back, the wall's face (z 0)
ON_A_WALL = {'menu_board', 'wall_mirror', 'basin_mirror'}
# buildings: bigger than any piece of furniture or a car may be
BUILDINGS = {'house_a', 'house_b', 'house_c', 'school_building', 'coffee_shop', 'plumber_shop', 'awning', 'pipe_sign',
             'flagpole', 'garage_door'}


def check_prop(path, pid, problems):
    def bad(msg):
        problems.append('%s: %s' % (path, msg))
    try:
        g = glb.Glb(path)
    except (glb.GlbError, ValueError, OSError) as e:
        bad(str(e))
        return
    d = g.doc
    meshes = [n for n in d.get('nodes', []) if 'mesh' in n]
    if len(meshes) != 1:
        bad('has %d mesh nodes, want one' % len(meshes))
        return
    if d.get('skins') or d.get('animations'):
        bad('has a skin or animations; props are static')
    node = meshes[0]
    if node.get('name') != pid:
        bad('mesh node is named %r, want %r' % (node.get('name'), pid))
    m = g.world_matrix(node['name'])
    lo, hi = [1e9] * 3, [-1e9] * 3
    for prim in d['meshes'][node['mesh']]['primitives']:
        if 'COLOR_0' not in prim['attributes']:
            bad('has no COLOR_0')
        for p in g.accessor(prim['attributes']['POSITION']):
            q = glb.apply(m, p)
            for k in range(3):
                lo[k], hi[k] = min(lo[k], q[k]), max(hi[k], q[k])
    if pid in AXLE_ORIGIN:
        if any(abs(lo[k] + hi[k]) > 0.02 for k in range(3)):
            bad('origin is not at its centre')
    elif pid in ON_A_WALL:
        if lo[1] < -0.005:
            bad('lowest point at %.3f m, below the floor' % lo[1])
        if abs(lo[2]) > 0.005:
            bad('back at z %.3f, want it on the wall at the origin (z 0)' % lo[2])
        if not lo[0] <= 0.0 <= hi[0]:
            bad('origin is outside its width')
    else:
        if abs(lo[1]) > 0.005:
            bad('lowest point at %.3f m, want the origin on the floor under it' % lo[1])
        if not (lo[0] <= 0.0 <= hi[0] and lo[2] <= 0.0 <= hi[2]):
            bad('origin is outside its footprint')
    if max(hi[k] - lo[k] for k in range(3)) > (30.0 if pid in BUILDINGS else 6.0) or \
            max(hi[k] - lo[k] for k in range(3)) < 0.005:
        bad('size %.2f x %.2f x %.2f m is not a real size' % tuple(hi[k] - lo[k] for k in range(3)))
    return os.path.getsize(path)


# --- a held vacuum cleaner on the floor -------------------------------------------------------

# Props held in a hand that stand on the floor while they are held, with what the holder plays
# then: whole clips, and (legs, upper body) pairs of a stride with the upper body's clip on it.
ON_THE_FLOOR = {'vacuum': {'whole': ['vacuum'], 'layered': [('walk', 'vacuum'), ('run', 'vacuum')]}}
FLOOR_SINK = 0.01    # how far into the floor a held prop's lowest point may go
FLOOR_LIFT = 0.03    # and how far above it (a cleaner's head floating is as wrong)
PHASES = 12          # samples of each clip's time


def euler_matrix(deg):
    """The engine's rotation from Euler degrees: about Y, then X, then Z (q = Ry Rx Rz)."""
    def axis(i, a):
        q = [0.0, 0.0, 0.0, math.cos(a / 2)]
        q[i] = math.sin(a / 2)
        return glb.quat_matrix(q)
    return glb.matmul(glb.matmul(axis(1, math.radians(deg[1])), axis(0, math.radians(deg[0]))),
                      axis(2, math.radians(deg[2])))


def scene_objects(doc):
    """id -> (object, parent id) for every object of a scene file, children included."""
    out = {}

    def walk(o, parent):
        out[o.get('id')] = (o, parent)
        for c in o.get('children', []):
            walk(c, o.get('id'))
    for o in doc.get('objects', []):
        walk(o, None)
    return out


def holder_model(objs, oid):
    """The character model an object shows: its CharacterModel's model, else the avatar of the
    Animator on it or above it."""
    o = objs.get(oid)
    model = None
    if o:
        for c in o[0].get('components', []):
            if c.get('type') == 'CharacterModel':
                model = c.get('model') or None
    while o and not model:
        for c in o[0].get('components', []):
            if c.get('type') == 'Animator' and c.get('avatar'):
                model = c['avatar']
        o = objs.get(o[1]) if o[1] else None
    return model


def layered_pose(g, legs, upper, t_legs, t_upper):
    """The pose of a stride with another clip's upper body over it: the spine and every bone
    under it from upper, the rest from legs."""
    pose = clip_pose(g, legs, t_legs)
    top = clip_pose(g, upper, t_upper)
    names = g.node_names()
    parents = {}
    for i, n in enumerate(g.doc['nodes']):
        for c in n.get('children', []):
            parents[c] = i
    spine = names.index('spine')
    for i in top:
        k = i
        while k is not None and k != spine:
            k = parents.get(k)
        if k == spine:
            pose[i] = top[i]
    return pose


def check_held_on_floor(root, problems):
    """A prop held in a hand that stands on the floor (the vacuum cleaner, its handle in her
    hand, its head ahead of her) stays on it over everything she plays holding it: its lowest
    point neither dips through the floor nor floats."""
    scene = os.path.join(os.path.dirname(os.path.abspath(root)), 'scenes', 'GamePlay.json')
    if not os.path.exists(scene):
        return
    import json
    with open(scene) as f:
        objs = scene_objects(json.load(f))
    for oid, (o, _) in sorted(objs.items(), key=lambda x: str(x[0])):
        for c in o.get('components', []):
            if c.get('type') != 'PropModel' or c.get('model') not in ON_THE_FLOOR or not c.get('bone'):
                continue
            where = '%s: %s holding %s' % (scene, oid, c['model'])
            cid = holder_model(objs, c.get('character'))
            path = os.path.join(root, 'characters', '%s.glb' % cid)
            ppath = os.path.join(root, 'props', '%s.glb' % c['model'])
            if not cid or not os.path.exists(path) or not os.path.exists(ppath):
                problems.append('%s: no model for its holder %s or for the prop' % (where, c.get('character')))
                continue
            g, prop = glb.Glb(path), glb.Glb(ppath)
            names = g.node_names()
            if c['bone'] not in names:
                problems.append('%s: %s has no bone %s' % (where, cid, c['bone']))
                continue
            bone = names.index(c['bone'])
            # the prop's points in the holder's space, from the hand (the file's x mirrored,
            # as the game loads models): offset, then rotation, then the prop as modelled
            pm = prop.world_matrix(prop.doc['nodes'][[i for i, n in enumerate(prop.doc['nodes']) if 'mesh' in n][0]]['name'])
            pts = []
            for n in prop.doc['nodes']:
                if 'mesh' in n:
                    for prim in prop.doc['meshes'][n['mesh']]['primitives']:
                        pts += [glb.apply(pm, p) for p in prop.accessor(prim['attributes']['POSITION'])]
            rot = euler_matrix(c.get('rotation', [0, 0, 0]))
            off = c.get('offset', [0, 0, 0])
            if c.get('turn_with_bone', True):
                problems.append('%s: held turning with the bone; a prop on the floor keeps the character\'s turn' % where)
                continue
            game_pts = [(-p[0], p[1], p[2]) for p in pts]
            drop = min(glb.apply(rot, p)[1] for p in game_pts) + off[1]
            # Standing on the floor, the game leans it so its lowest corner stays on the floor
            # with its grip in the hand: the hand's height must be one some lean reaches.
            reach = grip_heights(c, game_pts) if c.get('on_floor') else None
            anims = {a.get('name'): a for a in g.doc.get('animations', [])}
            plays = ON_THE_FLOOR[c['model']]
            cases = []
            for name in plays['whole']:
                if name in anims:
                    a = anims[name]
                    cases += [(name, t, clip_pose(g, a, t)) for t in clip_times(g, a)]
            for legs, upper in plays['layered']:
                if legs in anims and upper in anims:
                    for tl in clip_times(g, anims[legs]):
                        for tu in clip_times(g, anims[upper]):
                            cases.append(('%s with %s' % (legs, upper), (tl, tu),
                                          layered_pose(g, anims[legs], anims[upper], tl, tu)))
            low, high = None, None
            for label, t, pose in cases:
                y = posed_world(g, pose)(bone)[1][3]
                if reach is None:
                    y += drop
                else:
                    # the head on the floor while a lean reaches the hand, else off it by the gap
                    y = min(0.0, y - reach[0]) + max(0.0, y - reach[1])
                if low is None or y < low[0]:
                    low = (y, label, t)
                if high is None or y > high[0]:
                    high = (y, label, t)
            if low and low[0] < -FLOOR_SINK:
                problems.append('%s: its lowest point goes %.1f cm into the floor (%s at %s s)' % (
                    where, -100 * low[0], low[1], _times(low[2])))
            if high and high[0] > FLOOR_LIFT:
                problems.append('%s: its lowest point floats %.1f cm above the floor (%s at %s s)' % (
                    where, 100 * high[0], high[1], _times(high[2])))


def grip_heights(hold, pts):
    """(lowest, highest) height over the floor at which a prop held on the floor can have its
    grip (the point of it offset and rotation put in the hand) with its lowest corner on the
    floor, over the leans the game gives it (to the side it is held leant to, upright to flat),
    as engine/anim/prop_model.cpp leans it."""
    deg = hold.get('rotation', [0, 0, 0])
    off = hold.get('offset', [0, 0, 0])
    held = euler_matrix(deg)
    inv = [[held[c][r] for c in range(3)] + [0.0] for r in range(3)] + [[0.0, 0.0, 0.0, 1.0]]
    grip = glb.apply(inv, (-off[0], -off[1], -off[2]))
    lo = [min(p[k] for p in pts) for k in range(3)]
    hi = [max(p[k] for p in pts) for k in range(3)]
    corners = [(hi[0] if i & 1 else lo[0], hi[1] if i & 2 else lo[1], hi[2] if i & 4 else lo[2]) for i in range(8)]
    side = -1.0 if deg[0] < 0 else 1.0
    heights = []
    for step in range(181):
        m = euler_matrix([side * 0.5 * step, deg[1], deg[2]])
        heights.append(glb.apply(m, grip)[1] - min(glb.apply(m, k)[1] for k in corners))
    return min(heights), max(heights)


def clip_times(g, clip):
    end = max(g.accessor(clip['samplers'][ch['sampler']]['input'])[-1][0] for ch in clip['channels'])
    return [end * i / PHASES for i in range(PHASES)]


def _times(t):
    return '/'.join('%.2f' % x for x in t) if isinstance(t, tuple) else '%.2f' % t


def check_manifest(root, problems):
    import build
    mpath = os.path.join(root, 'manifest.json')
    if not os.path.exists(mpath):
        problems.append('%s: missing (make assets writes it)' % mpath)
        return
    import json
    with open(mpath) as f:
        man = json.load(f)
    if man.get('scripts_sha256') != build.scripts_hash():
        problems.append('%s: the scripts under tools/assets changed since the models were exported: run make assets' % mpath)
    files = man.get('files', {})
    for f in build.listing(root):
        if f not in files:
            problems.append('%s: %s is not in the manifest' % (mpath, f))
        elif files[f] != build.file_hash(os.path.join(root, f)):
            problems.append('%s: %s changed since it was exported' % (mpath, f))
    for f in files:
        if not os.path.exists(os.path.join(root, f)):
            problems.append('%s: lists %s, which is missing' % (mpath, f))


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(
        os.path.abspath(__file__)))), 'assets')
    problems = []
    chars = os.path.join(root, 'characters')
    for cid in OUTFITS:
        p = os.path.join(chars, cid + '.glb')
        if not os.path.exists(p):
            problems.append('%s: missing' % p)
            continue
        size = check_character(p, cid, problems)
        if size:
            print('%-12s %7d bytes' % (cid, size))
    pdir = os.path.join(root, 'props')
    readme = os.path.join(pdir, 'README.md')
    listed = open(readme).read() if os.path.exists(readme) else ''
    have = sorted(f[:-4] for f in os.listdir(pdir) if f.endswith('.glb')) if os.path.isdir(pdir) else []
    for pid in PROPS:
        if pid not in have:
            problems.append('%s: missing' % os.path.join(pdir, pid + '.glb'))
    total = 0
    for pid in have:
        total += check_prop(os.path.join(pdir, pid + '.glb'), pid, problems) or 0
        if '`%s`' % pid not in listed:
            problems.append('%s: does not list %s' % (readme, pid))
    if have:
        print('%d props %7d bytes' % (len(have), total))
    check_held_on_floor(root, problems)
    check_manifest(root, problems)
    for p in problems:
        print(p)
    if problems:
        print('%d problems' % len(problems))
        return 1
    print('assets follow the contract')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
