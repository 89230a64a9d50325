"""The props: static meshes, each one mesh node, origin on the floor under the prop's centre,
real sizes in metres, facing +Z (a prop's front, where a person stands to use it, is +Z).

Each builder takes (mesh, text) and adds parts; text(string, size, depth) returns a Part of
letters lying in the XY plane, centred, facing +Z (made by Blender's own font on the Blender side).
"""
import math

import geom
from geom import Part, ellipsoid, rbox, srgb, sweep


def lathe(*args, **kw):
    kw.setdefault('dome', 0.06)         # flat-ish ends: plates, cups and pots stand on them
    return geom.lathe(*args, **kw)

C = {k: srgb(v) for k, v in {
    'wood': '#b07a4a', 'darkwood': '#7a4e2e', 'lightwood': '#d8b07a', 'white': '#f4f3ee', 'cream': '#f3ead8',
    'steel': '#aeb6bf', 'dark': '#33363d', 'black': '#1f2126', 'red': '#d8433b', 'blue': '#3b7dd8',
    'navy': '#2a3a6e', 'teal': '#2aa198', 'yellow': '#f4c534', 'orange': '#ef8a2f', 'green': '#4caf50',
    'leaf': '#5cb85c', 'leafdark': '#3f8f44', 'bark': '#7b5434', 'glass': '#9fd3ef', 'mirror': '#cfe3ee',
    'purple': '#8e5fc9', 'pink': '#f08fb0', 'brown': '#8a5a35', 'tan': '#d9a35f', 'crust': '#d9974a',
    'cheese': '#f6cf4a', 'pepperoni': '#c0392b', 'egg': '#fbf7ea', 'yolk': '#f7b51e', 'toast': '#d49a52',
    'bacon': '#b5553a', 'coffee': '#5a3620', 'cardboard': '#c89a63', 'grey': '#8d939c', 'rubber': '#2b2b30',
    'lamp': '#fff2b0', 'dogbrown': '#b9793f', 'dogcream': '#f1dcc0', 'chip': '#4a2c1a', 'sky': '#8cc8f0',
    'rug': '#c75b5b', 'pillow': '#f5f5fa', 'blanket': '#5b8fd8', 'sheet': '#eef2f8', 'grass': '#6cc04a',
    'kibble': '#8a5230', 'signblue': '#2f6fd6', 'signred': '#d23a3a', 'signgreen': '#2e9e5a',
}.items()}


def cyl(c0, c1, r, n=12, cap=True):
    """A straight cylinder (a bevelled one: the ends get a small chamfer)."""
    r0 = r if not isinstance(r, tuple) else r[0]
    r1 = r if not isinstance(r, tuple) else r[1]
    e = min(r0, r1) * 0.12
    prof = [(0.0, r0 - e, r0 - e), (0.02, r0, r0), (0.98, r1, r1), (1.0, r1 - e, r1 - e)]
    p = lathe(c0, c1, prof, n=n, cap0=cap, cap1=cap, frame_hint=(1.0, 0.0, 0.0) if abs(c1[1] - c0[1]) < 1e-6 else (0.0, 0.0, 1.0))
    return p


def block(center, size):
    """A plain box, eight corners and flat faces: for the many small parts of big or repeated
    props (balusters, window panes) where a bevel would not show and would cost triangles."""
    x, y, z = center
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    v = [(x + sx * hx, y + sy * hy, z + sz * hz) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
    # corners indexed by (sx, sy, sz) bits: 4 * (sx > 0) + 2 * (sy > 0) + (sz > 0)
    f = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
    p = Part(v, f)
    p.smooth = False
    return p


def disc(center, r, h, n=16):
    """A flat round slab from center (its bottom) up by h."""
    x, y, z = center
    p = lathe((x, y, z), (x, y + h, z), [(0.0, r * 0.96, r * 0.96), (0.15, r, r), (0.85, r, r), (1.0, r * 0.96, r * 0.96)],
              n=n, frame_hint=(0.0, 0.0, 1.0))
    for i in range(len(p.verts)):
        v = p.verts[i]
        p.verts[i] = (v[0], min(max(v[1], y), y + h), v[2])
    return p


def plate(m, r=0.13):
    m.add(lathe((0.0, 0.0, 0.0), (0.0, 0.022, 0.0), [(0.0, r * 0.55, r * 0.55), (0.3, r * 0.62, r * 0.62),
                                                     (0.55, r * 0.9, r * 0.9), (1.0, r, r)], n=20, cap1=True),
          C['white'], None)


def dog(m, text, eating=False):
    fur, cream, dark = C['dogbrown'], C['dogcream'], C['black']
    m.add(ellipsoid((0.0, 0.36, -0.02), (0.15, 0.14, 0.3), seg=12, rings=8), fur, None)
    m.add(ellipsoid((0.0, 0.31, 0.1), (0.11, 0.1, 0.16), seg=10, rings=6), cream, None)       # chest
    for sx in (1, -1):
        for z in (0.18, -0.2):
            m.add(sweep([(sx * 0.08, 0.32, z), (sx * 0.085, 0.16, z + 0.01), (sx * 0.085, 0.03, z + 0.02)],
                        [0.045, 0.036, 0.034], n=8), fur, None)
            m.add(ellipsoid((sx * 0.085, 0.025, z + 0.04), (0.04, 0.025, 0.055), seg=8, rings=5), cream, None)
    tail = [(0.0, 0.4, -0.3), (0.0, 0.5, -0.38), (0.0, 0.6, -0.4)]
    m.add(sweep(tail, [0.03, 0.024, 0.012], n=6), fur, None)
    if eating:
        head_c, pitch = (0.0, 0.2, 0.38), 55.0
    else:
        head_c, pitch = (0.0, 0.5, 0.3), 0.0
    head = []                                                                                   # (part, colour)
    head.append((ellipsoid((0.0, 0.0, 0.0), (0.1, 0.1, 0.11), seg=12, rings=8), fur))
    head.append((ellipsoid((0.0, -0.03, 0.1), (0.06, 0.05, 0.08), seg=10, rings=6), cream))         # snout
    head.append((ellipsoid((0.0, -0.005, 0.175), (0.025, 0.02, 0.015), seg=8, rings=5), dark))      # nose
    for sx in (1, -1):
        head.append((ellipsoid((sx * 0.045, 0.035, 0.085), (0.018, 0.02, 0.01), seg=8, rings=5), C['white']))
        head.append((ellipsoid((sx * 0.045, 0.035, 0.093), (0.01, 0.012, 0.006), seg=6, rings=4), dark))
        ear = ellipsoid((0.0, 0.0, 0.0), (0.025, 0.085, 0.05), seg=8, rings=6)
        head.append((ear.rotated(az=sx * 20.0).moved((sx * 0.1, -0.02, -0.01)), C['darkwood']))
    # the head goes on tipped down to the bowl when eating
    for part, col in head:
        m.add(part.rotated(ax=pitch).moved(head_c), col, None)
    m.add(sweep([(0.0, 0.45, 0.19), (0.0, 0.47, 0.23)], [(0.085, 0.07), (0.085, 0.07)], n=12, cap0=False, cap1=False),
          C['red'], None)                                                                       # collar
    if eating:
        m.add(sweep([(0.0, 0.4, 0.2), (0.0, 0.3, 0.3), (0.0, 0.22, 0.34)], [0.07, 0.065, 0.06], n=8), fur, None)
    else:
        m.add(sweep([(0.0, 0.38, 0.18), (0.0, 0.46, 0.24), (0.0, 0.5, 0.27)], [0.07, 0.065, 0.06], n=8), fur, None)


def dog_bowl(m, text):
    m.add(lathe((0.0, 0.0, 0.0), (0.0, 0.07, 0.0), [(0.0, 0.1, 0.1), (0.15, 0.12, 0.12), (1.0, 0.14, 0.14)], n=20),
          C['red'], None)
    m.add(disc((0.0, 0.045, 0.0), 0.115, 0.02, n=20), C['kibble'], None)
    for i in range(7):
        a = i * 2.4
        m.add(ellipsoid((0.07 * math.cos(a) * (i % 3) / 2, 0.068, 0.07 * math.sin(a) * (i % 3) / 2), (0.018, 0.012, 0.018),
                        seg=6, rings=4), C['brown'], None)


def plate_breakfast(m, text):
    plate(m)
    m.add(ellipsoid((0.04, 0.025, -0.02), (0.055, 0.008, 0.045), seg=12, rings=4), C['egg'], None)
    m.add(ellipsoid((0.045, 0.032, -0.02), (0.02, 0.01, 0.02), seg=8, rings=5), C['yolk'], None)
    t = rbox((0.0, 0.0, 0.0), (0.08, 0.014, 0.075), 0.006)
    t.rotated(ay=20.0).moved((-0.045, 0.03, 0.02))
    m.add(t, C['toast'], None)
    for dz in (-0.03, 0.0):
        b = rbox((0.0, 0.0, 0.0), (0.09, 0.008, 0.022), 0.003)
        b.rotated(ay=-30.0).moved((0.03, 0.028, 0.05 + dz))
        m.add(b, C['bacon'], None)


def plate_cookies(m, text):
    plate(m)
    spots = [(0.0, 0.0), (0.06, 0.02), (-0.05, 0.04), (0.02, -0.06), (-0.04, -0.04)]
    for i, (x, z) in enumerate(spots):
        y = 0.022 + (0.012 if i == 0 else 0.0)
        m.add(disc((x, y, z), 0.032, 0.012, n=12), C['tan'], None)
        for k in range(3):
            a = k * 2.1 + i
            m.add(ellipsoid((x + 0.016 * math.cos(a), y + 0.012, z + 0.016 * math.sin(a)), (0.006, 0.004, 0.006),
                            seg=6, rings=3), C['chip'], None)


def pizza_slice_parts(m, y0=0.0):
    r = 0.14
    n = 6
    ang = math.radians(40.0)
    verts, faces = [(0.0, y0, -r * 0.5)], []
    for i in range(n + 1):
        a = -ang / 2 + ang * i / n
        verts.append((r * math.sin(a), y0, -r * 0.5 + r * math.cos(a)))
    top = [(v[0], v[1] + 0.012, v[2]) for v in verts]
    base = len(verts)
    allv = verts + top
    for i in range(1, n + 1):
        faces.append((0, i + 1, i))
        faces.append((base, base + i, base + i + 1))
    for i in range(n + 1):
        j = (i + 1) % (n + 2)
        faces.append((i, j, base + j, base + i))
    p = Part(allv, faces)
    p.smooth = False
    m.add(p, C['cheese'], None)
    crust = sweep([(r * math.sin(-ang / 2 + ang * i / n), y0 + 0.012, -r * 0.5 + r * math.cos(-ang / 2 + ang * i / n))
                   for i in range(n + 1)], [0.012] * (n + 1), n=6)
    m.add(crust, C['crust'], None)
    for x, z in ((0.0, 0.0), (0.025, 0.045), (-0.022, 0.05)):
        m.add(disc((x, y0 + 0.011, z), 0.014, 0.004, n=10), C['pepperoni'], None)


def plate_pizza(m, text):
    plate(m)
    pizza_slice_parts(m, 0.022)


def coffee_cup(m, text):
    m.add(disc((0.0, 0.0, 0.0), 0.075, 0.01, n=20), C['white'], None)                          # saucer
    m.add(lathe((0.0, 0.01, 0.0), (0.0, 0.085, 0.0), [(0.0, 0.03, 0.03), (0.15, 0.038, 0.038), (1.0, 0.045, 0.045)],
                n=16, cap1=False), C['white'], None)
    m.add(disc((0.0, 0.07, 0.0), 0.042, 0.006, n=16), C['coffee'], None)
    handle = [(0.043, 0.07, 0.0), (0.068, 0.066, 0.0), (0.072, 0.045, 0.0), (0.06, 0.03, 0.0), (0.04, 0.03, 0.0)]
    m.add(sweep(handle, [0.007] * 5, n=6), C['white'], None)


def pizza_box(m, text):
    m.add(rbox((0.0, 0.025, 0.0), (0.4, 0.05, 0.4), 0.006), C['cardboard'], None)
    m.add(disc((0.0, 0.049, 0.0), 0.12, 0.003, n=20), C['red'], None)
    if text:
        m.add(text('PIZZA', 0.06, 0.003).rotated(ax=-90.0).moved((0.0, 0.053, 0.0)), C['white'], None)


def bed(m, text, width=1.6, sheet=C['sheet'], blanket=C['blanket']):
    L = 2.1
    w = width
    m.add(rbox((0.0, 0.16, 0.0), (w + 0.08, 0.14, L + 0.06), 0.02), C['wood'], None)                 # frame
    for sx in (1, -1):
        for sz in (1, -1):
            m.add(rbox((sx * (w / 2 - 0.02), 0.06, sz * (L / 2 - 0.02)), (0.07, 0.12, 0.07), 0.01), C['darkwood'], None)
    m.add(rbox((0.0, 0.37, 0.0), (w, 0.26, L - 0.02), 0.05), sheet, None)                          # mattress: top 0.5
    m.add(rbox((0.0, 0.55, -L / 2 - 0.02), (w + 0.1, 1.0 if w > 1.2 else 0.85, 0.07), 0.025), C['darkwood'], None)  # headboard
    m.add(rbox((0.0, 0.34, L / 2 + 0.02), (w + 0.1, 0.36, 0.06), 0.02), C['darkwood'], None)       # footboard
    for x in ((-w / 4, w / 4) if w > 1.2 else (0.0,)):
        m.add(rbox((x, 0.57, -L / 2 + 0.3), (0.6 if w > 1.2 else 0.7, 0.14, 0.36), 0.06), C['pillow'], None)
    # the blanket lies smooth from the foot to where a sleeper's chest would be (someone lying
    # there gets the blanket model over them)
    z0, z1 = -0.28, L / 2 + 0.01
    m.add(rbox((0.0, 0.53, (z0 + z1) / 2), (w + 0.04, 0.07, z1 - z0), 0.03), blanket, None)
    m.add(rbox((0.0, 0.535, z0 + 0.06), (w + 0.05, 0.075, 0.14), 0.035), C['white'], None)           # folded edge
    for sx in (1, -1):
        m.add(rbox((sx * (w / 2 + 0.02), 0.42, (z0 + z1) / 2), (0.03, 0.3, z1 - z0), 0.012), blanket, None)


def bed_single(m, text):
    bed(m, text, width=1.0, blanket=C['pink'])


def sofa(m, text):
    col, cush = C['teal'], srgb('#3cb8ae')
    m.add(rbox((0.0, 0.22, 0.0), (2.0, 0.3, 0.9), 0.05), col, None)                                 # base
    m.add(rbox((0.0, 0.6, -0.36), (2.0, 0.5, 0.2), 0.07), col, None)                                # back
    for sx in (1, -1):
        m.add(rbox((sx * 0.92, 0.5, 0.0), (0.18, 0.32, 0.9), 0.07), col, None)                      # arms
        m.add(rbox((sx * 0.42, 0.42, 0.06), (0.8, 0.14, 0.72), 0.06), cush, None)                   # seat cushions: top 0.49
        m.add(rbox((sx * 0.42, 0.64, -0.22), (0.78, 0.4, 0.14), 0.07), cush, None)
    for sx in (1, -1):
        for sz in (1, -1):
            m.add(cyl((sx * 0.9, 0.0, sz * 0.38), (sx * 0.9, 0.07, sz * 0.38), 0.03, n=8), C['darkwood'], None)


def dining_table(m, text):
    m.add(rbox((0.0, 0.725, 0.0), (1.6, 0.05, 0.9), 0.015), C['lightwood'], None)
    m.add(rbox((0.0, 0.67, 0.0), (1.45, 0.07, 0.76), 0.01), C['wood'], None)
    for sx in (1, -1):
        for sz in (1, -1):
            m.add(rbox((sx * 0.72, 0.34, sz * 0.38), (0.06, 0.68, 0.06), 0.012), C['wood'], None)


def chair(m, text):
    m.add(rbox((0.0, 0.425, 0.0), (0.45, 0.05, 0.45), 0.012), C['lightwood'], None)                # seat top 0.45
    for sx in (1, -1):
        for sz in (1, -1):
            m.add(rbox((sx * 0.19, 0.2, sz * 0.19), (0.04, 0.4, 0.04), 0.008), C['wood'], None)
        m.add(rbox((sx * 0.19, 0.68, -0.2), (0.04, 0.48, 0.04), 0.008), C['wood'], None)
    m.add(rbox((0.0, 0.82, -0.2), (0.42, 0.16, 0.03), 0.01), C['lightwood'], None)
    m.add(rbox((0.0, 0.62, -0.2), (0.38, 0.05, 0.025), 0.008), C['lightwood'], None)


def basin(m, text):
    white = C['white']
    m.add(lathe((0.0, 0.0, -0.05), (0.0, 0.75, -0.08), [(0.0, 0.12, 0.1), (0.5, 0.08, 0.07), (1.0, 0.1, 0.08)], n=12),
          white, None)                                                                             # pedestal
    m.add(lathe((0.0, 0.72, 0.0), (0.0, 0.86, 0.0), [(0.0, 0.16, 0.12), (0.6, 0.27, 0.2), (1.0, 0.29, 0.22)], n=20),
          white, None)                                                                             # bowl: rim 0.86
    m.add(lathe((0.0, 0.8, 0.0), (0.0, 0.862, 0.0), [(0.0, 0.12, 0.08), (1.0, 0.24, 0.17)], n=20, cap0=True, cap1=True),
          srgb('#dfe8ee'), None)
    m.add(cyl((0.0, 0.86, -0.2), (0.0, 0.96, -0.2), 0.018, n=8), C['steel'], None)                  # tap
    m.add(sweep([(0.0, 0.95, -0.2), (0.0, 0.97, -0.14), (0.0, 0.94, -0.1)], [0.012, 0.012, 0.01], n=6), C['steel'], None)


def basin_mirror(m, text):
    # the mirror, the shelf and the tooth mug over the basin, hung on the wall behind it: the
    # origin on the floor under its back, which is on the wall at z 0
    m.add(rbox((0.0, 1.45, 0.015), (0.66, 0.86, 0.03), 0.012), C['wood'], None)                     # mirror frame
    m.add(rbox((0.0, 1.45, 0.033), (0.58, 0.78, 0.01), 0.004), C['mirror'], None)
    m.add(rbox((0.0, 1.03, 0.045), (0.5, 0.03, 0.09), 0.01), C['white'], None)                        # shelf
    m.add(lathe((0.17, 1.045, 0.045), (0.17, 1.14, 0.045), [(0.0, 0.028, 0.028), (1.0, 0.032, 0.032)], n=10, cap1=False),
          C['sky'], None)                                                                          # tooth mug
    for dx, c in ((-0.01, C['pink']), (0.012, C['blue']), (0.0, C['green'])):
        m.add(cyl((0.17 + dx, 1.06, 0.045 + dx), (0.17 + dx * 2, 1.24, 0.045 + dx * 1.5), 0.006, n=6), c, None)


def toothbrush(m, text):
    m.add(rbox((0.0, 0.006, 0.0), (0.012, 0.012, 0.17), 0.004), C['blue'], None)
    m.add(rbox((0.0, 0.016, 0.07), (0.011, 0.012, 0.025), 0.003), C['white'], None)


def stove(m, text):
    m.add(rbox((0.0, 0.44, 0.0), (0.6, 0.88, 0.6), 0.02), C['white'], None)
    m.add(rbox((0.0, 0.89, 0.0), (0.6, 0.02, 0.6), 0.006), C['black'], None)                        # hob top 0.9
    m.add(rbox((0.0, 0.42, 0.301), (0.5, 0.42, 0.01), 0.01), C['dark'], None)                        # oven door
    m.add(cyl((-0.2, 0.68, 0.31), (0.2, 0.68, 0.31), 0.012, n=6), C['steel'], None)
    for x in (-0.2, -0.07, 0.07, 0.2):
        m.add(cyl((x, 0.8, 0.3), (x, 0.8, 0.33), 0.022, n=8), C['steel'], None)
    for x, z in ((-0.14, 0.13), (0.14, 0.13), (-0.14, -0.14), (0.14, -0.14)):
        m.add(disc((x, 0.9, z), 0.085, 0.008, n=16), C['dark'], None)
    # the pan on the front right ring (the cook's right hand stirs in it)
    px, pz = -0.14, 0.13
    m.add(lathe((px, 0.905, pz), (px, 0.96, pz), [(0.0, 0.11, 0.11), (0.2, 0.125, 0.125), (1.0, 0.13, 0.13)], n=18,
                cap1=False), C['dark'], None)
    m.add(disc((px, 0.915, pz), 0.115, 0.01, n=18), C['yolk'], None)                                 # something cooking
    m.add(cyl((px - 0.13, 0.945, pz), (px - 0.32, 0.955, pz), 0.014, n=6), C['black'], None)        # handle


def fridge(m, text):
    m.add(rbox((0.0, 0.9, 0.0), (0.7, 1.8, 0.68), 0.04), C['white'], None)
    m.add(rbox((0.0, 1.2, 0.345), (0.66, 0.012, 0.01), 0.003), C['grey'], None)
    for y0, y1 in ((1.25, 1.65), (0.55, 1.1)):
        m.add(rbox((-0.27, (y0 + y1) / 2, 0.37), (0.03, y1 - y0, 0.04), 0.01), C['steel'], None)
    m.add(rbox((0.1, 1.5, 0.345), (0.1, 0.07, 0.006), 0.003), C['yellow'], None)                     # a note
    m.add(rbox((0.18, 1.42, 0.345), (0.08, 0.1, 0.006), 0.003), C['pink'], None)


def counter(m, text, sink=False, width=1.2):
    m.add(rbox((0.0, 0.43, 0.0), (width, 0.86, 0.58), 0.015), C['cream'], None)
    m.add(rbox((0.0, 0.05, 0.26), (width - 0.02, 0.1, 0.06), 0.01), C['dark'], None)               # kick plate
    m.add(rbox((0.0, 0.88, 0.0), (width + 0.02, 0.04, 0.62), 0.01), C['darkwood'], None)           # worktop 0.9
    doors = 2 if width <= 1.2 else 3
    dw = width / doors
    for i in range(doors):
        x = -width / 2 + dw * (i + 0.5)
        m.add(rbox((x, 0.47, 0.292), (dw - 0.03, 0.72, 0.01), 0.006), srgb('#e8dcc2'), None)
        m.add(rbox((x + dw * 0.35 * (1 if i % 2 else -1), 0.72, 0.305), (0.015, 0.1, 0.02), 0.005), C['steel'], None)
    if sink:
        m.add(rbox((0.0, 0.905, 0.02), (0.56, 0.012, 0.42), 0.006), C['steel'], None)
        m.add(rbox((0.0, 0.86, 0.02), (0.48, 0.1, 0.34), 0.02), srgb('#8c949c'), None)             # the bowl (seen from above)
        m.add(cyl((0.0, 0.9, -0.22), (0.0, 1.12, -0.22), 0.018, n=8), C['steel'], None)
        m.add(sweep([(0.0, 1.11, -0.22), (0.0, 1.16, -0.14), (0.0, 1.08, -0.06)], [0.014, 0.014, 0.012], n=6), C['steel'], None)
        for s in (1, -1):
            m.add(cyl((s * 0.09, 0.9, -0.22), (s * 0.09, 0.98, -0.22), 0.016, n=8), C['red'] if s > 0 else C['blue'], None)


def kitchen_counter(m, text):
    counter(m, text)


def kitchen_sink(m, text):
    counter(m, text, sink=True)


def yoga_mat(m, text):
    # long along X: the warrior pose stands across it
    m.add(rbox((0.0, 0.005, 0.0), (1.83, 0.01, 0.61), 0.004), C['purple'], None)
    m.add(cyl((-0.915, 0.04, -0.3), (-0.915, 0.04, 0.3), 0.035, n=10), srgb('#6f44a8'), None)      # rolled end


def treadmill(m, text):
    m.add(rbox((0.0, 0.09, 0.0), (0.8, 0.18, 1.9), 0.04), C['dark'], None)                            # deck
    m.add(rbox((0.0, 0.185, -0.05), (0.52, 0.012, 1.6), 0.005), C['rubber'], None)                   # belt, top 0.19
    for s in (1, -1):
        m.add(rbox((s * 0.33, 0.195, -0.05), (0.12, 0.02, 1.6), 0.008), C['grey'], None)
        m.add(sweep([(s * 0.33, 0.18, 0.82), (s * 0.34, 0.9, 0.9), (s * 0.34, 1.12, 0.82), (s * 0.33, 1.12, 0.5)],
                    [0.025] * 4, n=8), C['steel'], None)                                             # uprights, rails
    m.add(rbox((0.0, 1.25, 0.88), (0.7, 0.22, 0.14), 0.04), C['dark'], None)                          # console
    m.add(rbox((0.0, 1.27, 0.805), (0.42, 0.12, 0.01), 0.005), C['sky'], None)
    m.add(rbox((0.0, 1.15, 0.86), (0.74, 0.04, 0.06), 0.015), C['red'], None)


def weights_bench(m, text):
    m.add(rbox((0.0, 0.44, 0.0), (0.3, 0.08, 1.2), 0.03), C['red'], None)
    m.add(rbox((0.0, 0.2, 0.0), (0.08, 0.36, 1.0), 0.01), C['dark'], None)
    for z in (0.5, -0.5):
        m.add(rbox((0.0, 0.03, z), (0.5, 0.06, 0.08), 0.012), C['dark'], None)
    for s in (1, -1):
        m.add(cyl((s * 0.27, 0.0, -0.55), (s * 0.27, 1.1, -0.55), 0.025, n=8), C['steel'], None)
        m.add(rbox((s * 0.27, 0.95, -0.5), (0.06, 0.04, 0.12), 0.01), C['dark'], None)
    m.add(cyl((-0.7, 1.0, -0.48), (0.7, 1.0, -0.48), 0.015, n=8), C['steel'], None)                   # the bar
    for s in (1, -1):
        m.add(cyl((s * 0.55, 1.0, -0.48), (s * 0.6, 1.0, -0.48), 0.16, n=16), C['black'], None)


def dumbbell(m, text):
    m.add(cyl((-0.1, 0.05, 0.0), (0.1, 0.05, 0.0), 0.014, n=8), C['steel'], None)
    for s in (1, -1):
        m.add(cyl((s * 0.12, 0.05, 0.0), (s * 0.17, 0.05, 0.0), 0.05, n=10), C['black'], None)


def vacuum(m, text):
    m.add(rbox((0.0, 0.05, 0.05), (0.32, 0.08, 0.26), 0.03), C['purple'], None)                       # head
    m.add(rbox((0.0, 0.3, -0.05), (0.22, 0.45, 0.18), 0.05), C['purple'], None)                        # body
    m.add(rbox((0.0, 0.35, 0.041), (0.16, 0.25, 0.01), 0.005), srgb('#c9b4ef'), None)
    m.add(cyl((0.0, 0.52, -0.06), (0.0, 1.05, -0.06), 0.014, n=8), C['steel'], None)                  # handle
    m.add(rbox((0.0, 1.09, -0.06), (0.16, 0.05, 0.04), 0.015), C['black'], None)
    for s in (1, -1):
        m.add(cyl((s * 0.12, 0.045, -0.13), (s * 0.15, 0.045, -0.13), 0.045, n=10), C['black'], None)
    m.add(sweep([(0.08, 0.45, -0.14), (0.13, 0.3, -0.2), (0.1, 0.1, -0.16)], [0.012] * 3, n=6), C['dark'], None)


def phone(m, text):
    m.add(rbox((0.0, 0.0045, 0.0), (0.075, 0.009, 0.155), 0.006), C['black'], None)
    m.add(rbox((0.0, 0.0092, 0.004), (0.066, 0.001, 0.135), 0.001), C['sky'], None)


def television(m, text):
    m.add(rbox((0.0, 0.47, 0.0), (1.2, 0.7, 0.06), 0.015), C['black'], None)
    m.add(rbox((0.0, 0.48, 0.031), (1.12, 0.62, 0.004), 0.002), srgb('#2c4a7a'), None)
    m.add(rbox((0.0, 0.06, 0.0), (0.05, 0.14, 0.04), 0.01), C['dark'], None)
    m.add(rbox((0.0, 0.01, 0.0), (0.4, 0.02, 0.2), 0.008), C['dark'], None)


def tv_stand(m, text):
    m.add(rbox((0.0, 0.22, 0.0), (1.5, 0.44, 0.45), 0.02), C['darkwood'], None)
    for s in (1, -1):
        m.add(rbox((s * 0.37, 0.22, 0.227), (0.7, 0.36, 0.01), 0.006), C['wood'], None)


def car_body(m, text, color=C['red']):
    dark = C['black']
    # chassis: lower body from bumper to bumper, rounded
    m.add(rbox((0.0, 0.55, 0.0), (1.7, 0.56, 3.9), 0.16), color, None)
    # the cabin: open windows between the pillars, so whoever drives shows from outside
    lo_y, hi_y = 0.86, 1.36
    front, back, mid = (0.75, 0.43), (-1.25, -1.17), (-0.3, -0.33)        # (z at the sill, z at the roof)
    wx_lo, wx_hi = 0.72, 0.62
    m.add(rbox((0.0, hi_y + 0.01, -0.37), (1.34, 0.05, 1.66), 0.02), color, None)                    # roof
    m.add(rbox((0.0, 0.855, -0.25), (1.5, 0.06, 2.0), 0.02), color, None)                            # sills
    for s in (1, -1):
        for zl, zh in (front, mid, back):
            m.add(cyl((s * wx_lo, lo_y, zl), (s * wx_hi, hi_y, zh), 0.035, n=6), color, None)         # pillars
        m.add(cyl((s * wx_lo, lo_y - 0.01, front[0]), (s * wx_lo, lo_y - 0.01, back[0]), 0.035, n=6), color, None)
    m.add(cyl((-wx_lo, lo_y + 0.01, front[0]), (wx_lo, lo_y + 0.01, front[0]), 0.04, n=6), color, None)
    m.add(cyl((-wx_hi, hi_y - 0.02, front[1]), (wx_hi, hi_y - 0.02, front[1]), 0.04, n=6), color, None)
    # inside: the dashboard, the steering wheel at the driver's hands (the drive clip's wheel,
    # the driver's origin at (0.37, 0.2, -0.15)) and the two front seats
    m.add(rbox((0.0, 0.93, 0.62), (1.36, 0.16, 0.26), 0.03), dark, None)
    wc, r = (0.373, 0.927, 0.155), 0.155
    tilt = math.radians(30.0)
    ring = []
    for k in range(13):
        a = 2 * math.pi * k / 12
        u, v = r * math.cos(a), r * math.sin(a)
        ring.append((wc[0] + u, wc[1] + v * math.cos(tilt), wc[2] + v * math.sin(tilt)))
    for a, b in zip(ring, ring[1:]):
        m.add(cyl(a, b, 0.016, n=5, cap=False), dark, None)
    m.add(cyl(wc, (wc[0], wc[1] - 0.16 * math.sin(tilt), wc[2] + 0.16 * math.cos(tilt) + 0.1), 0.025, n=6), dark, None)
    for s in (1, -1):
        m.add(rbox((s * 0.37, 0.935, -0.5), (0.46, 0.25, 0.1), 0.03), C['dark'], None)                # seat backs: low, so the driver's head shows above them from behind
        m.add(rbox((s * 0.37, 0.8, -0.3), (0.46, 0.1, 0.45), 0.03), C['dark'], None)                 # seats
    for s in (1, -1):
        for z in (1.3, -1.3):
            m.add(cyl((s * 0.86, 0.34, z), (s * 0.76, 0.34, z), 0.36, n=16), dark, None)            # wheel arch shadow
        m.add(rbox((s * 0.6, 0.62, 1.94), (0.3, 0.12, 0.04), 0.02), C['lamp'], None)                  # head lamps
        m.add(rbox((s * 0.62, 0.68, -1.94), (0.26, 0.1, 0.04), 0.02), C['red'] if color != C['red'] else srgb('#8b1a1a'), None)
        m.add(rbox((s * 0.88, 0.98, 0.62), (0.08, 0.07, 0.14), 0.02), color, None)                    # mirrors
    m.add(rbox((0.0, 0.33, 1.96), (1.6, 0.14, 0.06), 0.03), C['dark'], None)                          # bumpers
    m.add(rbox((0.0, 0.33, -1.96), (1.6, 0.14, 0.06), 0.03), C['dark'], None)
    m.add(rbox((0.0, 0.5, 1.97), (0.5, 0.1, 0.02), 0.01), C['dark'], None)                            # grille


def car_wheel(m, text):
    # origin at the axle (the wheel turns about X), not on the floor
    m.add(cyl((-0.1, 0.0, 0.0), (0.1, 0.0, 0.0), 0.31, n=18), C['rubber'], None)
    for s in (1, -1):
        m.add(cyl((s * 0.115, 0.0, 0.0), (s * 0.125, 0.0, 0.0), 0.2, n=14), C['steel'], None)
        for k in range(5):
            a = k * 2 * math.pi / 5
            b = rbox((0.0, 0.0, 0.0), (0.01, 0.16, 0.04), 0.004)
            b.rotated(ax=math.degrees(a)).moved((s * 0.127, 0.08 * math.cos(a), 0.08 * math.sin(a)))
            m.add(b, C['grey'], None)


def tree(m, text):
    m.add(lathe((0.0, 0.0, 0.0), (0.0, 2.2, 0.0), [(0.0, 0.2, 0.2), (0.15, 0.15, 0.15), (1.0, 0.11, 0.11)], n=9),
          C['bark'], None)
    for c, r, col in (((0.0, 2.6, 0.0), (1.2, 1.0, 1.2), C['leaf']), ((0.5, 3.3, 0.2), (0.8, 0.7, 0.8), C['leaf']),
                      ((-0.45, 3.1, -0.3), (0.8, 0.75, 0.8), C['leafdark']), ((0.0, 3.75, -0.05), (0.6, 0.5, 0.6), C['leaf'])):
        m.add(ellipsoid(c, r, seg=10, rings=7), col, None)


def bench(m, text):
    for i, z in enumerate((0.14, 0.0, -0.14)):
        m.add(rbox((0.0, 0.44, z + 0.02), (1.6, 0.035, 0.1), 0.008), C['wood'], None)                    # seat slats
    for i, y in enumerate((0.62, 0.76)):
        m.add(rbox((0.0, y, -0.23), (1.6, 0.09, 0.035), 0.008), C['wood'], None)                         # back
    for s in (1, -1):
        m.add(rbox((s * 0.7, 0.22, 0.1), (0.06, 0.44, 0.06), 0.01), C['dark'], None)
        m.add(rbox((s * 0.7, 0.42, -0.22), (0.06, 0.84, 0.06), 0.01), C['dark'], None)
        m.add(rbox((s * 0.7, 0.41, -0.05), (0.06, 0.04, 0.4), 0.01), C['dark'], None)


def street_lamp(m, text):
    m.add(lathe((0.0, 0.0, 0.0), (0.0, 0.3, 0.0), [(0.0, 0.14, 0.14), (1.0, 0.09, 0.09)], n=10), C['dark'], None)
    m.add(cyl((0.0, 0.25, 0.0), (0.0, 4.0, 0.0), 0.055, n=10), C['dark'], None)
    m.add(sweep([(0.0, 3.95, 0.0), (0.0, 4.2, 0.12), (0.0, 4.25, 0.5)], [0.045, 0.04, 0.04], n=8), C['dark'], None)
    m.add(rbox((0.0, 4.2, 0.6), (0.3, 0.12, 0.45), 0.04), C['dark'], None)
    m.add(rbox((0.0, 4.13, 0.6), (0.24, 0.03, 0.38), 0.01), C['lamp'], None)


def sign(m, text, word, color, width=2.0):
    h = 0.7
    m.add(rbox((0.0, 2.0, 0.0), (width, h, 0.08), 0.03), color, None)
    m.add(rbox((0.0, 2.0, 0.0), (width + 0.08, h + 0.08, 0.06), 0.03), C['white'], None)
    for s in (1, -1):
        m.add(cyl((s * (width / 2 - 0.15), 0.0, -0.06), (s * (width / 2 - 0.15), 1.7, -0.06), 0.04, n=8), C['dark'], None)
    if text:
        size = min(0.42, width / (0.62 * max(len(word), 1)))
        m.add(text(word, size, 0.02).moved((0.0, 2.0 - size * 0.35, 0.045)), C['white'], None)


def school_sign(m, text):
    sign(m, text, 'SCHOOL', C['signblue'], 2.4)


def sign_coffee(m, text):
    sign(m, text, 'COFFEE', C['brown'], 2.4)


def sign_pizza(m, text):
    sign(m, text, 'PIZZA', C['signred'], 2.0)


def sign_gym(m, text):
    sign(m, text, 'GYM', C['signgreen'], 1.6)


def sign_plumber(m, text):
    sign(m, text, 'PLUMBER', C['navy'], 2.6)


def rug(m, text):
    m.add(rbox((0.0, 0.004, 0.0), (2.0, 0.008, 1.4), 0.004), C['rug'], None)
    m.add(rbox((0.0, 0.0085, 0.0), (1.7, 0.002, 1.1), 0.001), C['cream'], None)


def plant(m, text):
    m.add(lathe((0.0, 0.0, 0.0), (0.0, 0.35, 0.0), [(0.0, 0.13, 0.13), (1.0, 0.18, 0.18)], n=12, cap1=True), C['orange'], None)
    for i in range(6):
        a = i * math.pi / 3
        leaf = ellipsoid((0.0, 0.0, 0.0), (0.06, 0.3, 0.02), seg=8, rings=5)
        leaf.rotated(ax=25.0, ay=math.degrees(a)).moved((0.06 * math.sin(a), 0.6, 0.06 * math.cos(a)))
        m.add(leaf, C['leaf'] if i % 2 else C['leafdark'], None)



# --- the house: bathroom, children's rooms, store rooms, stairs, garage -------------------------

def bathtub(m, text):
    # long along X, the taps at -X; front (the side a person steps in from) +Z
    L, W, H, t = 1.85, 0.86, 0.58, 0.07
    white, inner = C['white'], srgb('#e4eef2')
    m.add(rbox((0.0, 0.06, 0.0), (L - 0.06, 0.12, W - 0.06), 0.03), inner, None)                    # floor of the tub
    for sz in (1, -1):
        m.add(rbox((0.0, H / 2, sz * (W / 2 - t / 2)), (L, H, t), 0.03), white, None)                 # long sides
    for sx in (1, -1):
        m.add(rbox((sx * (L / 2 - t / 2), H / 2, 0.0), (t, H, W - 2 * t + 0.02), 0.03), white, None)  # ends
    m.add(block((0.0, 0.3, 0.0), (L - 2 * t, 0.012, W - 2 * t)), srgb('#9fd8ef'), None)        # the water
    m.add(cyl((-L / 2 + 0.04, H, 0.0), (-L / 2 + 0.04, H + 0.16, 0.0), 0.02, n=8), C['steel'], None)  # tap
    m.add(sweep([(-L / 2 + 0.04, H + 0.15, 0.0), (-L / 2 + 0.12, H + 0.17, 0.0), (-L / 2 + 0.18, H + 0.12, 0.0)],
                [0.015] * 3, n=6), C['steel'], None)
    m.add(block((0.35, H + 0.005, -W / 2 + 0.05), (0.16, 0.02, 0.05)), C['yellow'], None)       # soap
    m.add(ellipsoid((0.2, 0.33, 0.1), (0.06, 0.045, 0.05), seg=8, rings=5), C['yellow'], None)        # a rubber duck
    m.add(ellipsoid((0.25, 0.39, 0.1), (0.032, 0.032, 0.032), seg=8, rings=5), C['yellow'], None)
    m.add(ellipsoid((0.283, 0.385, 0.1), (0.018, 0.008, 0.014), seg=6, rings=3), C['orange'], None)


def toilet(m, text):
    white = C['white']
    m.add(lathe((0.0, 0.0, 0.02), (0.0, 0.36, 0.04), [(0.0, 0.13, 0.16), (0.5, 0.11, 0.14), (1.0, 0.18, 0.23)], n=14),
          white, None)                                                                             # pedestal and bowl
    ring = lathe((0.0, 0.36, 0.05), (0.0, 0.4, 0.05), [(0.0, 0.19, 0.24), (1.0, 0.19, 0.24)], n=16)
    m.add(ring, srgb('#dde6ea'), None)                                                             # the seat
    lid = block((0.0, 0.0, 0.0), (0.36, 0.03, 0.44))
    lid.rotated(ax=-80.0).moved((0.0, 0.6, -0.2))
    m.add(lid, white, None)                                                                        # lid up
    m.add(rbox((0.0, 0.62, -0.26), (0.44, 0.42, 0.18), 0.03), white, None)                          # cistern
    m.add(block((0.0, 0.845, -0.26), (0.47, 0.03, 0.2)), white, None)
    m.add(cyl((0.0, 0.86, -0.26), (0.0, 0.88, -0.26), 0.03, n=10), C['steel'], None)                # the button


def desk(m, text, top_col=C['lightwood'], accent=C['blue']):
    # a child's desk: top 0.72 m, a drawer block at +X, a lamp and books
    m.add(block((0.0, 0.705, 0.0), (1.3, 0.04, 0.65)), top_col, None)
    for sz in (1, -1):
        m.add(block((-0.6, 0.34, sz * 0.28), (0.05, 0.68, 0.05)), C['wood'], None)
    m.add(block((0.42, 0.34, 0.0), (0.42, 0.68, 0.6)), top_col, None)                          # drawers
    for y in (0.18, 0.42, 0.6):
        m.add(block((0.42, y, 0.303), (0.36, 0.16 if y < 0.6 else 0.1, 0.01)), accent, None)
        m.add(block((0.42, y, 0.312), (0.1, 0.02, 0.015)), C['steel'], None)
    # the lamp
    m.add(disc((-0.45, 0.725, -0.2), 0.07, 0.02, n=12), accent, None)
    m.add(sweep([(-0.45, 0.74, -0.2), (-0.42, 0.98, -0.12), (-0.3, 1.02, -0.02)], [0.012] * 3, n=6), accent, None)
    m.add(lathe((-0.28, 0.94, 0.0), (-0.28, 1.04, -0.02), [(0.0, 0.09, 0.09), (1.0, 0.03, 0.03)], n=12, cap0=False),
          accent, None)
    m.add(ellipsoid((-0.28, 0.95, 0.0), (0.04, 0.03, 0.04), seg=8, rings=4), C['lamp'], None)
    # books and a notebook
    for i, (c, h) in enumerate(((C['red'], 0.22), (C['green'], 0.2), (C['yellow'], 0.24), (C['purple'], 0.21))):
        m.add(block((0.2 + i * 0.045, 0.725 + h / 2, -0.22), (0.04, h, 0.16)), c, None)
    m.add(block((-0.05, 0.73, 0.08), (0.3, 0.012, 0.22)), C['white'], None)
    m.add(cyl((0.03, 0.74, 0.04), (0.12, 0.74, 0.12), 0.006, n=6), C['orange'], None)


def desk_boy(m, text):
    desk(m, text, C['lightwood'], C['blue'])


def desk_girl(m, text):
    desk(m, text, C['cream'], C['pink'])


def shelf_unit(m, text):
    # 1.2 m wide, 0.45 deep, 2 m high, four shelves with boxes, tins and folded things; front +Z
    W, D, H = 1.2, 0.45, 2.0
    frame = C['grey']
    for sx in (1, -1):
        m.add(rbox((sx * (W / 2 - 0.02), H / 2, 0.0), (0.04, H, D), 0.008), frame, None)
    for i, y in enumerate((0.08, 0.55, 1.02, 1.49, 1.96)):
        m.add(block((0.0, y, 0.0), (W, 0.03, D)), C['steel'], None)
    fills = [
        [(-0.35, 0.3, 0.3, 'cardboard'), (0.05, 0.34, 0.28, 'cardboard'), (0.4, 0.22, 0.22, 'red')],
        [(-0.38, 0.2, 0.26, 'blue'), (-0.12, 0.24, 0.2, 'yellow'), (0.3, 0.36, 0.3, 'cardboard')],
        [(-0.3, 0.4, 0.26, 'cardboard'), (0.15, 0.16, 0.2, 'green'), (0.38, 0.16, 0.24, 'teal')],
        [(-0.32, 0.3, 0.2, 'purple'), (0.1, 0.36, 0.3, 'cardboard')],
    ]
    for y, row in zip((0.095, 0.565, 1.035, 1.505), fills):
        for x, w, h, c in row:
            m.add(block((x, y + h / 2, -0.02), (w, h, D * 0.8)), C[c], None)


def boxes(m, text):
    # a heap of cardboard boxes to clear out
    for c, s, a in (((0.0, 0.0, 0.0), (0.6, 0.45, 0.5), 0.0), ((0.55, 0.0, 0.1), (0.5, 0.35, 0.45), 15.0),
                    ((0.1, 0.45, 0.02), (0.45, 0.32, 0.4), -10.0), ((-0.5, 0.0, -0.05), (0.4, 0.5, 0.4), 5.0)):
        b = rbox((0.0, s[1] / 2, 0.0), s, 0.015)
        b.rotated(ay=a).moved(c)
        m.add(b, C['cardboard'], None)
        t = block((0.0, s[1] + 0.002, 0.0), (s[0] * 0.15, 0.004, s[2] + 0.01))
        t.rotated(ay=a).moved(c)
        m.add(t, srgb('#e8d9a8'), None)                                                            # tape
    m.add(ellipsoid((-0.55, 0.08, 0.45), (0.08, 0.08, 0.08), seg=8, rings=5), C['red'], None)      # a ball


def railing(m, text):
    # 2 m of banister along X: posts at the ends, a handrail 1 m up, balusters between
    L = 2.0
    for sx in (1, -1):
        m.add(block((sx * (L / 2 - 0.04), 0.5, 0.0), (0.08, 1.0, 0.08)), C['darkwood'], None)
        m.add(block((sx * (L / 2 - 0.04), 1.03, 0.0), (0.1, 0.06, 0.1)), C['darkwood'], None)
    m.add(rbox((0.0, 0.98, 0.0), (L, 0.06, 0.09), 0.02), C['wood'], None)
    m.add(block((0.0, 0.08, 0.0), (L, 0.05, 0.06)), C['wood'], None)
    for i in range(1, 10):
        x = -L / 2 + L * i / 10
        m.add(block((x, 0.525, 0.0), (0.03, 0.85, 0.03)), C['white'], None)


def garage_door(m, text):
    # an up-and-over sectional door, 7.6 m wide and 2.9 m high, outside at +Z
    W, H = 7.6, 2.88
    m.add(block((0.0, H / 2, -0.04), (W + 0.2, H, 0.06)), C['dark'], None)                    # the frame behind
    for i in range(5):
        y = 0.02 + i * (H - 0.04) / 5
        h = (H - 0.04) / 5 - 0.03
        m.add(block((0.0, y + h / 2, 0.0), (W, h, 0.05)), srgb('#e9eef2'), None)
        m.add(block((0.0, y + h / 2, 0.026), (W - 0.3, h * 0.4, 0.01)), srgb('#d5dde4'), None)
    m.add(block((0.0, 0.95, 0.04), (0.4, 0.05, 0.04)), C['steel'], None)                     # handle
    for i in range(6):
        m.add(rbox((-W / 2 + 0.8 + i * (W - 1.6) / 5, H * 0.8, 0.03), (0.8, 0.22, 0.012), 0.005), C['glass'], None)


def wardrobe(m, text, col=C['wood'], inside=C['darkwood']):
    """The carcass, open at +Z, with a rail of clothes; the doors are separate (they swing)."""
    W, H, D = 1.2, 2.0, 0.6
    m.add(block((0.0, H / 2, -D / 2 + 0.02), (W, H, 0.04)), inside, None)                      # back
    for sx in (1, -1):
        m.add(rbox((sx * (W / 2 - 0.02), H / 2, 0.0), (0.04, H, D), 0.01), col, None)
    m.add(block((0.0, 0.04, 0.0), (W, 0.08, D)), col, None)
    m.add(block((0.0, H - 0.02, 0.0), (W, 0.04, D)), col, None)
    m.add(block((0.0, H + 0.02, 0.0), (W + 0.04, 0.05, D + 0.04)), C['darkwood'], None)
    m.add(block((0.0, 0.45, 0.0), (W - 0.06, 0.025, D - 0.04)), col, None)                      # a shelf
    m.add(cyl((-W / 2 + 0.04, 1.78, 0.0), (W / 2 - 0.04, 1.78, 0.0), 0.012, n=6), C['steel'], None)  # the rail
    for i, c in enumerate((C['red'], C['sky'], C['yellow'], C['navy'], C['pink'], C['green'], C['white'])):
        x = -0.45 + i * 0.15
        m.add(block((x, 1.75, 0.0), (0.012, 0.06, 0.012)), C['steel'], None)                          # hanger
        shirt = block((0.0, 0.0, 0.0), (0.09, 0.75 - 0.05 * (i % 3), 0.44))
        shirt.transformed(lambda v: (v[0], v[1], v[2] * (1.0 if v[1] > 0 else 0.8)))
        m.add(shirt.moved((x, 1.32 + 0.025 * (i % 3), 0.0)), c, None)
    for i, c in enumerate((C['brown'], C['black'], C['red'])):
        m.add(rbox((-0.35 + i * 0.3, 0.14, 0.05), (0.22, 0.1, 0.28), 0.03), c, None)                  # shoes


def wardrobe_door(m, text):
    """One leaf, centred on its origin along X (0.6 m); the scene puts it at its hinge. Both
    faces alike, so the same model is either door."""
    m.add(block((0.0, 0.985, 0.0), (0.59, 1.97, 0.025)), C['lightwood'], None)
    for sz in (1, -1):
        m.add(block((0.0, 1.02, sz * 0.014), (0.47, 1.72, 0.006)), srgb('#e2c190'), None)
        m.add(block((0.24, 1.05, sz * 0.025), (0.02, 0.25, 0.022)), C['steel'], None)


def blanket(m, text, bed_w=1.6, z0=-0.5, color=C['blanket'], puff=0.22, flat=0.25):
    """The blanket over someone lying in a bed `bed_w` wide: from the chest (at -Z, z0 from
    the hips) to the bed's foot (+Z 1.02 m), puffed over the body and hanging down the sides
    outside the bed's own blanket. The origin is its lowest edge: 0.35 m over the floor under
    the bed's centre (the sleeper's hips)."""
    z1 = 1.02
    inner, half = bed_w / 2 + 0.05, bed_w / 2 + 0.1
    # flat: over the bed's own blanket (0.22 m over this origin); puff: over the body
    xs = [-half] + [-inner + 2 * inner * i / 10 for i in range(11)] + [half]
    nz = 9

    def height(x, z):
        ax = abs(x)
        if ax > inner:
            return flat - (ax - inner) / (half - inner) * (flat - 0.02)
        body = max(0.0, 1.0 - (x / 0.36) ** 2) ** 0.6
        feet = 1.0 - 0.2 * max(0.0, (z - 0.3) / 0.7)
        return flat + puff * body * feet
    verts, faces, grid = [], [], []
    for j in range(nz + 1):
        z = z0 + (z1 - z0) * j / nz
        row = []
        for x in xs:
            row.append(len(verts))
            verts.append((x, height(x, z), z))
        grid.append(row)
    nx = len(xs) - 1
    for j in range(nz):
        for i in range(nx):
            faces.append((grid[j][i], grid[j + 1][i], grid[j + 1][i + 1], grid[j][i + 1]))
    m.add(Part(verts, faces), color, None)
    # the foot: the cloth falls to the bottom edge
    end = [verts[grid[nz][i]] for i in range(nx + 1)]
    ev = end + [(v[0], 0.0, z1 + 0.02) for v in end]
    m.add(Part(ev, [(i, nx + 1 + i, nx + 2 + i, i + 1) for i in range(nx)]), color, None)
    # the chest: a folded white edge over the top, as wide and as shaped as the blanket
    fv, ff = [], []
    for k, (dz, dy) in enumerate(((-0.015, 0.0), (0.03, 0.02), (0.12, 0.018), (0.15, -0.005))):
        for x in xs:
            fv.append((x * 1.01, height(x, z0) + dy, z0 + dz))
    for k in range(3):
        for i in range(nx):
            a, b = k * (nx + 1) + i, (k + 1) * (nx + 1) + i
            ff.append((a, b, b + 1, a + 1))
    m.add(Part(fv, ff), C['white'], None)
    m.add(rbox((0.0, 0.01, (z0 + z1) / 2), (bed_w, 0.02, z1 - z0), 0.005), color, None)   # stands on its origin


def blanket_double(m, text):
    blanket(m, text, 1.6, -0.5, C['blanket'])


def blanket_single(m, text):
    blanket(m, text, 1.0, -0.16, C['pink'], puff=0.08, flat=0.235)


def kitchen_island(m, text):
    W, D = 2.4, 1.0
    m.add(block((0.0, 0.43, 0.0), (W - 0.1, 0.86, D - 0.12)), C['cream'], None)
    m.add(block((0.0, 0.88, 0.0), (W, 0.04, D)), C['darkwood'], None)
    for sz in (1, -1):
        for i in range(3):
            x = -W / 2 + 0.05 + (W - 0.1) * (i + 0.5) / 3
            m.add(rbox((x, 0.47, sz * (D / 2 - 0.055)), ((W - 0.1) / 3 - 0.03, 0.72, 0.01), 0.006), srgb('#e8dcc2'), None)
            m.add(rbox((x, 0.74, sz * (D / 2 - 0.045)), (0.12, 0.015, 0.02), 0.005), C['steel'], None)
    # a fruit bowl and a chopping board
    m.add(lathe((0.5, 0.9, 0.0), (0.5, 0.98, 0.0), [(0.0, 0.08, 0.08), (1.0, 0.15, 0.15)], n=14, cap1=False), C['white'], None)
    for dx, dz, c in ((0.0, 0.0, C['red']), (0.07, 0.04, C['orange']), (-0.06, 0.05, C['yellow']), (0.02, -0.07, C['green'])):
        m.add(ellipsoid((0.5 + dx, 0.98, dz), (0.045, 0.045, 0.045), seg=8, rings=5), c, None)
    m.add(block((-0.45, 0.91, 0.05), (0.4, 0.025, 0.28)), C['lightwood'], None)


def side_table(m, text):
    # a small round table for the phone, top 0.8 m
    m.add(disc((0.0, 0.77, 0.0), 0.32, 0.03, n=18), C['wood'], None)
    m.add(cyl((0.0, 0.05, 0.0), (0.0, 0.77, 0.0), 0.035, n=8), C['darkwood'], None)
    m.add(disc((0.0, 0.0, 0.0), 0.2, 0.05, n=14), C['darkwood'], None)
    m.add(lathe((0.15, 0.8, -0.12), (0.15, 0.92, -0.12), [(0.0, 0.035, 0.035), (1.0, 0.05, 0.05)], n=10, cap1=False),
          C['teal'], None)                                                                         # a vase
    for a in (-20.0, 10.0, 35.0):
        m.add(sweep([(0.15, 0.9, -0.12), (0.15 + 0.08 * math.sin(math.radians(a)), 1.05, -0.12)], [0.006, 0.005], n=4),
              C['leafdark'], None)
        m.add(ellipsoid((0.15 + 0.08 * math.sin(math.radians(a)), 1.07, -0.12), (0.025, 0.02, 0.025), seg=6, rings=4),
              C['pink'], None)


# --- the town ------------------------------------------------------------------------------------

def pizza_oven(m, text):
    # a brick dome oven on a block, the mouth at +Z with a fire inside, a chimney at the back
    brick, dark = srgb('#b5523b'), srgb('#5a2a1e')
    m.add(rbox((0.0, 0.45, 0.0), (1.4, 0.9, 1.4), 0.03), srgb('#c9c1b5'), None)                    # base
    m.add(block((0.0, 0.92, 0.0), (1.46, 0.06, 1.46)), C['grey'], None)
    m.add(ellipsoid((0.0, 0.95, -0.05), (0.66, 0.62, 0.64), seg=16, rings=8,
                    shape=lambda p: 1.0 if p[1] >= 0 else 0.0), brick, None)                       # the dome
    m.add(rbox((0.0, 1.17, 0.56), (0.62, 0.46, 0.16), 0.04), brick, None)                            # the mouth's arch
    m.add(rbox((0.0, 1.12, 0.62), (0.44, 0.3, 0.06), 0.04), dark, None)
    m.add(ellipsoid((0.0, 1.0, 0.6), (0.16, 0.08, 0.04), seg=10, rings=5), C['orange'], None)        # the fire
    m.add(ellipsoid((0.0, 0.99, 0.62), (0.09, 0.05, 0.03), seg=8, rings=4), C['yellow'], None)
    m.add(cyl((0.0, 1.45, -0.2), (0.0, 2.0, -0.2), 0.12, n=10), dark, None)                         # chimney
    m.add(block((0.62, 0.96, 0.55), (0.08, 0.04, 0.9)), C['lightwood'], None)                  # the peel
    m.add(disc((0.62, 0.98, 0.95), 0.16, 0.01, n=14), C['lightwood'], None)


def shop_counter(m, text):
    # a shop counter 2 m long, top 1 m: a glass case of slices at -X, the till at +X, room
    # between them to hand something over; the customer side is +Z
    L, D = 2.0, 0.7
    m.add(rbox((0.0, 0.48, 0.0), (L, 0.96, D), 0.02), C['white'], None)
    m.add(block((0.0, 0.5, D / 2 + 0.005), (L - 0.1, 0.5, 0.01)), C['signred'], None)          # a red band
    m.add(block((0.0, 0.2, D / 2 + 0.005), (L - 0.1, 0.06, 0.01)), C['yellow'], None)
    m.add(block((0.0, 0.98, 0.0), (L + 0.04, 0.04, D + 0.04)), C['darkwood'], None)
    m.add(block((0.75, 1.04, -0.05), (0.3, 0.08, 0.28)), C['dark'], None)                      # the till
    m.add(block((0.75, 1.16, -0.12), (0.24, 0.16, 0.03)), C['dark'], None)
    m.add(block((0.75, 1.16, -0.10), (0.18, 0.1, 0.01)), C['sky'], None)
    m.add(block((-0.5, 1.16, 0.05), (0.8, 0.32, 0.45)), srgb('#cfe8f4'), None)                  # glass case
    for i in range(3):
        m.add(block((-0.75 + i * 0.25, 1.02, 0.05), (0.2, 0.02, 0.3)), C['crust'], None)
        m.add(block((-0.75 + i * 0.25, 1.035, 0.05), (0.16, 0.01, 0.24)), C['cheese'], None)


def menu_board(m, text):
    # a chalk menu board for the wall behind the counter: 1.6 x 1.0 m, its lower edge 1.5 m
    # up, the back against the wall at z 0, the chalk side at +Z; a pizza drawn on each row
    W, H, y0, D = 1.6, 1.0, 1.5, 0.05
    yc = y0 + H / 2
    m.add(rbox((0.0, yc, D / 2), (W + 0.1, H + 0.1, D), 0.02), C['darkwood'], None)              # the frame
    m.add(block((0.0, yc, D + 0.003), (W - 0.04, H - 0.04, 0.006)), srgb('#27332e'), None)       # the board
    if text:
        m.add(text('MENU', 0.2, 0.01).moved((0.0, y0 + H - 0.27, D + 0.008)), C['white'], None)
    for i in range(4):
        y = y0 + H - 0.42 - i * 0.15
        m.add(disc((0.0, 0.0, 0.0), 0.05, 0.008, n=12).rotated(ax=90.0).moved((-0.62, y, D + 0.006)),
              C['cheese'] if i % 2 == 0 else C['crust'], None)                                   # a pizza
        m.add(block((-0.62 + 0.015, y + 0.01, D + 0.016), (0.025, 0.025, 0.006)), C['pepperoni'], None)
        m.add(block((-0.12, y, D + 0.008), (0.8, 0.025, 0.004)), srgb('#e8e4d8'), None)          # the name
        m.add(block((0.55, y, D + 0.008), (0.2, 0.035, 0.004)), C['yellow'], None)               # the price
    m.add(rbox((0.0, y0 - 0.06, D + 0.03), (W - 0.1, 0.03, 0.06), 0.008), C['darkwood'], None)   # the chalk ledge


def bar_stool(m, text):
    # a high stool with a round red seat at 0.72 m and a foot ring
    m.add(disc((0.0, 0.0, 0.0), 0.2, 0.03, n=16), C['steel'], None)
    m.add(cyl((0.0, 0.03, 0.0), (0.0, 0.68, 0.0), 0.025, n=8), C['steel'], None)
    ring = [(0.16 * math.cos(2 * math.pi * i / 16), 0.29, 0.16 * math.sin(2 * math.pi * i / 16)) for i in range(17)]
    m.add(sweep(ring, [0.012] * 17, n=6, frame_hint=(0.0, 1.0, 0.0)), C['steel'], None)         # the foot ring
    for a in (0.0, 90.0, 180.0, 270.0):
        r = math.radians(a)
        m.add(cyl((0.02 * math.cos(r), 0.29, 0.02 * math.sin(r)), (0.155 * math.cos(r), 0.29, 0.155 * math.sin(r)), 0.01,
                  n=6), C['steel'], None)
    m.add(disc((0.0, 0.66, 0.0), 0.19, 0.07, n=18), C['signred'], None)


def bar_table(m, text):
    # a high round table to eat a slice standing or on a stool, top 1.05 m
    m.add(disc((0.0, 1.02, 0.0), 0.38, 0.035, n=20), C['lightwood'], None)
    m.add(cyl((0.0, 0.04, 0.0), (0.0, 1.02, 0.0), 0.04, n=10), C['dark'], None)
    m.add(disc((0.0, 0.0, 0.0), 0.28, 0.04, n=16), C['dark'], None)
    m.add(lathe((0.12, 1.055, 0.1), (0.12, 1.2, 0.1), [(0.0, 0.03, 0.03), (0.5, 0.02, 0.02), (1.0, 0.02, 0.02)],
                n=8, cap1=True), srgb('#c0392b'), None)                                             # a sauce bottle


def dumbbell_rack(m, text):
    # a two-tier rack of dumbbells along X, 1.6 m long, the front at +Z, lightest at -X
    L, D = 1.6, 0.5
    for s in (1, -1):
        m.add(rbox((s * (L / 2 - 0.04), 0.42, 0.0), (0.06, 0.84, D), 0.012), C['dark'], None)   # end frames
    for y, z, tilt in ((0.45, 0.1, 12.0), (0.8, -0.1, 12.0)):
        m.add(rbox((0.0, y, z), (L - 0.06, 0.03, 0.22), 0.008).rotated(ax=tilt, pivot=(0.0, y, z)), C['grey'], None)
        for i in range(6):
            x = -0.62 + i * 0.25
            r = 0.045 + i * 0.006
            yy = y + 0.02 + r
            m.add(cyl((x - 0.07, yy, z), (x + 0.07, yy, z), 0.014, n=8), C['steel'], None)
            for sx in (1, -1):
                m.add(cyl((x + sx * 0.07, yy, z), (x + sx * 0.11, yy, z), r, n=10), C['black'], None)
    m.add(rbox((0.0, 0.04, 0.0), (L, 0.08, D), 0.015), C['dark'], None)


def wall_mirror(m, text):
    # a gym's wall mirror 1.8 wide, from 0.3 to 2.3 m up, its back against the wall at z 0
    W, H, y0 = 1.8, 2.0, 0.3
    m.add(rbox((0.0, y0 + H / 2, 0.015), (W, H, 0.03), 0.01), C['steel'], None)
    m.add(block((0.0, y0 + H / 2, 0.032), (W - 0.06, H - 0.06, 0.006)), srgb('#d4e6ee'), None)
    for x, w in ((-0.35, 0.16), (-0.12, 0.06), (0.45, 0.1)):                                        # light on the glass
        streak = block((0.0, 0.0, 0.0), (w, 1.2, 0.004)).rotated(az=-28.0).moved((x, y0 + H / 2, 0.037))
        m.add(streak, srgb('#f2f8fb'), None)


def gym_mat(m, text):
    # an exercise mat of black rubber with a blue top, 2 x 1 m, 4 cm thick
    m.add(rbox((0.0, 0.02, 0.0), (2.0, 0.04, 1.0), 0.01), C['rubber'], None)
    m.add(block((0.0, 0.041, 0.0), (1.9, 0.002, 0.9)), srgb('#2f5fa8'), None)


def house(m, text, wall, roof, trim, door_col, door_x=0.0, wide=False, gable_x=True, porch=False):
    """A neighbour's two-storey house, 12 x 12 m, the front door at +Z: walls, a pitched roof
    with eaves, windows with frames on every side, a door with a step, a chimney."""
    W, D, H = 12.0, 12.0, 5.6
    glass, frame = C['glass'], C['white']
    m.add(rbox((0.0, H / 2, 0.0), (W, H, D), 0.06), wall, None)
    m.add(rbox((0.0, 0.2, 0.0), (W + 0.1, 0.4, D + 0.1), 0.03), trim, None)                         # plinth
    m.add(rbox((0.0, H + 0.05, 0.0), (W + 0.3, 0.1, D + 0.3), 0.03), trim, None)                    # eaves band
    # the roof: a ridge along X (or Z), slopes down to eaves that stand out 0.5 m
    rise = 2.4
    ov = 0.5
    if gable_x:
        a, b = W / 2 + ov, D / 2 + ov
    else:
        a, b = D / 2 + ov, W / 2 + ov
    verts = [(-a, 0.0, -b), (a, 0.0, -b), (a, 0.0, b), (-a, 0.0, b), (-a, rise, 0.0), (a, rise, 0.0)]
    faces = [(3, 2, 5, 4), (1, 0, 4, 5), (0, 3, 4), (2, 1, 5), (0, 1, 2, 3)]
    if not gable_x:
        verts = [(v[2], v[1], v[0]) for v in verts]
        faces = [tuple(reversed(f)) for f in faces]
    r = Part([(v[0], v[1] + H + 0.1, v[2]) for v in verts], faces)
    r.smooth = False
    m.add(r, roof, None)
    # the gable ends: wall colour triangles under the roof
    inset = 0.02
    if gable_x:
        for sx in (1, -1):
            g = Part([(sx * (W / 2 - inset), H + 0.1, -D / 2), (sx * (W / 2 - inset), H + 0.1, D / 2),
                      (sx * (W / 2 - inset), H + 0.1 + rise * (D / 2) / b, 0.0)],
                     [(0, 1, 2) if sx > 0 else (2, 1, 0)])
            g.smooth = False
            m.add(g, wall, None)
    else:
        for sz in (1, -1):
            g = Part([(-W / 2, H + 0.1, sz * (D / 2 - inset)), (W / 2, H + 0.1, sz * (D / 2 - inset)),
                      (0.0, H + 0.1 + rise * (W / 2) / b, sz * (D / 2 - inset))],
                     [(2, 1, 0) if sz > 0 else (0, 1, 2)])
            g.smooth = False
            m.add(g, wall, None)
    m.add(rbox((W * 0.28, H + rise * 0.75, -D * 0.15), (0.7, 1.8, 0.7), 0.03), srgb('#8a4b3a'), None)  # chimney

    def window(cx, cy, face, w=1.2, h=1.3):
        # face: '+z', '-z', '+x', '-x'
        if face in ('+z', '-z'):
            sz = 1 if face == '+z' else -1
            z = sz * (D / 2 + 0.02)
            m.add(block((cx, cy, z), (w + 0.16, h + 0.16, 0.06)), frame, None)
            m.add(block((cx, cy, z + sz * 0.02), (w, h, 0.04)), glass, None)
        else:
            sx = 1 if face == '+x' else -1
            x = sx * (W / 2 + 0.02)
            m.add(block((x, cy, cx), (0.06, h + 0.16, w + 0.16)), frame, None)
            m.add(block((x + sx * 0.02, cy, cx), (0.04, h, w)), glass, None)

    for x in (-4.0, -1.6, 1.6, 4.0):
        if abs(x - door_x) > 1.2:
            window(x, 1.7, '+z')
        window(x, 4.1, '+z')
    for x in (-3.5, 0.0, 3.5):
        window(x, 1.7, '-z')
        window(x, 4.1, '-z')
    for z in (-3.0, 3.0):
        for face in ('+x', '-x'):
            window(z, 1.7, face, w=1.4 if wide else 1.1)
            window(z, 4.1, face)
    # the front door with its frame, step and a lamp
    z = D / 2
    m.add(rbox((door_x, 1.15, z + 0.02), (1.4, 2.3, 0.06), 0.02), frame, None)
    m.add(rbox((door_x, 1.1, z + 0.05), (1.1, 2.15, 0.06), 0.02), door_col, None)
    m.add(block((door_x + 0.38, 1.05, z + 0.1), (0.06, 0.06, 0.06)), C['steel'], None)
    m.add(rbox((door_x, 0.08, z + 0.45), (1.8, 0.16, 0.8), 0.03), C['grey'], None)                   # step
    m.add(rbox((door_x + 0.9, 2.1, z + 0.1), (0.14, 0.26, 0.12), 0.03), C['lamp'], None)
    if porch:
        m.add(rbox((door_x, 2.55, z + 0.8), (2.4, 0.12, 1.5), 0.03), roof, None)                     # a canopy
        for sx in (1, -1):
            m.add(cyl((door_x + sx * 1.05, 0.0, z + 1.4), (door_x + sx * 1.05, 2.5, z + 1.4), 0.06, n=8), frame, None)


def house_a(m, text):
    house(m, text, srgb('#f2d7b0'), srgb('#b4432f'), srgb('#e8e2d6'), srgb('#2f6b4f'), door_x=0.0)


def house_b(m, text):
    house(m, text, srgb('#cfe0ef'), srgb('#4b5563'), srgb('#f4f3ee'), srgb('#c0392b'), door_x=-2.8,
          gable_x=False, porch=True)


def house_c(m, text):
    house(m, text, srgb('#f4e6a1'), srgb('#7a4a2b'), srgb('#fbf7ea'), srgb('#2a3a6e'), door_x=2.8, wide=True)


def school_gate(m, text):
    # two brick pillars 4 m apart with an arch and the gate leaves swung open inwards (-Z)
    brick = srgb('#b5523b')
    for sx in (1, -1):
        m.add(rbox((sx * 2.2, 1.2, 0.0), (0.5, 2.4, 0.5), 0.03), brick, None)
        m.add(rbox((sx * 2.2, 2.45, 0.0), (0.6, 0.1, 0.6), 0.02), C['cream'], None)
        m.add(ellipsoid((sx * 2.2, 2.58, 0.0), (0.14, 0.14, 0.14), seg=8, rings=5), C['cream'], None)
    m.add(rbox((0.0, 2.9, 0.0), (4.4, 0.14, 0.12), 0.03), C['dark'], None)                          # arch bar
    m.add(rbox((0.0, 2.9, 0.07), (2.6, 0.5, 0.03), 0.02), C['signblue'], None)
    for sx in (1, -1):
        # each leaf hinged at its pillar, open 100 degrees towards -Z
        hinge = (sx * 1.95, 0.0, 0.0)
        leaf = []
        leaf.append(block((sx * -0.85, 1.7, 0.0), (1.7, 0.05, 0.04)))
        leaf.append(block((sx * -0.85, 0.25, 0.0), (1.7, 0.05, 0.04)))
        for i in range(8):
            leaf.append(rbox((sx * -(0.1 + i * 0.22), 0.95, 0.0), (0.025, 1.6, 0.025), 0.006))
        for part in leaf:
            part.rotated(ay=sx * -100.0).moved(hinge)
            m.add(part, C['dark'], None)


def fence(m, text):
    # 2 m of low railings along X
    for sx in (1, -1):
        m.add(block((sx * 0.97, 0.6, 0.0), (0.06, 1.2, 0.06)), C['dark'], None)
    for y in (0.2, 1.05):
        m.add(block((0.0, y, 0.0), (2.0, 0.04, 0.03)), C['dark'], None)
    for i in range(9):
        m.add(block((-0.8 + i * 0.2, 0.6, 0.0), (0.022, 1.1, 0.022)), srgb('#2f3a4a'), None)


def cafe_table(m, text):
    # a round table for two under a striped parasol, the chairs on either side (X)
    m.add(disc((0.0, 0.72, 0.0), 0.38, 0.03, n=18), C['white'], None)
    m.add(cyl((0.0, 0.05, 0.0), (0.0, 0.72, 0.0), 0.03, n=8), C['dark'], None)
    m.add(disc((0.0, 0.0, 0.0), 0.25, 0.05, n=14), C['dark'], None)
    m.add(cyl((0.0, 0.75, 0.0), (0.0, 2.35, 0.0), 0.02, n=6), C['steel'], None)
    n = 12
    verts = [(0.0, 2.45, 0.0)] + [(1.2 * math.cos(2 * math.pi * i / n), 2.05, 1.2 * math.sin(2 * math.pi * i / n))
                                  for i in range(n)]
    for i in range(n):
        p = Part([verts[0], verts[1 + (i + 1) % n], verts[1 + i]], [(0, 1, 2)])
        p.smooth = False
        m.add(p, C['red'] if i % 2 else C['white'], None)
        q = Part([verts[0], verts[1 + i], verts[1 + (i + 1) % n]], [(0, 1, 2)])                    # underside
        q.smooth = False
        m.add(q, C['red'] if i % 2 else C['white'], None)
    for sx in (1, -1):
        cx = sx * 0.7
        m.add(disc((cx, 0.43, 0.0), 0.2, 0.03, n=12), C['teal'], None)
        for k in range(4):
            a = math.pi / 4 + k * math.pi / 2
            m.add(block((cx + 0.13 * math.cos(a), 0.215, 0.13 * math.sin(a)), (0.022, 0.43, 0.022)), C['dark'], None)
        m.add(block((cx + sx * 0.18, 0.65, 0.0), (0.03, 0.42, 0.34)), C['teal'], None)
    m.add(lathe((0.1, 0.75, 0.05), (0.1, 0.83, 0.05), [(0.0, 0.03, 0.03), (1.0, 0.04, 0.04)], n=10, cap1=False), C['white'], None)


def kennel(m, text):
    # the dog's house: a pitched roof, a round door at +Z
    m.add(rbox((0.0, 0.45, 0.0), (1.2, 0.9, 1.4), 0.03), C['tan'], None)
    verts = [(-0.75, 0.0, -0.82), (0.75, 0.0, -0.82), (0.75, 0.0, 0.82), (-0.75, 0.0, 0.82), (0.0, 0.55, -0.82),
             (0.0, 0.55, 0.82)]
    faces = [(0, 4, 5, 3), (1, 2, 5, 4), (0, 1, 4), (3, 5, 2), (0, 3, 2, 1)]
    r = Part([(v[0], v[1] + 0.88, v[2]) for v in verts], faces)
    r.smooth = False
    m.add(r, C['red'], None)
    for sz in (1, -1):
        g = Part([(-0.6, 0.9, sz * 0.705), (0.6, 0.9, sz * 0.705), (0.0, 1.32, sz * 0.705)],
                 [(0, 1, 2) if sz > 0 else (2, 1, 0)])
        g.smooth = False
        m.add(g, C['tan'], None)
    m.add(lathe((0.0, 0.0, 0.7), (0.0, 0.0, 0.72), [(0.0, 0.3, 0.3), (1.0, 0.3, 0.3)], n=14, frame_hint=(0.0, 1.0, 0.0)).moved((0.0, 0.45, 0.0)),
          C['black'], None)
    m.add(block((0.0, 1.02, 0.74), (0.5, 0.14, 0.03)), C['white'], None)                        # name board


def flagpole(m, text):
    m.add(disc((0.0, 0.0, 0.0), 0.3, 0.15, n=12), C['grey'], None)
    m.add(cyl((0.0, 0.1, 0.0), (0.0, 6.0, 0.0), 0.05, n=8), C['steel'], None)
    m.add(ellipsoid((0.0, 6.05, 0.0), (0.08, 0.08, 0.08), seg=8, rings=5), C['yellow'], None)
    # the flag waves out along +X
    nx = 6
    top, bot = [], []
    for i in range(nx + 1):
        x = 0.06 + 1.3 * i / nx
        z = 0.08 * math.sin(i * 1.2)
        top.append((x, 5.9, z))
        bot.append((x, 5.0, z))
    verts = top + bot
    faces = [(i, i + 1, nx + 2 + i, nx + 1 + i) for i in range(nx)]
    f = Part(verts, faces)
    m.add(f, C['red'], None)
    m.add(Part(verts, [tuple(reversed(q)) for q in faces]), C['red'], None)
    stripe = Part([(v[0], 5.55 if v[1] > 5.5 else 5.35, v[2] + 0.005) for v in verts], faces)
    m.add(stripe, C['white'], None)
    m.add(Part([(v[0], v[1], v[2] - 0.01) for v in stripe.verts], [tuple(reversed(q)) for q in faces]), C['white'], None)


def awning(m, text):
    # a striped shop awning 12 m long along X, sloping down to +Z, on two thin poles
    L, Dp = 12.0, 2.0
    n = 16
    for i in range(n):
        x0 = -L / 2 + L * i / n
        x1 = x0 + L / n
        p = Part([(x0, 3.0, -Dp / 2), (x1, 3.0, -Dp / 2), (x1, 2.6, Dp / 2), (x0, 2.6, Dp / 2)], [(3, 2, 1, 0), (0, 1, 2, 3)])
        p.smooth = False
        m.add(p, C['white'] if i % 2 else srgb('#2e8b57'), None)
        v = Part([(x0, 2.6, Dp / 2), (x1, 2.6, Dp / 2), (x1, 2.35, Dp / 2 + 0.02), (x0, 2.35, Dp / 2 + 0.02)], [(3, 2, 1, 0), (0, 1, 2, 3)])
        v.smooth = False
        m.add(v, C['white'] if i % 2 else srgb('#2e8b57'), None)
    for sx in (1, -1):
        m.add(cyl((sx * (L / 2 - 0.2), 0.0, Dp / 2 - 0.05), (sx * (L / 2 - 0.2), 2.6, Dp / 2 - 0.05), 0.04, n=6), C['dark'], None)


def pipe_sign(m, text):
    # the plumber's sign: a big bent pipe with a tap and a drop, 10 m along X
    m.add(cyl((-4.6, 0.5, 0.0), (4.0, 0.5, 0.0), 0.28, n=12), C['steel'], None)
    for x in (-4.6, -1.5, 1.5):
        m.add(cyl((x - 0.08, 0.5, 0.0), (x + 0.08, 0.5, 0.0), 0.34, n=12), C['grey'], None)            # joints
    m.add(sweep([(4.0, 0.5, 0.0), (4.5, 0.5, 0.0), (4.75, 0.4, 0.0), (4.85, 0.3, 0.0)], [0.28] * 4, n=12), C['steel'], None)
    m.add(ellipsoid((4.95, 0.1, 0.0), (0.07, 0.1, 0.07), seg=8, rings=6), C['sky'], None)            # a drop
    m.add(cyl((0.0, 0.75, 0.0), (0.0, 1.05, 0.0), 0.06, n=8), C['red'], None)                         # a valve wheel
    m.add(cyl((0.0, 1.05, -0.25), (0.0, 1.05, 0.25), 0.03, n=6), C['red'], None)
    m.add(cyl((-0.25, 1.05, 0.0), (0.25, 1.05, 0.0), 0.03, n=6), C['red'], None)


def school_building(m, text):
    """The school, 24 x 18 m, front at +Z (the yard): two storeys of tall windows, an
    entrance with steps and a canopy, a clock under the roof, a flat roof with a parapet."""
    W, D, H = 24.0, 18.0, 8.0
    wall, trim = srgb('#f1cf7a'), srgb('#fbf7ea')
    m.add(rbox((0.0, H / 2, 0.0), (W, H, D), 0.08), wall, None)
    m.add(rbox((0.0, H + 0.2, 0.0), (W + 0.3, 0.4, D + 0.3), 0.04), srgb('#9c6644'), None)            # parapet
    m.add(rbox((0.0, 0.3, 0.0), (W + 0.1, 0.6, D + 0.1), 0.03), srgb('#c9a96e'), None)
    for yy in (2.1, 5.6):
        for face in (1, -1):
            for i in range(7):
                x = -9.6 + i * 3.2
                if face > 0 and yy < 3 and abs(x) < 2.0:
                    continue
                z = face * (D / 2 + 0.02)
                m.add(block((x, yy, z), (1.9, 2.0, 0.06)), trim, None)
                m.add(block((x, yy, z + face * 0.02), (1.7, 1.8, 0.04)), C['glass'], None)
        for face in (1, -1):
            for z in (-5.0, 0.0, 5.0):
                x = face * (W / 2 + 0.02)
                m.add(block((x, yy, z), (0.06, 2.0, 1.9)), trim, None)
                m.add(block((x + face * 0.02, yy, z), (0.04, 1.8, 1.7)), C['glass'], None)
    z = D / 2
    m.add(rbox((0.0, 1.4, z + 0.03), (2.6, 2.8, 0.06), 0.02), trim, None)
    for sx in (1, -1):
        m.add(rbox((sx * 0.6, 1.35, z + 0.07), (1.1, 2.6, 0.05), 0.02), C['signblue'], None)
    m.add(rbox((0.0, 3.1, z + 1.0), (4.0, 0.15, 2.0), 0.03), srgb('#9c6644'), None)                  # canopy
    for sx in (1, -1):
        m.add(cyl((sx * 1.8, 0.0, z + 1.85), (sx * 1.8, 3.05, z + 1.85), 0.08, n=8), trim, None)
    for i in range(3):
        m.add(rbox((0.0, 0.1 + i * 0.1 - 0.05, z + 0.5 + (2 - i) * 0.3), (3.6, 0.1 + i * 0.2, 0.3), 0.02), C['grey'], None)
    m.add(disc((0.0, 0.0, 0.0), 0.55, 0.08, n=20).rotated(ax=90.0).moved((0.0, 7.0, z + 0.02)), C['white'], None)   # clock
    m.add(block((0.0, 7.12, z + 0.1), (0.05, 0.3, 0.02)), C['black'], None)
    m.add(block((0.1, 7.0, z + 0.1), (0.22, 0.05, 0.02)), C['black'], None)


def through_glass(col, glass, k=0.35):
    """A colour seen through a shop window: a little of the glass's tint over it."""
    return tuple(a * (1.0 - k) + b * k for a, b in zip(col, glass))


class ShopWindow:
    """What shows through a shop window 4.9 x 2.1 m (its middle at x `cx`, 0.75 to 2.85 m up,
    its glass's face at z `z`): flat shapes just before the glass, tinted by it, each layer a
    little nearer than the one it lies on."""

    def __init__(self, m, cx, z, glass):
        self.m, self.cx, self.z, self.glass = m, cx, z, glass

    def box(self, x, y, w, h, col, layer=1, tint=0.35):
        self.m.add(block((self.cx + x, y, self.z + 0.004 * layer), (w, h, 0.004)), through_glass(col, self.glass, tint), None)

    def pendant(self, x, col):
        self.box(x, 2.7, 0.02, 0.3, C['dark'])
        self.box(x, 2.5, 0.34, 0.12, col, 2, 0.15)
        self.box(x, 2.43, 0.2, 0.03, C['lamp'], 3, 0.05)


def coffee_window_bar(w):
    # the bar: shelves of cups and jars on the back wall, the counter with the espresso machine
    w.box(0.0, 1.9, 4.9, 1.9, C['cream'], 1, 0.25)                                            # the back wall
    for y in (2.2, 1.75):
        w.box(0.0, y, 4.3, 0.04, C['darkwood'], 2)
    for i in range(9):
        w.box(-1.9 + i * 0.45, 2.28, 0.12, 0.12, C['white'], 3)                                  # cups
    for i, col in enumerate([C['coffee'], C['tan'], C['cream'], C['coffee'], C['tan']]):
        w.box(-1.6 + i * 0.8, 1.86, 0.16, 0.2, col, 3)                                            # jars of beans
    w.box(0.0, 1.05, 4.9, 0.6, C['wood'], 4)                                                      # the counter
    w.box(0.0, 1.37, 4.9, 0.06, C['darkwood'], 5)
    w.box(-1.0, 1.62, 0.7, 0.46, C['steel'], 5, 0.2)                                              # the machine
    w.box(-1.0, 1.87, 0.74, 0.05, C['dark'], 6, 0.2)
    for dx in (-0.15, 0.15):
        w.box(-1.0 + dx, 1.5, 0.05, 0.1, C['black'], 6, 0.2)
    w.box(-0.78, 1.72, 0.05, 0.05, C['red'], 6, 0.1)
    w.box(1.1, 1.52, 0.5, 0.24, srgb('#cfe8f4'), 5, 0.2)                                          # the cake case
    for dx in (-0.12, 0.12):
        w.box(1.1 + dx, 1.47, 0.16, 0.08, C['pink'] if dx < 0 else C['chip'], 6, 0.2)
    for x in (-1.5, 0.0, 1.5):
        w.pendant(x, C['teal'])


def coffee_window_room(w):
    # the room: tables with chairs, a plant, pictures on the wall
    w.box(0.0, 1.9, 4.9, 1.9, C['cream'], 1, 0.25)
    w.box(0.0, 0.95, 4.9, 0.4, C['lightwood'], 2, 0.5)                                           # the floor far off
    for x, col in ((-1.3, C['navy']), (0.9, C['rug'])):
        w.box(x, 2.05, 0.7, 0.5, C['darkwood'], 2)                                                # pictures
        w.box(x, 2.05, 0.6, 0.4, col, 3)
    for x in (-1.4, 0.9):
        w.box(x, 1.15, 0.8, 0.05, C['wood'], 4)                                                   # a table
        w.box(x, 0.95, 0.06, 0.4, C['dark'], 4)
        w.box(x - 0.1, 1.19, 0.08, 0.04, C['white'], 5)
        for dx in (-0.55, 0.55):
            w.box(x + dx, 1.1, 0.06, 0.6, C['teal'], 5)                                           # chair backs
            w.box(x + dx * 0.8, 0.92, 0.34, 0.05, C['teal'], 5)
    w.box(2.05, 1.15, 0.3, 0.4, C['orange'], 4)                                                   # a plant
    w.box(2.05, 1.6, 0.5, 0.55, C['leaf'], 5, 0.25)
    for x in (-1.4, 0.9):
        w.pendant(x, C['yellow'])


def plumber_window_pipes(w):
    # a pegboard of pipes, fittings and tools
    w.box(0.0, 1.85, 4.5, 1.8, srgb('#d9d2c3'), 1, 0.3)
    for y, col in ((2.45, C['orange']), (2.15, C['steel']), (1.85, C['orange'])):
        w.box(0.0, y, 3.8, 0.07, col, 2, 0.2)                                                     # pipes
    for x, col in ((-1.7, C['orange']), (1.4, C['steel'])):
        w.box(x, 2.15, 0.07, 0.67, col, 3, 0.2)                                                   # risers and elbows
    for x in (-1.2, -0.4, 0.4, 1.2):
        w.box(x, 1.55, 0.22, 0.1, C['steel'], 2, 0.2)                                             # taps
        w.box(x - 0.08, 1.47, 0.06, 0.1, C['steel'], 2, 0.2)
    for i, col in enumerate([C['red'], C['blue'], C['yellow']]):
        x = -1.2 + i * 0.6
        w.box(x, 1.18, 0.07, 0.4, col, 2, 0.2)                                                    # wrenches
        w.box(x, 1.42, 0.18, 0.09, C['steel'], 2, 0.2)
    w.box(1.4, 1.1, 0.9, 0.5, C['navy'], 2, 0.2)                                                  # a toolbox
    w.box(1.4, 1.4, 0.4, 0.06, C['dark'], 3, 0.2)


def plumber_window_bathroom(w):
    # a bathroom on show: a basin on its stand, a toilet, a boiler on the wall
    w.box(0.0, 1.85, 4.9, 2.0, srgb('#e8f1f5'), 1, 0.3)
    for i in range(6):
        w.box(-2.0 + i * 0.8, 1.35, 0.02, 1.2, srgb('#c9d6dc'), 2, 0.3)                           # tiles
    w.box(-1.2, 1.35, 0.7, 0.14, C['white'], 3, 0.15)                                             # the basin
    w.box(-1.2, 1.05, 0.16, 0.5, C['white'], 3, 0.15)
    w.box(-1.2, 1.52, 0.05, 0.16, C['steel'], 4, 0.15)
    w.box(-1.2, 2.0, 0.5, 0.65, C['mirror'], 3, 0.15)
    w.box(0.4, 1.2, 0.45, 0.5, C['white'], 3, 0.15)                                               # the toilet
    w.box(0.4, 1.65, 0.5, 0.4, C['white'], 3, 0.15)
    w.box(1.7, 2.0, 0.6, 0.8, C['white'], 3, 0.15)                                                # the boiler
    w.box(1.7, 1.9, 0.2, 0.1, C['sky'], 4, 0.1)
    w.box(1.7, 1.5, 0.05, 0.2, C['orange'], 4, 0.15)


def shop_building(m, text, wall, trim, glass=C['glass'], windows=None):
    """A shop 16 x 12 m, 5 m high, front at +Z: a shop window either side of a glass door,
    `windows` (two drawers of ShopWindow) what shows through them."""
    W, D, H = 16.0, 12.0, 5.0
    m.add(rbox((0.0, H / 2, 0.0), (W, H, D), 0.06), wall, None)
    m.add(rbox((0.0, H + 0.15, 0.0), (W + 0.4, 0.3, D + 0.4), 0.04), trim, None)
    m.add(rbox((0.0, 0.2, 0.0), (W + 0.1, 0.4, D + 0.1), 0.03), C['grey'], None)
    z = D / 2
    for sx in (1, -1):
        m.add(rbox((sx * 4.2, 1.8, z + 0.02), (5.2, 2.4, 0.08), 0.02), trim, None)
        m.add(block((sx * 4.2, 1.8, z + 0.05), (4.9, 2.1, 0.04)), glass, None)
    for sx, draw in zip((-1, 1), windows or ()):
        draw(ShopWindow(m, sx * 4.2, z + 0.07, glass))
    m.add(rbox((0.0, 1.2, z + 0.02), (1.9, 2.4, 0.08), 0.02), trim, None)
    m.add(block((0.0, 1.15, z + 0.05), (1.6, 2.2, 0.04)), glass, None)
    m.add(block((0.55, 1.1, z + 0.09), (0.05, 0.4, 0.04)), C['steel'], None)
    for x in (-5.0, 0.0, 5.0):
        m.add(rbox((x, 3.9, z + 0.02), (2.2, 1.1, 0.06), 0.02), trim, None)
        m.add(block((x, 3.9, z + 0.05), (2.0, 0.9, 0.04)), glass, None)
    for face in (1, -1):
        for zz in (-3.0, 2.0):
            x = face * (W / 2 + 0.02)
            m.add(rbox((x, 2.4, zz), (0.06, 1.5, 2.0), 0.02), trim, None)
            m.add(block((x + face * 0.02, 2.4, zz), (0.04, 1.3, 1.8)), glass, None)


def coffee_shop(m, text):
    shop_building(m, text, srgb('#8d5524'), srgb('#f1faee'), windows=(coffee_window_bar, coffee_window_room))


def plumber_shop(m, text):
    shop_building(m, text, srgb('#4361ee'), srgb('#caf0f8'), windows=(plumber_window_pipes, plumber_window_bathroom))

NOT_ON_FLOOR = {'car_wheel'}

# id -> (builder, what the README says about its origin or use)
PROPS = [
    ('dog', lambda m, t: dog(m, t), 'standing, facing +Z'),
    ('dog_eating', lambda m, t: dog(m, t, eating=True), 'head down to a bowl 0.4 m ahead'),
    ('dog_bowl', dog_bowl, ''),
    ('plate_breakfast', plate_breakfast, 'eggs, toast and bacon'),
    ('plate_cookies', plate_cookies, ''),
    ('plate_pizza', plate_pizza, 'a slice on a plate'),
    ('coffee_cup', coffee_cup, 'cup on a saucer'),
    ('pizza_box', pizza_box, ''),
    ('bed', bed, 'double; mattress top 0.5 m, pillows at -Z, blanket over the +Z part: lie the character with its origin on the mattress, 0.5 m up at the centre'),
    ('bed_single', bed_single, 'the children\'s beds; as bed'),
    ('sofa', sofa, 'seat cushions top 0.49 m, front +Z'),
    ('dining_table', dining_table, 'top 0.75 m'),
    ('chair', chair, 'seat 0.45 m (the sit clip), back at -Z'),
    ('basin', basin, 'rim 0.86 m, its back at -Z: stand at +Z facing -Z'),
    ('basin_mirror', basin_mirror, 'the mirror, shelf and tooth mug over a basin, 1.02 to 1.88 m up, back on a wall at z 0'),
    ('toothbrush', toothbrush, 'along Z, for a hand'),
    ('stove', stove, 'hob 0.9 m, the pan on the front ring at x -0.14'),
    ('fridge', fridge, 'door at +Z'),
    ('kitchen_counter', kitchen_counter, 'worktop 0.9 m, doors at +Z'),
    ('kitchen_sink', kitchen_sink, 'the counter with the sink and tap'),
    ('wardrobe', wardrobe, 'the carcass, open at +Z, clothes on a rail; doors are wardrobe_door'),
    ('wardrobe_door', wardrobe_door, 'one leaf 0.6 m wide centred on its origin, both faces alike: put it half a leaf from its hinge'),
    ('yoga_mat', yoga_mat, 'long along X (the warrior pose stands across it)'),
    ('treadmill', treadmill, 'belt top 0.19 m along Z, console at +Z: run facing +Z'),
    ('weights_bench', weights_bench, 'with a racked barbell at -Z'),
    ('dumbbell', dumbbell, 'along X, for a hand'),
    ('vacuum', vacuum, 'upright, handle top 1.1 m'),
    ('phone', phone, 'a smartphone lying flat'),
    ('television', television, 'screen at +Z, on its foot'),
    ('tv_stand', tv_stand, 'a low cabinet for the television, top 0.44 m'),
    ('car_body', car_body, 'front +Z; wheels go at axles (±0.78, 0.31, ±1.3); driver (drive clip origin) at (0.37, 0.2, -0.15), the car\'s left, behind the steering wheel; open windows'),
    # the town's traffic in colours of their own, never the family's red car
    ('car_body_blue', lambda m, text: car_body(m, text, srgb('#457b9d')), 'car_body in blue, for traffic'),
    ('car_body_orange', lambda m, text: car_body(m, text, srgb('#f4a261')), 'car_body in orange, for traffic'),
    ('car_wheel', car_wheel, 'origin at the axle, not the floor: it turns about X; radius 0.31'),
    ('tree', tree, ''),
    ('bench', bench, 'seat 0.45 m, back at -Z'),
    ('street_lamp', street_lamp, 'the lamp hangs over +Z'),
    ('school_sign', school_sign, 'reads from +Z'),
    ('sign_coffee', sign_coffee, 'reads from +Z'),
    ('sign_pizza', sign_pizza, 'reads from +Z'),
    ('sign_gym', sign_gym, 'reads from +Z'),
    ('sign_plumber', sign_plumber, 'reads from +Z'),
    ('rug', rug, ''),
    ('plant', plant, 'a pot plant'),
    ('bathtub', bathtub, 'long along X, taps at -X, rim 0.58 m'),
    ('toilet', toilet, 'cistern at -Z, seat 0.4 m'),
    ('desk_boy', desk_boy, 'top 0.72 m, drawers at +X, sit at +Z'),
    ('desk_girl', desk_girl, 'as desk_boy'),
    ('shelf_unit', shelf_unit, '1.2 m wide, 2 m high, front +Z'),
    ('boxes', boxes, 'a heap of cardboard boxes'),
    ('railing', railing, '2 m of banister along X, handrail 1 m up'),
    ('garage_door', garage_door, '7.6 x 2.9 m, outside at +Z'),
    ('blanket_double', blanket_double, 'over a sleeper in the double bed (pillows at -Z): origin its lowest edge, 0.35 m over the floor at the bed centre'),
    ('blanket_single', blanket_single, 'as blanket_double, for the single beds'),
    ('kitchen_island', kitchen_island, 'worktop 0.9 m, 2.4 x 1 m'),
    ('side_table', side_table, 'round, top 0.8 m'),
    ('pizza_oven', pizza_oven, 'mouth at +Z, 1.4 m square'),
    ('shop_counter', shop_counter, '2 m long, top 1 m, clear between 0.1 and 0.55 m along X, customers at +Z'),
    ('menu_board', menu_board, 'the board 1.6 x 1 m, 1.5 to 2.5 m up, back on a wall at z 0, reads from +Z'),
    ('bar_stool', bar_stool, 'seat 0.72 m'),
    ('bar_table', bar_table, 'round, top 1.05 m'),
    ('dumbbell_rack', dumbbell_rack, '1.6 m along X, two tiers, front +Z'),
    ('wall_mirror', wall_mirror, '1.8 m wide, 0.3 to 2.3 m up, back on a wall at z 0'),
    ('gym_mat', gym_mat, '2 x 1 m, long along X'),
    ('house_a', house_a, 'a neighbour\'s house, 12 x 12 m, door at +Z'),
    ('house_b', house_b, 'as house_a: ridge along Z, a porch'),
    ('house_c', house_c, 'as house_a: the door to one side'),
    ('school_gate', school_gate, 'pillars 4.4 m apart along X, leaves open to -Z'),
    ('fence', fence, '2 m of railings along X'),
    ('cafe_table', cafe_table, 'round table, two chairs along X, a parasol'),
    ('kennel', kennel, 'door at +Z'),
    ('flagpole', flagpole, 'the flag flies along +X'),
    ('awning', awning, '12 m along X, slopes down to +Z'),
    ('pipe_sign', pipe_sign, '10 m along X, the pipe 0.5 m over its origin'),
    ('school_building', school_building, '24 x 18 x 8 m, entrance at +Z'),
    ('coffee_shop', coffee_shop, '16 x 12 x 5 m, front at +Z'),
    ('plumber_shop', plumber_shop, 'as coffee_shop'),
]
