"""Mesh building in plain Python for the asset scripts.

Everything here works in the game's axes: X is the character's left, Y is up, Z is forward
(the way the model faces).  The Blender side converts once, when a mesh is handed over.

A Mesh collects vertices, faces, one colour per face and, per vertex, a skinning rule
(which bones may move it).  Primitives build low-poly shapes with a bevel so edges catch
the light: rounded boxes, swept tubes with a radius profile, ellipsoids.
"""
import math

# --- small vector helpers (tuples) -------------------------------------------------------

def add(a, b): return (a[0] + b[0], a[1] + b[1], a[2] + b[2])
def sub(a, b): return (a[0] - b[0], a[1] - b[1], a[2] - b[2])
def mul(a, s): return (a[0] * s, a[1] * s, a[2] * s)
def dot(a, b): return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]
def cross(a, b): return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])
def length(a): return math.sqrt(dot(a, a))
def norm(a):
    l = length(a)
    return (a[0] / l, a[1] / l, a[2] / l) if l > 1e-12 else (0.0, 1.0, 0.0)
def lerp(a, b, t): return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t)


def srgb(hexstr):
    """'#rrggbb' to a linear RGB tuple (vertex colours are linear in the files)."""
    h = hexstr.lstrip('#')
    out = []
    for i in (0, 2, 4):
        c = int(h[i:i + 2], 16) / 255.0
        out.append(c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4)
    return tuple(round(c, 5) for c in out)


def rot_x(p, a):
    c, s = math.cos(a), math.sin(a)
    return (p[0], p[1] * c - p[2] * s, p[1] * s + p[2] * c)


def rot_y(p, a):
    c, s = math.cos(a), math.sin(a)
    return (p[0] * c + p[2] * s, p[1], -p[0] * s + p[2] * c)


def rot_z(p, a):
    c, s = math.cos(a), math.sin(a)
    return (p[0] * c - p[1] * s, p[0] * s + p[1] * c, p[2])


class Part:
    """One primitive's vertices and faces before it joins a Mesh."""

    def __init__(self, verts, faces):
        self.verts = [tuple(v) for v in verts]
        self.faces = [tuple(f) for f in faces]
        self.smooth = True

    def transformed(self, fn):
        self.verts = [fn(v) for v in self.verts]
        return self

    def moved(self, off):
        return self.transformed(lambda v: add(v, off))

    def scaled(self, s):
        return self.transformed(lambda v: (v[0] * s[0], v[1] * s[1], v[2] * s[2]))

    def rotated(self, ax=0.0, ay=0.0, az=0.0, pivot=(0, 0, 0)):
        def f(v):
            p = sub(v, pivot)
            p = rot_x(p, math.radians(ax))
            p = rot_y(p, math.radians(ay))
            p = rot_z(p, math.radians(az))
            return add(p, pivot)
        return self.transformed(f)

    def mirrored_x(self):
        p = Part([(-v[0], v[1], v[2]) for v in self.verts], [tuple(reversed(f)) for f in self.faces])
        p.smooth = self.smooth
        return p

    def centroid(self, f):
        c = (0.0, 0.0, 0.0)
        for i in f:
            c = add(c, self.verts[i])
        return mul(c, 1.0 / len(f))


class Mesh:
    """A mesh node in the making: parts with a colour (or a colour function) and a skin rule."""

    def __init__(self, name):
        self.name = name
        self.verts = []
        self.faces = []
        self.face_colors = []
        self.face_smooth = []
        self.rules = []          # per vertex: skin rule name
        self.vert_colors = []    # per vertex: linear RGB

    def add(self, part, color, rule):
        """Adds a part.  A colour function gives each face its own colour; a vertex shared by
        faces of different colours is split so the colours meet at a hard edge."""
        base = len(self.verts)
        index = {}
        for f in part.faces:
            c = color(part.centroid(f)) if callable(color) else color
            out = []
            for i in f:
                key = (i, c)
                if key not in index:
                    index[key] = len(self.verts)
                    self.verts.append(part.verts[i])
                    self.rules.append(rule)
                    self.vert_colors.append(c)
                out.append(index[key])
            self.faces.append(tuple(out))
            self.face_colors.append(c)
            self.face_smooth.append(part.smooth)
        return base


# --- primitives -------------------------------------------------------------------------------

def ring_points(center, u, v, rx, rz, n, phase=0.0, squish=None):
    pts = []
    for k in range(n):
        a = phase + 2.0 * math.pi * k / n
        cu, sv = math.cos(a) * rx, math.sin(a) * rz
        if squish:
            cu, sv = squish(a, cu, sv)
        pts.append(add(center, add(mul(u, cu), mul(v, sv))))
    return pts


def sweep(path, radii, n=8, cap0=True, cap1=True, frame_hint=(0.0, 0.0, 1.0), phase=None,
          squish=None, dome=0.5):
    """A tube along a polyline.  radii[i] is (rx, rz) or r at path[i]; rx is measured along the
    frame's side axis (perpendicular to the path and frame_hint), rz along frame_hint.
    Ends get a rounded dome (one inset ring and a pole) unless cap is False (left open)."""
    if phase is None:
        phase = math.pi / n
    rings = []
    for i, c in enumerate(path):
        if i == 0:
            d = sub(path[1], path[0])
        elif i == len(path) - 1:
            d = sub(path[-1], path[-2])
        else:
            d = add(norm(sub(path[i], path[i - 1])), norm(sub(path[i + 1], path[i])))
        d = norm(d)
        side = cross(d, frame_hint)
        if length(side) < 1e-6:
            side = cross(d, (1.0, 0.0, 0.0))
        side = norm(side)
        fwd = norm(cross(side, d))
        r = radii[i]
        rx, rz = (r, r) if not isinstance(r, tuple) else r
        rings.append((ring_points(c, side, fwd, rx, rz, n, phase, squish), c, d, rx, rz, side, fwd))
    verts, faces = [], []
    for pts, *_ in rings:
        verts.extend(pts)
    for i in range(len(rings) - 1):
        a, b = i * n, (i + 1) * n
        for k in range(n):
            k2 = (k + 1) % n
            faces.append((a + k, a + k2, b + k2, b + k))

    def cap(idx, sign):
        pts, c, d, rx, rz, side, fwd = rings[idx]
        first = idx * n
        h = min(rx, rz) * dome
        inset = [add(c, add(mul(sub(p, c), 0.7), mul(d, sign * h * 0.65))) for p in pts]
        base = len(verts)
        verts.extend(inset)
        pole = len(verts)
        verts.append(add(c, mul(d, sign * h)))
        for k in range(n):
            k2 = (k + 1) % n
            if sign > 0:
                faces.append((first + k, first + k2, base + k2, base + k))
                faces.append((base + k, base + k2, pole))
            else:
                faces.append((first + k2, first + k, base + k, base + k2))
                faces.append((base + k2, base + k, pole))
    if cap0:
        cap(0, -1.0)
    if cap1:
        cap(len(rings) - 1, 1.0)
    # the rings run clockwise about the path: flip so faces point outward
    return Part(verts, [tuple(reversed(f)) for f in faces])


def ellipsoid(center, radii, seg=10, rings=7, shape=None):
    """A UV sphere scaled to radii; shape(p_unit) may return a radius factor per vertex."""
    verts = [(0.0, -1.0, 0.0)]
    for j in range(1, rings):
        phi = math.pi * j / rings - math.pi / 2
        for k in range(seg):
            th = 2 * math.pi * k / seg + math.pi / seg
            verts.append((math.cos(phi) * math.sin(th), math.sin(phi), math.cos(phi) * math.cos(th)))
    verts.append((0.0, 1.0, 0.0))
    faces = []
    top = len(verts) - 1
    for k in range(seg):
        k2 = (k + 1) % seg
        faces.append((0, 1 + k2, 1 + k))
    for j in range(rings - 2):
        a, b = 1 + j * seg, 1 + (j + 1) * seg
        for k in range(seg):
            k2 = (k + 1) % seg
            faces.append((a + k, a + k2, b + k2, b + k))
    last = 1 + (rings - 2) * seg
    for k in range(seg):
        k2 = (k + 1) % seg
        faces.append((last + k, last + k2, top))
    out = []
    for p in verts:
        f = shape(p) if shape else 1.0
        out.append((center[0] + p[0] * radii[0] * f, center[1] + p[1] * radii[1] * f, center[2] + p[2] * radii[2] * f))
    return Part(out, faces)


def rbox(center, size, bevel=0.01):
    """A box with its edges and corners bevelled (one chamfer: 26-sided, 24*2+... verts)."""
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    b = min(bevel, hx * 0.9, hy * 0.9, hz * 0.9)
    verts, index = [], {}
    # vertices: for each corner, 3 points each inset on two axes (a chamfered box)
    for sx in (-1, 1):
        for sy in (-1, 1):
            for sz in (-1, 1):
                for ax in range(3):
                    p = [sx * (hx - b), sy * (hy - b), sz * (hz - b)]
                    p[ax] = (sx, sy, sz)[ax] * (hx, hy, hz)[ax]
                    index[(sx, sy, sz, ax)] = len(verts)
                    verts.append(tuple(p))
    faces = []

    def quad(a, b_, c, d, normal):
        pa, pb, pc = verts[a], verts[b_], verts[c]
        n = cross(sub(pb, pa), sub(pc, pa))
        if dot(n, normal) < 0:
            faces.append((d, c, b_, a))
        else:
            faces.append((a, b_, c, d))

    def tri(a, b_, c, normal):
        pa, pb, pc = verts[a], verts[b_], verts[c]
        n = cross(sub(pb, pa), sub(pc, pa))
        faces.append((a, b_, c) if dot(n, normal) >= 0 else (c, b_, a))

    # the six main faces
    for ax in range(3):
        for s in (-1, 1):
            o = [i for i in range(3) if i != ax]
            cs = []
            for s1, s2 in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                key = [0, 0, 0]
                key[ax] = s
                key[o[0]] = s1
                key[o[1]] = s2
                cs.append(index[(key[0], key[1], key[2], ax)])
            nrm = [0, 0, 0]
            nrm[ax] = s
            quad(cs[0], cs[1], cs[2], cs[3], tuple(nrm))
    # the twelve edge chamfers
    for ax in range(3):          # edge runs along ax
        o = [i for i in range(3) if i != ax]
        for s1 in (-1, 1):
            for s2 in (-1, 1):
                ks = []
                for s in (-1, 1):
                    for which in (o[0], o[1]):
                        key = [0, 0, 0]
                        key[ax] = s
                        key[o[0]] = s1
                        key[o[1]] = s2
                        ks.append(index[(key[0], key[1], key[2], which)])
                nrm = [0, 0, 0]
                nrm[o[0]] = s1
                nrm[o[1]] = s2
                quad(ks[0], ks[1], ks[3], ks[2], tuple(nrm))
    # the eight corner triangles
    for sx in (-1, 1):
        for sy in (-1, 1):
            for sz in (-1, 1):
                tri(index[(sx, sy, sz, 0)], index[(sx, sy, sz, 1)], index[(sx, sy, sz, 2)], (sx, sy, sz))
    p = Part([add(v, center) for v in verts], faces)
    return p


def lathe(axis0, axis1, profile, n=10, squish=None, phase=None, cap0=True, cap1=True, frame_hint=(0.0, 0.0, 1.0),
          dome=0.5):
    """A sweep along a straight axis; profile is a list of (t, rx, rz) with t in [0, 1]."""
    path = [lerp(axis0, axis1, t) for t, _, _ in profile]
    radii = [(rx, rz) for _, rx, rz in profile]
    return sweep(path, radii, n=n, cap0=cap0, cap1=cap1, phase=phase, squish=squish, frame_hint=frame_hint, dome=dome)
