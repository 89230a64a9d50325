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
    # the blanket covers the bed from the foot to the chest of someone lying there
    z0, z1 = -0.38, L / 2 + 0.01
    m.add(rbox((0.0, 0.585, (z0 + z1) / 2), (w + 0.04, 0.17, z1 - z0), 0.06), blanket, None)
    m.add(rbox((0.0, 0.6, z0 + 0.06), (w + 0.05, 0.18, 0.14), 0.06), C['white'], None)             # folded edge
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
    m.add(rbox((0.0, 1.45, -0.27), (0.66, 0.86, 0.03), 0.012), C['wood'], None)                     # mirror frame
    m.add(rbox((0.0, 1.45, -0.252), (0.58, 0.78, 0.01), 0.004), C['mirror'], None)
    m.add(rbox((0.0, 1.03, -0.24), (0.5, 0.03, 0.09), 0.01), C['white'], None)                       # shelf
    m.add(lathe((0.17, 1.045, -0.24), (0.17, 1.14, -0.24), [(0.0, 0.028, 0.028), (1.0, 0.032, 0.032)], n=10, cap1=False),
          C['sky'], None)                                                                          # tooth mug
    for dx, c in ((-0.01, C['pink']), (0.012, C['blue']), (0.0, C['green'])):
        m.add(cyl((0.17 + dx, 1.06, -0.24 + dx), (0.17 + dx * 2, 1.24, -0.24 + dx * 1.5), 0.006, n=6), c, None)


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


def wardrobe(m, text):
    m.add(rbox((0.0, 1.0, 0.0), (1.2, 2.0, 0.6), 0.02), C['wood'], None)
    m.add(rbox((0.0, 2.02, 0.0), (1.24, 0.05, 0.64), 0.015), C['darkwood'], None)
    for s in (1, -1):
        m.add(rbox((s * 0.3, 1.05, 0.302), (0.57, 1.85, 0.012), 0.01), C['lightwood'], None)
        m.add(rbox((s * 0.04, 1.05, 0.32), (0.02, 0.25, 0.025), 0.006), C['steel'], None)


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
        m.add(rbox((s * 0.37, 1.02, -0.5), (0.46, 0.5, 0.1), 0.03), C['dark'], None)                 # seat backs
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
    ('basin', basin, 'rim 0.86 m, mirror and tooth mug at -Z: stand at +Z facing -Z'),
    ('toothbrush', toothbrush, 'along Z, for a hand'),
    ('stove', stove, 'hob 0.9 m, the pan on the front ring at x -0.14'),
    ('fridge', fridge, 'door at +Z'),
    ('kitchen_counter', kitchen_counter, 'worktop 0.9 m, doors at +Z'),
    ('kitchen_sink', kitchen_sink, 'the counter with the sink and tap'),
    ('wardrobe', wardrobe, 'doors at +Z'),
    ('yoga_mat', yoga_mat, 'long along X (the warrior pose stands across it)'),
    ('treadmill', treadmill, 'belt top 0.19 m along Z, console at +Z: run facing +Z'),
    ('weights_bench', weights_bench, 'with a racked barbell at -Z'),
    ('dumbbell', dumbbell, 'along X, for a hand'),
    ('vacuum', vacuum, 'upright, handle top 1.1 m'),
    ('phone', phone, 'a smartphone lying flat'),
    ('television', television, 'screen at +Z, on its foot'),
    ('tv_stand', tv_stand, 'a low cabinet for the television, top 0.44 m'),
    ('car_body', car_body, 'front +Z; wheels go at axles (±0.78, 0.31, ±1.3); driver (drive clip origin) at (0.37, 0.2, -0.15), the car\'s left, behind the steering wheel; open windows'),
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
]
