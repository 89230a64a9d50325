"""People: the body (skin, face, hands, shoes), hair styles and clothes, built on rig.Body.

Every part carries a skin rule (rig.RULES) so clothes deform with the body under them.
"""
import math
from geom import Mesh, Part, sweep, ellipsoid, rbox, lathe, srgb, add, sub, mul, lerp, norm

SKIN = {'light': srgb('#f6d3b8'), 'fair': srgb('#eec19c'), 'tan': srgb('#d49a6a'),
        'brown': srgb('#a8693f'), 'dark': srgb('#6f4326')}
EYE_WHITE = srgb('#fbfbf8')
PUPIL = srgb('#2a1d18')
MOUTH = srgb('#b4464b')
LIPS = srgb('#cc4d5c')
BLUSH = srgb('#f29a92')


def darker(c, f=0.7):
    return tuple(round(x * f, 5) for x in c)


# --- the body's shape ---------------------------------------------------------------------

def torso_rings(b):
    """Rings (y, rx, rz, zc) of the bare torso, bottom to top."""
    H, y = b.H, b.y
    s = b.build
    if b.kind == 'adult':
        k = H / 1.7
        if b.female:
            w = [(y['hipj'] - 0.035 * H, 0.095, 0.08, 0.0), (y['hipj'] + 0.01 * H, 0.158, 0.105, 0.0),
                 (y['hips'] + 0.02 * H, 0.152, 0.100, 0.0), (y['spine'] + 0.01 * H, 0.124, 0.086, 0.0),
                 (y['chest'] - 0.01 * H, 0.132, 0.092, 0.005), (y['chest'] + 0.03 * H, 0.146, 0.112, 0.02),
                 (y['chest'] + 0.065 * H, 0.155, 0.100, 0.008), (y['shoulder'] - 0.004 * H, 0.142, 0.084, -0.005),
                 (y['shoulder'] + 0.008 * H, 0.112, 0.072, -0.008), (y['neck'] + 0.006 * H, 0.062, 0.052, -0.012)]
        else:
            w = [(y['hipj'] - 0.035 * H, 0.10, 0.085, 0.0), (y['hipj'] + 0.01 * H, 0.152, 0.105, 0.0),
                 (y['hips'] + 0.02 * H, 0.150, 0.104 + b.belly * 0.5, b.belly * 0.4), (y['spine'] + 0.01 * H, 0.148, 0.102 + b.belly, b.belly * 0.8),
                 (y['chest'] - 0.01 * H, 0.160, 0.108 + b.belly * 0.6, b.belly * 0.5), (y['chest'] + 0.03 * H, 0.178, 0.115, 0.008),
                 (y['chest'] + 0.065 * H, 0.188, 0.108, 0.0), (y['shoulder'] - 0.004 * H, 0.172, 0.09, -0.005),
                 (y['shoulder'] + 0.008 * H, 0.13, 0.078, -0.008), (y['neck'] + 0.006 * H, 0.068, 0.058, -0.012)]
        return [(yy, rx * k * s, rz * k * s, zc * k) for yy, rx, rz, zc in w]
    k = H / 1.18
    w = [(y['hipj'] - 0.035 * H, 0.075, 0.065, 0.0), (y['hipj'] + 0.015 * H, 0.108, 0.078, 0.0),
         (y['hips'] + 0.02 * H, 0.106, 0.078, 0.004), (y['spine'] + 0.01 * H, 0.102, 0.076, 0.006),
         (y['chest'] - 0.01 * H, 0.106, 0.076, 0.004), (y['chest'] + 0.04 * H, 0.114, 0.076, 0.0),
         (y['shoulder'] - 0.004 * H, 0.108, 0.066, -0.004), (y['shoulder'] + 0.01 * H, 0.08, 0.056, -0.006),
         (y['neck'] + 0.006 * H, 0.048, 0.042, -0.01)]
    return [(yy, rx * k * s, rz * k * s, zc * k) for yy, rx, rz, zc in w]


def torso_shell(b, off, y0, y1, n=12, flare=None, cap0=False, cap1=False, also=()):
    """The torso's surface grown by off between heights y0 and y1 (rings interpolated), with
    rings also at the heights `also` (where a layer under it ends, so the two bend alike)."""
    rings = torso_rings(b)
    ys = [r[0] for r in rings]

    def at(yy):
        if yy <= ys[0]:
            return rings[0][1:]
        for i in range(len(rings) - 1):
            if ys[i] <= yy <= ys[i + 1]:
                t = (yy - ys[i]) / (ys[i + 1] - ys[i])
                return tuple(rings[i][j] + (rings[i + 1][j] - rings[i][j]) * t for j in (1, 2, 3))
        return rings[-1][1:]
    samples = sorted(set([y0, y1] + [yy for yy in list(ys) + list(also) if y0 < yy < y1]))
    path, radii = [], []
    for yy in samples:
        rx, rz, zc = at(yy)
        o = off + (flare(yy) if flare else 0.0)
        path.append((0.0, yy, zc))
        radii.append((rx + o, rz + o))
    return sweep(path, radii, n=n, cap0=cap0, cap1=cap1, frame_hint=(0.0, 0.0, 1.0))


def limb_radii(b):
    k = b.H / 1.7
    if b.kind == 'adult':
        leg = [0.088, 0.078, 0.055, 0.058, 0.037] if b.female else [0.086, 0.08, 0.058, 0.06, 0.04]
        arm = [0.047, 0.043, 0.036, 0.035, 0.027] if b.female else [0.054, 0.05, 0.041, 0.04, 0.03]
        leg = [r * k * b.build for r in leg]
        arm = [r * k * b.build for r in arm]
    else:
        k = b.H / 1.18
        leg = [r * k * b.build for r in [0.064, 0.058, 0.043, 0.045, 0.031]]
        arm = [r * k * b.build for r in [0.036, 0.034, 0.029, 0.029, 0.023]]
    return leg, arm


def leg_path(b, side):
    J = b.J
    # the thigh's top goes up into the hip, under the trunk's skin, so no gap opens at the groin
    top = add(J['upper_leg.' + side], (0.0, 0.025 * b.H, 0.0))
    hip, knee, ankle = J['upper_leg.' + side], J['lower_leg.' + side], J['foot.' + side]
    return [top, lerp(hip, knee, 0.3), knee, lerp(knee, ankle, 0.35), ankle]


def arm_path(b, side):
    J = b.J
    s = 1 if side == 'L' else -1
    sh, el, wr = J['upper_arm.' + side], J['lower_arm.' + side], J['hand.' + side]
    top = add(sh, (-s * 0.025 * b.H / 1.7, 0.012, 0.0))
    return [top, lerp(sh, el, 0.35), el, lerp(el, wr, 0.45), wr]


def partial_path(path, radii, t0, t1):
    """The part of a polyline (and its radii) between fractions t0 and t1 of its length."""
    lens = [0.0]
    for i in range(1, len(path)):
        lens.append(lens[-1] + math.dist(path[i], path[i - 1]))
    total = lens[-1]

    def at(t):
        d = t * total
        for i in range(1, len(path)):
            if d <= lens[i] + 1e-9:
                u = (d - lens[i - 1]) / max(lens[i] - lens[i - 1], 1e-9)
                return lerp(path[i - 1], path[i], u), radii[i - 1] + (radii[i] - radii[i - 1]) * u
        return path[-1], radii[-1]
    pts = [at(t0)]
    for i in range(1, len(path) - 1):
        if t0 * total < lens[i] < t1 * total:
            pts.append((path[i], radii[i]))
    pts.append(at(t1))
    return [p for p, _ in pts], [r for _, r in pts]


# --- the body mesh --------------------------------------------------------------------------

def head_shape(p):
    # a rounder cranium, a narrower jaw
    if p[1] < 0:
        return 1.0 - 0.13 * (-p[1]) ** 1.5
    return 1.0


def head_surface_z(b, x, y):
    """z of the front of the head's surface at (x, y), ignoring the jaw taper (close enough)."""
    dy = (y - b.head_c) / b.head_ry
    f = head_shape((0.0, dy, 0.0))
    rx, ry, rz = b.head_rx * f, b.head_ry, b.head_rz * f
    u = 1.0 - (x / rx) ** 2 - ((y - b.head_c) / ry) ** 2
    return rz * math.sqrt(max(u, 0.0))


def under_clothes(b):
    """Heights (top, full, low, bottom) of the band every outfit covers, from the waist down
    past the hip joints: between full and low the skin lies well inside the shape the clothes
    are cut to, easing out to it at top and bottom.  Linear skinning pinches a bent hip, and
    skin just under the cloth would come out through the folds of a seated or crouching
    body; drawn in, it stays under the cloth."""
    return (b.y['spine'] - 0.005 * b.H, b.y['hips'] - 0.01 * b.H, b.y['hipj'] - 0.035 * b.H,
            b.y['hipj'] - 0.09 * b.H)


UNDER_DEPTH = 0.4       # how far in, as a share of the radius, the covered skin lies


def tuck_skin(b, part, axis, above=None, depth_above=0.0):
    """Draws a part's vertices in toward axis(p) (the point of the bone line they hang
    on) where they are in the covered band; above the height `above` by depth_above more
    (a thigh's top, which turns with the thigh inside the hip)."""
    top, full, low, bottom = under_clothes(b)

    def f(p):
        y = p[1]
        if y >= top or y <= bottom:
            return p
        u = min(1.0, (top - y) / (top - full), (y - bottom) / (low - bottom))
        k = 1.0 - UNDER_DEPTH * u * u * (3 - 2 * u)
        if above is not None and y > above:
            k *= 1.0 - depth_above * min(1.0, (y - above) / (0.015 * b.H))
        c = axis(p)
        return add(c, mul(sub(p, c), k))
    return part.transformed(f)


def build_body(m, b, look):
    skin = SKIN[look['skin']]
    H = b.H
    # torso, neck
    rings = torso_rings(b)
    m.add(tuck_skin(b, torso_shell(b, 0.0, rings[0][0], rings[-1][0], cap0=True, cap1=False),
                    lambda p: (0.0, p[1], 0.0)), skin, 'torso')
    nk = 0.043 * H / 1.7 if b.kind == 'adult' else 0.035 * H / 1.18
    m.add(sweep([(0.0, b.y['neck'] - 0.02, -0.014), (0.0, b.chin + 0.04, -0.02)], [nk * 1.05, nk], n=8, cap0=False),
          skin, 'neck')
    leg_r, arm_r = limb_radii(b)
    for side in ('L', 'R'):
        hip, knee = b.J['upper_leg.' + side], b.J['lower_leg.' + side]

        def on_thigh(p, hip=hip, knee=knee):
            d = sub(knee, hip)
            t = max(0.0, min(1.0, (p[1] - hip[1]) / d[1])) if abs(d[1]) > 1e-6 else 0.0
            return add(hip, mul(d, t)) if p[1] < hip[1] else (hip[0], p[1], hip[2])
        m.add(tuck_skin(b, sweep(leg_path(b, side), leg_r, n=9), on_thigh, hip[1], 0.4), skin, 'leg.' + side)
        m.add(sweep(arm_path(b, side), arm_r, n=8), skin, 'arm.' + side)
        build_hand(m, b, side, skin)
        build_shoe(m, b, side, look)
    build_head(m, b, look, skin)


def build_hand(m, b, side, skin):
    s = 1 if side == 'L' else -1
    k = b.H / 1.7 if b.kind == 'adult' else b.H / 1.18 * 0.8
    w = b.J['hand.' + side]
    palm_c = add(w, (s * 0.006 * k, -0.04 * k, 0.003 * k))
    m.add(rbox(palm_c, (0.03 * k, 0.07 * k, 0.072 * k), 0.011 * k), skin, 'hand.' + side)
    fing = rbox((0.0, 0.0, 0.0), (0.025 * k, 0.055 * k, 0.066 * k), 0.011 * k)
    fing.rotated(az=s * 8.0).moved(add(w, (s * 0.002 * k, -0.098 * k, 0.0)))
    m.add(fing, skin, 'rigid:hand.' + side)
    thumb = sweep([add(w, (-s * 0.003 * k, -0.022 * k, 0.03 * k)), add(w, (-s * 0.008 * k, -0.052 * k, 0.05 * k)),
                   add(w, (-s * 0.01 * k, -0.075 * k, 0.055 * k))], [0.014 * k, 0.012 * k, 0.01 * k], n=6)
    m.add(thumb, skin, 'rigid:hand.' + side)


def build_shoe(m, b, side, look):
    k = b.H / 1.7 if b.kind == 'adult' else b.H / 1.18 * 0.72
    a = b.J['foot.' + side]
    col = look.get('shoes', srgb('#3b3b46'))
    sole = look.get('soles', srgb('#f0efe8'))
    L, W = 0.25 * k, (0.094 if not b.female or b.kind == 'child' else 0.086) * k
    up = rbox((a[0], 0.058 * k, a[2] + 0.038 * k), (W, 0.075 * k, L), 0.026 * k)
    m.add(up, col, 'foot.' + side)
    m.add(rbox((a[0], 0.012 * k, a[2] + 0.04 * k), (W + 0.008 * k, 0.024 * k, L + 0.01 * k), 0.008 * k), sole,
          'foot.' + side)


def build_head(m, b, look, skin):
    c = (0.0, b.head_c, 0.0)
    rx, ry, rz = b.head_rx, b.head_ry, b.head_rz
    m.add(ellipsoid(c, (rx, ry, rz), seg=14, rings=10, shape=head_shape), skin, 'head')
    big = 1.18 if b.kind == 'child' else 1.0
    ey = b.head_c - 0.08 * ry
    ex = 0.37 * rx
    for s in (1, -1):
        x = s * ex
        zs = head_surface_z(b, x, ey)
        m.add(ellipsoid((x, ey, zs - 0.045 * rz), (0.17 * rx * big, 0.2 * ry * big, 0.1 * rz), seg=10, rings=6),
              EYE_WHITE, 'head')
        m.add(ellipsoid((x - s * 0.01 * rx, ey - 0.01 * ry, zs + 0.045 * rz), (0.095 * rx * big, 0.12 * ry * big, 0.04 * rz),
                        seg=8, rings=5), PUPIL, 'head')
        # a highlight makes the eye read as an eye from a distance
        m.add(ellipsoid((x + s * 0.02 * rx, ey + 0.045 * ry * big, zs + 0.078 * rz), (0.03 * rx, 0.035 * ry, 0.012 * rz),
                        seg=6, rings=4), EYE_WHITE, 'head')
        by = ey + (0.31 if b.kind == 'adult' else 0.33) * ry * big
        bz = head_surface_z(b, x, by)
        brow = rbox((0.0, 0.0, 0.0), (0.26 * rx, 0.045 * ry, 0.06 * rz), 0.008)
        brow.rotated(az=-s * look.get('brow_tilt', 6.0)).moved((x, by, bz + 0.005))
        m.add(brow, look['brows'], 'head')
        ezy = b.head_c - 0.14 * ry
        m.add(ellipsoid((s * rx * 0.985, ezy, -0.05 * rz), (0.13 * rx, 0.24 * ry, 0.16 * rz), seg=8, rings=5), skin, 'head')
        if look.get('blush'):
            cy = b.head_c - 0.36 * ry
            cx = s * 0.52 * rx
            m.add(ellipsoid((cx, cy, head_surface_z(b, cx, cy) - 0.02 * rz), (0.12 * rx, 0.07 * ry, 0.05 * rz), seg=8, rings=4),
                  BLUSH, 'head')
    ny = b.head_c - 0.3 * ry
    m.add(ellipsoid((0.0, ny, head_surface_z(b, 0.0, ny) - 0.01), (0.09 * rx, 0.11 * ry, 0.1 * rz), seg=8, rings=5),
          darker(skin, 0.93), 'head')
    my = b.head_c - 0.55 * ry
    mz = head_surface_z(b, 0.0, my)
    mouth = ellipsoid((0.0, 0.0, 0.0), (0.24 * rx, 0.05 * ry, 0.05 * rz), seg=10, rings=4)
    mouth.transformed(lambda v: (v[0], v[1] + 1.6 * v[0] * v[0] / rx, v[2] - 3.0 * v[0] * v[0] / rx))
    mouth.moved((0.0, my, mz - 0.018 * rz))
    m.add(mouth, LIPS if look.get('lips') else MOUTH, 'head')
    if look.get('glasses'):
        frame = look['glasses']
        gy = ey
        for s in (1, -1):
            x = s * ex
            zs = head_surface_z(b, x, gy) + 0.11 * rz
            ringp = [(x + 0.22 * rx * math.cos(a * math.pi / 5), gy + 0.19 * ry * math.sin(a * math.pi / 5), zs)
                     for a in range(11)]
            m.add(sweep(ringp, [0.006] * 11, n=4, cap0=False, cap1=False, frame_hint=(0.0, 0.0, 1.0)), frame, 'head')
            m.add(sweep([(s * 0.62 * rx, gy, zs - 0.01), (s * rx * 0.98, gy + 0.02, -0.1 * rz)], [0.008, 0.008], n=4),
                  frame, 'head')
        m.add(sweep([(0.14 * rx, gy + 0.03, head_surface_z(b, 0.1 * rx, gy) + 0.1 * rz),
                     (-0.14 * rx, gy + 0.03, head_surface_z(b, 0.1 * rx, gy) + 0.1 * rz)], [0.008, 0.008], n=4), frame, 'head')


# --- hair -----------------------------------------------------------------------------------

def hair_cap(b, hairline=0.3, nape=-0.35, side=-0.1, grow=1.07, top=1.1, seg=16, rings=11, temple=0.25):
    """An ellipsoid around the head; where there is no hair its vertices sink under the skin."""
    rx, ry, rz = b.head_rx, b.head_ry, b.head_rz

    def shape(p):
        f = head_shape(p)
        front = p[2] > 0.15 and p[1] < hairline + temple * (abs(p[0]) ** 2)
        below = p[1] < nape and p[2] > -0.55
        sideburn = abs(p[0]) > 0.6 and p[1] < side and p[2] > -0.3
        if front or below or sideburn or p[1] < -0.7:
            return f * 0.9
        return f * (grow + (top - grow) * max(p[1], 0.0))
    return ellipsoid((0.0, b.head_c, -0.004), (rx, ry, rz), seg=seg, rings=rings, shape=shape)


def build_hair(m, b, look):
    col = look['hair']
    style = look['hair_style']
    rx, ry, rz = b.head_rx, b.head_ry, b.head_rz
    hc = b.head_c
    if style == 'long':
        m.add(hair_cap(b, hairline=0.42, nape=-0.95, side=-0.95, grow=1.08, top=1.12, temple=-0.3), col, 'head')
        back = lathe((0.0, hc + 0.1 * ry, -0.5 * rz), (0.0, b.chin - 0.2 * ry, -0.78 * rz),
                     [(0.0, 0.93 * rx, 0.5 * rz), (0.45, 1.0 * rx, 0.45 * rz), (0.8, 0.95 * rx, 0.36 * rz), (1.0, 0.85 * rx, 0.22 * rz)],
                     n=10)
        m.add(back, col, 'neck')
        for s in (1, -1):
            lock = lathe((s * 0.86 * rx, hc + 0.1 * ry, 0.05 * rz), (s * 0.88 * rx, b.chin - 0.05 * ry, -0.15 * rz),
                         [(0.0, 0.18 * rx, 0.3 * rz), (0.6, 0.2 * rx, 0.32 * rz), (1.0, 0.12 * rx, 0.22 * rz)], n=8)
            m.add(lock, col, 'head')
        fringe = ellipsoid((0.25 * rx, hc + 0.55 * ry, 0.62 * rz), (0.6 * rx, 0.22 * ry, 0.3 * rz), seg=10, rings=5)
        fringe.rotated(az=-14.0, pivot=(0.25 * rx, hc + 0.55 * ry, 0.62 * rz))
        m.add(fringe, col, 'head')
    elif style == 'bun':
        m.add(hair_cap(b, hairline=0.38, nape=-0.4, side=-0.2, grow=1.06, top=1.09), col, 'head')
        m.add(ellipsoid((0.0, hc + 0.45 * ry, -0.95 * rz), (0.45 * rx, 0.4 * ry, 0.42 * rz), seg=10, rings=7), col, 'head')
    elif style == 'ponytail':
        m.add(hair_cap(b, hairline=0.4, nape=-0.4, side=-0.25, grow=1.06, top=1.09), col, 'head')
        tail = lathe((0.0, hc + 0.2 * ry, -0.95 * rz), (0.0, b.chin - 0.05 * ry, -1.25 * rz),
                     [(0.0, 0.22 * rx, 0.22 * rz), (0.3, 0.28 * rx, 0.28 * rz), (1.0, 0.1 * rx, 0.1 * rz)], n=8)
        m.add(tail, col, 'neck')
        m.add(ellipsoid((0.0, hc + 0.22 * ry, -0.98 * rz), (0.14 * rx, 0.12 * ry, 0.08 * rz), seg=8, rings=4),
              look.get('tie', srgb('#e0457b')), 'head')
    elif style == 'pigtails':
        m.add(hair_cap(b, hairline=0.42, nape=-0.35, side=-0.15, grow=1.07, top=1.1), col, 'head')
        fringe = ellipsoid((0.0, hc + 0.52 * ry, 0.64 * rz), (0.7 * rx, 0.2 * ry, 0.3 * rz), seg=10, rings=5)
        m.add(fringe, col, 'head')
        for s in (1, -1):
            root = (s * 1.02 * rx, hc + 0.05 * ry, -0.3 * rz)
            tail = lathe(root, (s * 1.25 * rx, hc - 0.95 * ry, -0.42 * rz),
                         [(0.0, 0.2 * rx, 0.2 * rz), (0.35, 0.3 * rx, 0.3 * rz), (1.0, 0.1 * rx, 0.1 * rz)], n=8)
            m.add(tail, col, 'head')
            m.add(ellipsoid(add(root, (s * 0.05 * rx, -0.05 * ry, 0.0)), (0.12 * rx, 0.12 * ry, 0.12 * rz), seg=8, rings=5),
                  look.get('tie', srgb('#e0457b')), 'head')
    elif style in ('short', 'spiky', 'buzz'):
        hl = {'short': 0.5, 'spiky': 0.45, 'buzz': 0.55}[style]
        m.add(hair_cap(b, hairline=hl, nape=-0.3, side=-0.05, grow=1.05 if style != 'buzz' else 1.03,
                       top=1.12 if style == 'short' else 1.07), col, 'head')
        if style == 'short':
            q = ellipsoid((0.12 * rx, hc + 0.72 * ry, 0.45 * rz), (0.62 * rx, 0.25 * ry, 0.42 * rz), seg=10, rings=5)
            m.add(q, col, 'head')
        if style == 'spiky':
            for i, (x, a) in enumerate([(-0.45, 20), (-0.15, 5), (0.15, -5), (0.45, -20)]):
                tip = (x * rx * 1.1, hc + (0.72 - abs(x) * 0.2) * ry, 0.98 * rz)
                base = (x * rx, hc + 0.82 * ry, 0.25 * rz)
                m.add(sweep([base, lerp(base, tip, 0.5), tip], [0.2 * rx, 0.14 * rx, 0.03 * rx], n=6, cap1=False), col, 'head')
    if look.get('moustache'):
        my = hc - 0.42 * ry
        z = head_surface_z(b, 0.0, my)
        for s in (1, -1):
            m.add(sweep([(0.0, my, z + 0.005), (s * 0.2 * rx, my - 0.01, z - 0.01), (s * 0.34 * rx, my - 0.05 * ry, z - 0.04)],
                        [0.05 * ry, 0.045 * ry, 0.02 * ry], n=6), col, 'head')
    if look.get('beard'):
        pass


# --- clothes -------------------------------------------------------------------------------

def stripes(c1, c2, period=0.05, axis=1):
    def f(p):
        return c1 if int(math.floor(p[axis] / period)) % 2 == 0 else c2
    return f


def top(m, b, color, hem, sleeve=0.45, off=0.011, collar=None, neck_off=0.004, vneck=None, n=14):
    """A top from the hem height up to the neck, with sleeves to a fraction of the arm."""
    rings = torso_rings(b)
    y1 = rings[-1][0] - 0.006
    m.add(torso_shell(b, off, hem, y1, n=n, cap0=False, cap1=False), color, 'torso')
    _, arm_r = limb_radii(b)
    if sleeve > 0:
        for side in ('L', 'R'):
            path, radii = partial_path(arm_path(b, side), arm_r, 0.0, sleeve)
            m.add(sweep(path, [r + off + 0.004 for r in radii], n=8, cap1=False), color, 'arm.' + side)
    if collar:
        nk = rings[-1]
        m.add(sweep([(0.0, nk[0] - 0.012, nk[3]), (0.0, nk[0] + 0.012, nk[3])],
                    [(nk[1] + 0.012, nk[2] + 0.012), (nk[1] + 0.006, nk[2] + 0.006)], n=12, cap0=False, cap1=False),
              collar, 'upper')


def default_waist(b):
    return b.y['spine'] + 0.005 * b.H


def tucked(b, waist=None):
    """The hem of a top tucked into trousers or a skirt whose waistband is at waist: a hand's
    breadth of it goes under the band, not all the way down to the hips, where a seated
    body's folds would push it out through the seat."""
    k = b.H / 1.7 if b.kind == 'adult' else b.H / 1.18 * 0.7
    return (default_waist(b) if waist is None else waist) - 0.035 * k


def trousers(m, b, color, length=1.0, off=0.012, waist=None, n=9):
    """Trousers (length 1.0 to the ankle), shorts (about 0.35).  The seat and waist lie well
    clear of a top tucked under them, ring for ring with it, so bending at the hips never
    brings the top out through them."""
    leg_r, _ = limb_radii(b)
    rings = torso_rings(b)
    if waist is None:
        waist = default_waist(b)
    m.add(torso_shell(b, off + 0.006, rings[0][0], waist, n=14, cap0=True, cap1=False, also=(tucked(b, waist),)),
          color, 'pelvis')
    for side in ('L', 'R'):
        path, radii = partial_path(leg_path(b, side), leg_r, 0.0, length)
        flare = [r + off + 0.006 * i / len(radii) for i, r in enumerate(radii)]
        m.add(sweep(path, flare, n=n, cap0=True, cap1=False), color, 'leg.' + side)


def skirt(m, b, color, hem_y, waist=None, flare=0.07, off=0.013, n=16, pleats=False):
    rings = torso_rings(b)
    if waist is None:
        waist = default_waist(b)
    hip = b.y['hipj'] + 0.012 * b.H
    top_part = torso_shell(b, off + 0.003, hip, waist, n=n, cap0=False, cap1=False, also=(tucked(b, waist),))
    m.add(top_part, color, 'pelvis')
    hr = [r for r in rings if abs(r[0] - (b.y['hipj'] + 0.01 * b.H)) < 0.02 * b.H] or [rings[1]]
    hrx, hrz = hr[0][1] + off, hr[0][2] + off
    squish = None
    if pleats:
        def squish(a, cu, sv):
            f = 1.0 + 0.06 * math.cos(a * 8)
            return cu * f, sv * f
    # rings every eighth of the way, so the skin can fold it over the lap when she sits
    def out(t):
        return flare * (1.1 * t if t <= 0.5 else 0.55 + 0.9 * (t - 0.5))
    cone = lathe((0.0, hip + 0.002, 0.0), (0.0, hem_y, 0.01),
                 [(t, hrx + out(t), hrz + out(t)) for t in (i / 8.0 for i in range(9))],
                 n=n, cap0=False, cap1=False, squish=squish)
    m.add(cone, color, 'skirt')


def socks(m, b, color, up=0.6):
    leg_r, _ = limb_radii(b)
    for side in ('L', 'R'):
        path, radii = partial_path(leg_path(b, side), leg_r, 1.0 - up * 0.55, 1.0)
        m.add(sweep(path, [r + 0.006 for r in radii], n=9, cap0=False, cap1=False), color, 'leg.' + side)


def tie(m, b, color):
    rings = torso_rings(b)
    nk = rings[-1]
    ytop = nk[0] - 0.03 * b.H / 1.7
    ybot = b.y['spine'] + 0.02 * b.H
    zf = lambda yy: front_z(b, yy) + 0.016
    knot = rbox((0.0, ytop, zf(ytop) + 0.004), (0.032, 0.028, 0.018), 0.006)
    m.add(knot, color, 'upper')
    blade = sweep([(0.0, ytop - 0.01, zf(ytop)), (0.0, (ytop + ybot) / 2, zf((ytop + ybot) / 2)), (0.0, ybot, zf(ybot))],
                  [(0.016, 0.004), (0.024, 0.004), (0.028, 0.004)], n=6, frame_hint=(0.0, 0.0, 1.0))
    m.add(blade, color, 'torso')


def front_z(b, yy):
    rings = torso_rings(b)
    for i in range(len(rings) - 1):
        if rings[i][0] <= yy <= rings[i + 1][0]:
            t = (yy - rings[i][0]) / (rings[i + 1][0] - rings[i][0])
            rz = rings[i][2] + (rings[i + 1][2] - rings[i][2]) * t
            zc = rings[i][3] + (rings[i + 1][3] - rings[i][3]) * t
            return rz + zc
    return rings[-1][2]


def jacket(m, b, color, inner, hem=None, off=0.024, sleeve=0.97, lapel=None):
    """An open jacket or cardigan: the front shows a V of what is worn under it."""
    rings = torso_rings(b)
    if hem is None:
        hem = b.y['hipj'] + 0.0 * b.H
    ytop = rings[-1][0] - 0.004
    ychest = b.y['chest'] + 0.02 * b.H

    def col(p):
        if p[2] > 0.0:
            w = 0.005 + max(0.0, (p[1] - ychest)) * 0.9
            if p[1] > ychest and abs(p[0]) < w:
                return inner
            if abs(p[0]) < 0.006:
                return inner
        return color
    m.add(torso_shell(b, off, hem, ytop, n=16, cap0=False, cap1=False), col, 'torso')
    _, arm_r = limb_radii(b)
    for side in ('L', 'R'):
        path, radii = partial_path(arm_path(b, side), arm_r, 0.0, sleeve)
        m.add(sweep(path, [r + off * 0.7 + 0.004 for r in radii], n=8, cap1=False), color, 'arm.' + side)
    # buttons down the front
    for i in range(3):
        yy = b.y['spine'] + 0.012 * b.H - i * 0.045 * b.H / 1.7
        m.add(ellipsoid((0.03, yy, front_z(b, yy) + off + 0.002), (0.008, 0.008, 0.004), seg=6, rings=4),
              lapel or darker(color, 0.6), 'torso')


def cap(m, b, color, brim=None, peak=True):
    rx, ry, rz = b.head_rx, b.head_ry, b.head_rz
    hc = b.head_c
    dome = ellipsoid((0.0, hc + 0.28 * ry, -0.02), (rx * 1.17, ry * 0.9, rz * 1.17), seg=14, rings=8,
                     shape=lambda p: 1.0 if p[1] > -0.05 else 0.0)
    # flatten the lower half of the sphere onto the band
    dome.transformed(lambda v: (v[0], max(v[1], hc + 0.28 * ry), v[2]))
    m.add(dome, color, 'head')
    m.add(sweep([(0.0, hc + 0.26 * ry, -0.02), (0.0, hc + 0.36 * ry, -0.02)], [(rx * 1.18, rz * 1.18)] * 2, n=14,
                cap0=False, cap1=False), darker(color, 0.8), 'head')
    if peak:
        p = rbox((0.0, 0.0, 0.0), (rx * 1.5, 0.014, rz * 0.9), 0.006)
        p.rotated(ax=-10.0).moved((0.0, hc + 0.3 * ry, rz * 1.2))
        m.add(p, brim or color, 'head')


def headband(m, b, color):
    rx, ry, rz = b.head_rx, b.head_ry, b.head_rz
    lift = 0.42
    hc = b.head_c + lift * ry
    f = math.sqrt(1.0 - lift * lift) * 1.07
    pts = [(math.sin(a * math.pi / 8) * rx * f, hc - 0.1 * ry * math.cos(a * math.pi / 8),
            math.cos(a * math.pi / 8) * rz * f) for a in range(17)]
    m.add(sweep(pts, [(0.012, 0.035)] * 17, n=6, cap0=False, cap1=False, frame_hint=(0.0, 1.0, 0.0)), color, 'head')


def apron(m, b, color, strap=None):
    ytop = b.y['chest'] + 0.03 * b.H
    ybot = b.y['knee'] + 0.06 * b.H

    def zf(yy):
        return max(front_z(b, min(max(yy, torso_rings(b)[0][0]), ytop)), 0.06) + 0.036
    path = [(0.0, ytop, zf(ytop)), (0.0, b.y['spine'], zf(b.y['spine'])), (0.0, b.y['hipj'], zf(b.y['hipj']) + 0.01),
            (0.0, ybot, zf(b.y['hipj']) + 0.05)]
    w = [(0.1, 0.006), (0.13, 0.006), (0.17, 0.006), (0.18, 0.006)]
    m.add(sweep(path, w, n=4, frame_hint=(0.0, 0.0, 1.0), phase=math.pi / 4, dome=0.1), color, 'skirt')
    nk = torso_rings(b)[-1]
    for s in (1, -1):
        m.add(sweep([(s * 0.07, ytop, zf(ytop)), (s * 0.06, nk[0] - 0.005, 0.0), (s * 0.05, nk[0] - 0.005, -0.06)],
                    [0.008] * 3, n=4), strap or color, 'upper')


def overalls(m, b, color, shirt):
    top(m, b, shirt, tucked(b, b.y['spine']), sleeve=0.95, off=0.01)
    trousers(m, b, color, length=1.0, off=0.02, waist=b.y['spine'])
    ytop = b.y['chest'] + 0.035 * b.H
    yb = b.y['spine'] - 0.01

    def zf(yy):
        return front_z(b, yy) + 0.03
    bib = sweep([(0.0, yb, zf(yb)), (0.0, ytop, zf(ytop))], [(0.11, 0.008), (0.1, 0.008)], n=4,
                frame_hint=(0.0, 0.0, 1.0), phase=math.pi / 4, dome=0.1)
    m.add(bib, color, 'torso')
    nk = torso_rings(b)[-1]
    for s in (1, -1):
        m.add(sweep([(s * 0.075, ytop, zf(ytop)), (s * 0.09, nk[0] - 0.005, 0.0), (s * 0.08, b.y['spine'], -front_z(b, b.y['spine']) - 0.03)],
                    [(0.014, 0.006)] * 3, n=4), color, 'upper')
        m.add(ellipsoid((s * 0.075, ytop - 0.02, zf(ytop) + 0.008), (0.012, 0.012, 0.006), seg=6, rings=4),
              srgb('#f2c230'), 'torso')
    m.add(rbox((0.0, (yb + ytop) / 2, zf((yb + ytop) / 2) + 0.008), (0.08, 0.06, 0.01), 0.004), darker(color, 0.8), 'torso')


def dress(m, b, color, hem_y, sleeve=0.35, belt=None, collar=None, flare=0.08, pattern=None):
    top(m, b, pattern or color, b.y['hipj'] + 0.02 * b.H, sleeve=sleeve, collar=collar)
    skirt(m, b, pattern or color, hem_y, waist=b.y['spine'] + 0.02 * b.H, flare=flare)
    if belt:
        y = b.y['spine'] + 0.005 * b.H
        m.add(torso_shell(b, 0.02, y - 0.012, y + 0.012, n=14), belt, 'torso')
