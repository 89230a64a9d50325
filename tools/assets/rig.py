"""The one skeleton every character shares, its rest joints from a body's proportions, and the
skin weights (which bones move a vertex, and how much).

Axes: X the character's left, Y up, Z forward.  Every bone's rest orientation is the identity,
so a bone's rotation is written in those same axes: +X rotation tips the spine forward and
swings a hanging limb backward; +Z raises the left arm sideways; +Y turns to the left.
"""
import math
from geom import add, sub, mul, dot, length, lerp

BONES = [
    # name, parent
    ('hips', None), ('spine', 'hips'), ('chest', 'spine'), ('neck', 'chest'), ('head', 'neck'),
    ('shoulder.L', 'chest'), ('upper_arm.L', 'shoulder.L'), ('lower_arm.L', 'upper_arm.L'), ('hand.L', 'lower_arm.L'),
    ('shoulder.R', 'chest'), ('upper_arm.R', 'shoulder.R'), ('lower_arm.R', 'upper_arm.R'), ('hand.R', 'lower_arm.R'),
    ('upper_leg.L', 'hips'), ('lower_leg.L', 'upper_leg.L'), ('foot.L', 'lower_leg.L'),
    ('upper_leg.R', 'hips'), ('lower_leg.R', 'upper_leg.R'), ('foot.R', 'lower_leg.R'),
]
PARENT = dict(BONES)
NAMES = [b for b, _ in BONES]


class Body:
    """Proportions of one character.  kind: 'adult' or 'child'; build tweaks widths."""

    def __init__(self, height, kind='adult', female=False, build=1.0, belly=0.0):
        self.H = height
        self.kind = kind
        self.female = female
        self.build = build
        self.belly = belly
        H = height
        if kind == 'adult':
            self.head_ry = H / 6.0 * 0.44          # half height of the head (hair on top)
            self.head_rx = self.head_ry * 0.80
            self.head_rz = self.head_ry * 0.88
            f = dict(ankle=0.048, knee=0.275, hipj=0.495, hips=0.53, spine=0.60, chest=0.69,
                     shoulder=0.805, neck=0.825, elbow=0.62, wrist=0.465)
            self.shoulder_x = (0.175 if female else 0.195) * build
            self.hip_x = (0.085 if female else 0.09) * build
        else:
            self.head_ry = H / 4.5 * 0.45
            self.head_rx = self.head_ry * 0.84
            self.head_rz = self.head_ry * 0.90
            f = dict(ankle=0.05, knee=0.25, hipj=0.45, hips=0.485, spine=0.55, chest=0.63,
                     shoulder=0.735, neck=0.75, elbow=0.555, wrist=0.405)
            self.shoulder_x = 0.135 * build
            self.hip_x = 0.065 * build
        self.f = f
        y = {k: v * H for k, v in f.items()}
        self.crown = H
        self.head_c = H - self.head_ry - (0.012 if kind == 'adult' else 0.01)
        self.chin = self.head_c - self.head_ry
        self.y = y
        sx, hx = self.shoulder_x, self.hip_x
        J = {}
        J['hips'] = (0.0, y['hips'], 0.0)
        J['spine'] = (0.0, y['spine'], -0.01)
        J['chest'] = (0.0, y['chest'], -0.01)
        J['neck'] = (0.0, y['neck'], -0.015)
        J['head'] = (0.0, self.chin + 0.03, -0.01)
        for s, side in ((1, 'L'), (-1, 'R')):
            J['shoulder.' + side] = (s * 0.035, y['shoulder'] - 0.01, -0.01)
            J['upper_arm.' + side] = (s * sx, y['shoulder'], -0.01)
            J['lower_arm.' + side] = (s * (sx + 0.022), y['elbow'], -0.025)
            J['hand.' + side] = (s * (sx + 0.035), y['wrist'], -0.005)
            J['upper_leg.' + side] = (s * hx, y['hipj'], 0.0)
            J['lower_leg.' + side] = (s * hx * 0.98, y['knee'], 0.008)
            J['foot.' + side] = (s * hx * 0.98, y['ankle'], -0.005)
        self.J = J
        # segment ends used to weigh the skin: where each bone's influence ends
        E = {}
        E['hips'] = (0.0, y['hipj'] - 0.02, 0.0), J['spine']
        E['spine'] = J['spine'], J['chest']
        E['chest'] = J['chest'], J['neck']
        E['neck'] = J['neck'], J['head']
        E['head'] = J['head'], (0.0, H, 0.0)
        hand_len = 0.105 * H if kind == 'adult' else 0.1 * H
        self.hand_len = hand_len
        for s, side in ((1, 'L'), (-1, 'R')):
            E['shoulder.' + side] = J['shoulder.' + side], J['upper_arm.' + side]
            E['upper_arm.' + side] = J['upper_arm.' + side], J['lower_arm.' + side]
            E['lower_arm.' + side] = J['lower_arm.' + side], J['hand.' + side]
            E['hand.' + side] = J['hand.' + side], add(J['hand.' + side], (s * 0.005, -hand_len, 0.0))
            E['upper_leg.' + side] = J['upper_leg.' + side], J['lower_leg.' + side]
            E['lower_leg.' + side] = J['lower_leg.' + side], J['foot.' + side]
            E['foot.' + side] = J['foot.' + side], add(J['foot.' + side], (0.0, -y['ankle'] * 0.6, 0.16 * H / 1.7))
        self.E = E

    def seg_len(self, a, b):
        return length(sub(self.J[b], self.J[a]))


# --- skin weights -----------------------------------------------------------------------------

def seg_dist(p, a, b):
    ab = sub(b, a)
    t = dot(sub(p, a), ab) / max(dot(ab, ab), 1e-12)
    t = min(1.0, max(0.0, t))
    return length(sub(p, add(a, mul(ab, t))))


RULES = {
    'head': ['head'],
    'neck': ['neck', 'head', 'chest'],
    'torso': ['hips', 'spine', 'chest', 'neck', 'shoulder.L', 'shoulder.R', 'upper_leg.L', 'upper_leg.R'],
    'upper': ['spine', 'chest', 'neck', 'shoulder.L', 'shoulder.R'],
    'pelvis': ['hips', 'spine', 'upper_leg.L', 'upper_leg.R'],
    'chest': ['chest'],
    'hips': ['hips'],
}
for _s in ('L', 'R'):
    RULES['arm.' + _s] = ['chest', 'shoulder.' + _s, 'upper_arm.' + _s, 'lower_arm.' + _s, 'hand.' + _s]
    RULES['hand.' + _s] = ['lower_arm.' + _s, 'hand.' + _s]
    RULES['leg.' + _s] = ['hips', 'upper_leg.' + _s, 'lower_leg.' + _s, 'foot.' + _s]
    RULES['foot.' + _s] = ['lower_leg.' + _s, 'foot.' + _s]
    RULES['rigid:' + 'hand.' + _s] = ['hand.' + _s]


def weights(body, p, rule, power=6.0):
    """Up to four (bone, weight) pairs for a vertex at p under a rule, normalised."""
    if rule == 'skirt':
        return skirt_weights(body, p)
    if rule.startswith('bone:'):
        return [(rule[5:], 1.0)]
    bones = RULES[rule]
    if len(bones) == 1:
        return [(bones[0], 1.0)]
    ws = []
    for b in bones:
        a, e = body.E[b]
        d = seg_dist(p, a, e) + 0.004
        ws.append((b, 1.0 / d ** power))
    ws.sort(key=lambda x: -x[1])
    ws = ws[:4]
    tot = sum(w for _, w in ws)
    ws = [(b, w / tot) for b, w in ws]
    ws = [(b, w) for b, w in ws if w >= 0.02]
    tot = sum(w for _, w in ws)
    return [(b, round(w / tot, 4)) for b, w in ws]


def thigh_radius(body):
    """The thigh's radius a third of the way to the knee (people.limb_radii's second ring)."""
    if body.kind == 'adult':
        return (0.078 if body.female else 0.08) * body.H / 1.7 * body.build
    return 0.058 * body.H / 1.18 * body.build


def skirt_weights(body, p):
    """A skirt follows the pelvis and, the lower it hangs, the thighs. Seated (thighs forward,
    shins down), its front must lie on the lap and its back be sat on, between the thighs and
    the seat: the front goes with the thighs as soon as it is below the hip joints, and the
    back takes some of the shins, which stay upright when sitting and so lift it up under the
    thighs; below the knees a long skirt goes with the shins. The shins' share is split
    between both legs, so a stride moves it half as much."""
    top = body.y['hipj'] + 0.03
    knee = body.y['knee']
    hip = body.J['upper_leg.L']
    L1 = hip[1] - body.J['lower_leg.L'][1]
    a = min(1.0, max(0.0, (top - p[1]) / max(top - knee, 0.05))) ** 0.8 * 0.95
    h = 1.0 - a                      # the pelvis' share
    d = hip[1] - p[1]                # how far below the hip joints
    z = p[2] - hip[2]                # in front (+) or behind (-) them
    r = thigh_radius(body)
    shin = 0.0
    if d > 0.0 and z > 0.0:
        # seated, a front point is carried to z above the thigh (minus what the pelvis keeps)
        h = min(h, max(0.0, (z - (r + 0.016)) / (z + d)))
    elif d > 0.0 and z < 0.0 and -z + L1 - d > 0.05:
        # seated, a back point goes as deep under the thigh as it is behind it; the shin,
        # upright, carries it up by the height it has above the knee
        c = -z
        depth = (1.0 - h) * c + h * d
        want = 0.78 * r
        if depth > want:
            shin = min(0.85, (depth - want) / (c + L1 - d + 0.02))
            h = h * (1.0 - shin)
    if d > L1:
        # a long skirt drapes down from the knees, seated, in front of and behind the shins
        u = min(1.0, (d - L1) / (0.12 * body.H / 1.7))
        below = (1.0 - h) * u * u * (3 - 2 * u) * 0.9
        shin = max(shin, below)
    thigh = 1.0 - h - shin
    s = min(1.0, max(0.0, 0.5 + p[0] / (body.hip_x * 2.2)))
    ws = [('hips', h), ('upper_leg.L', thigh * s), ('upper_leg.R', thigh * (1 - s)),
          ('lower_leg.L', shin * 0.5), ('lower_leg.R', shin * 0.5)]
    ws = sorted((x for x in ws if x[1] > 0.02), key=lambda x: -x[1])[:4]
    tot = sum(w for _, w in ws)
    return [(b, round(w / tot, 4)) for b, w in ws]


# Clothes follow the skin under them: a garment's vertex takes the weights of the nearest
# vertices of the body part it covers, so cloth and skin bend as one and the skin never
# comes out through a sleeve, a waistband or a trouser leg however far a joint turns.
# Skirts hang free (their own rule), and heads, hands and feet are rigid anyway.
COVERS = {
    'torso': ('torso',), 'pelvis': ('torso',), 'upper': ('torso', 'neck'), 'chest': ('torso',),
    'hips': ('torso',), 'neck': ('neck',),
    'leg.L': ('leg.L',), 'leg.R': ('leg.R',), 'arm.L': ('arm.L',), 'arm.R': ('arm.R',),
}


class SkinUnder:
    """The body's vertices with their weights, by the part they belong to."""

    def __init__(self, body, mesh):
        self.body = body
        self.parts = {}
        for p, rule in zip(mesh.verts, mesh.rules):
            self.parts.setdefault(rule, []).append((p, dict(weights(body, p, rule))))

    def weights(self, p, rule, near=4):
        """Up to four (bone, weight) pairs for a garment's vertex at p, or None where the
        garment does not follow the skin."""
        parts = COVERS.get(rule)
        if not parts:
            return None
        cands = []
        for part in parts:
            for q, w in self.parts.get(part, ()):
                d = length(sub(p, q))
                cands.append((d, w))
        if not cands:
            return None
        cands.sort(key=lambda c: c[0])
        mix = {}
        for d, w in cands[:near]:
            k = 1.0 / (d + 0.004) ** 2
            for b, x in w.items():
                mix[b] = mix.get(b, 0.0) + k * x
        ws = sorted(mix.items(), key=lambda x: -x[1])[:4]
        tot = sum(w for _, w in ws)
        ws = [(b, w / tot) for b, w in ws]
        ws = [(b, w) for b, w in ws if w >= 0.02]
        tot = sum(w for _, w in ws)
        return [(b, round(w / tot, 4)) for b, w in ws]

    def skirt_weights(self, p):
        """A skirt hangs free of the legs, but where it joins the waistband above the hip
        joints it bends with the hips' skin like the band, or a seam would open there."""
        b = self.body
        own = skirt_weights(b, p)
        top, joint = b.y['hipj'] + 0.012 * b.H, b.y['hipj']
        f = min(1.0, max(0.0, (p[1] - joint) / (top - joint)))
        if f <= 0.0:
            return own
        band = dict(self.weights(p, 'pelvis'))
        mix = {}
        for bone, w in own:
            mix[bone] = mix.get(bone, 0.0) + (1.0 - f) * w
        for bone, w in band.items():
            mix[bone] = mix.get(bone, 0.0) + f * w
        ws = sorted(mix.items(), key=lambda x: -x[1])[:4]
        ws = [(bone, w) for bone, w in ws if w >= 0.02]
        tot = sum(w for _, w in ws)
        return [(bone, round(w / tot, 4)) for bone, w in ws]
