"""The animation clips, authored as functions of time that pose the skeleton.

clip(body) returns a Clip: its duration, whether it loops, extras and a list of key times;
pose_at(t) gives the Pose at a time.  Loops end on the pose they start with.
"""
import math
from mathutils import Quaternion, Vector

import rig
from motion import Pose, eul, smooth, wave


class Clip:
    def __init__(self, name, duration, loop, pose_at, keys=None, extras=None):
        self.name = name
        self.duration = duration
        self.loop = loop
        self.pose_at = pose_at
        n = keys or max(2, int(round(duration * 10)))
        self.times = [duration * i / n for i in range(n + 1)]
        self.extras = {'loop': loop}
        if extras:
            self.extras.update(extras)


def leg_len(b):
    return b.J['upper_leg.L'][1]


def standing(b, p, crouch=0.012, feet=None):
    """Both feet planted where they stand at rest; the hips lowered a little so knees soften."""
    p.hips.y -= crouch
    w = None
    for side in ('L', 'R'):
        a = Vector(b.J['foot.' + side]) if feet is None else Vector(feet[side])
        p.reach('upper_leg.' + side, 'lower_leg.' + side, 'foot.' + side, a, (0.0, 0.0, 1.0))
        p.orient('foot.' + side, Quaternion())
    return p


def relax_arms(p, t=0.0, period=3.0, amp=1.0, bend=8.0):
    for s, side in ((1, 'L'), (-1, 'R')):
        p.turn('upper_arm.' + side, x=1.5 * amp * wave(t, period, 0.1 * s), z=s * 5.0)
        p.turn('lower_arm.' + side, x=-bend - 2 * amp * wave(t, period, 0.2))
        p.turn('hand.' + side, x=-4.0)


# --- gaits ------------------------------------------------------------------------------------

class Gait:
    def __init__(self, b, run=False, treadmill=False, carry=False):
        self.b = b
        self.run = run
        self.carry = carry
        L = leg_len(b)
        g = math.sqrt(L / 0.83)
        if run:
            self.S, self.T, self.duty, self.lift = 2.05 * L, 0.68 * g, 0.4, 0.2 * L
        else:
            # a slightly shorter step at a quicker cadence: the same pace, less reach between
            # the feet at heel strike
            self.S, self.T, self.duty, self.lift = 1.45 * L, 0.78 * g * 1.45 / 1.55, 0.6, 0.1 * L
        if carry:
            self.S *= 0.9
        self.v = self.S / self.T
        k = b.H / 1.7 if b.kind == 'adult' else b.H / 1.18 * 0.72
        self.dh, self.db = 0.055 * k, 0.12 * k            # ankle to heel, ankle to ball
        self.ha = b.J['foot.L'][1]
        self.heel_up = 35.0 if run else 28.0
        self.toe_up = 8.0 if run else 16.0
        # a walk keeps its hips within a few centimetres of their lowest point in the cycle
        # (knees soften through mid-stance instead of the pelvis dropping at heel strike)
        self.hip_cap = None
        if not run:
            lowest = min(self._leg_limit(self.T * i / 64) for i in range(64))
            self.hip_cap = lowest + 0.04 * b.H / 1.7

    def _reach(self):
        b = self.b
        L1 = b.seg_len('upper_leg.L', 'lower_leg.L')
        L2 = b.seg_len('lower_leg.L', 'foot.L')
        return (L1 + L2) * (0.995 if not self.run else 0.96)

    def _leg_limit(self, t):
        """The highest the hip joints may be at a time with both ankles where the step puts them."""
        ph = (t / self.T) % 1.0
        reach = self._reach()
        lim = float('inf')
        for off in (0.0, 0.5):
            z, y, _ = self.foot((ph + off) % 1.0)
            lim = min(lim, y + math.sqrt(max(reach * reach - z * z, 0.01)))
        return lim

    def foot(self, phase):
        """(z, y, pitch) of the ankle relative to the hips' rest spot, for a leg at a phase in
        [0, 1): stance from 0 to duty (heel strike to toe off), then the swing."""
        T, duty, v = self.T, self.duty, self.v
        Ts = duty * T
        travel = v * Ts                              # how far the hips pass over a planted foot
        dh, db, ha = self.dh, self.db, self.ha

        def stance(u):
            # planted: ground frame, ankle flat at z = 0
            u_h, u_t = 0.15, 0.6
            if u < u_h:
                ph = math.radians(self.toe_up) * (1 - u / u_h) ** 2
                c, s = math.cos(ph), math.sin(ph)
                z, y = -dh + dh * c - ha * s, dh * s + ha * c
            elif u <= u_t:
                ph, z, y = 0.0, 0.0, ha
            else:
                ph = -math.radians(self.heel_up) * ((u - u_t) / (1 - u_t)) ** 1.6
                c, s = math.cos(ph), math.sin(ph)
                z, y = db - db * c - ha * s, -db * s + ha * c
            hip_z = travel * (u - 0.5) - (0.04 if not self.run else 0.1) * self.b.H / 1.7
            return z - hip_z, y, ph
        if phase < duty:
            return stance(phase / duty)
        w = (phase - duty) / (1 - duty)
        z0, y0, p0 = stance(1.0)
        z1, y1, p1 = stance(0.0)
        e = smooth(w) if not self.run else smooth(w) * 0.85 + w * 0.15
        z = z0 + (z1 - z0) * e
        bump = math.sin(math.pi * min(1.0, w * 1.15)) ** (0.8 if not self.run else 0.6)
        y = y0 + (y1 - y0) * w + self.lift * bump
        if self.run:                                  # the heel kicks up behind
            z -= 0.12 * self.b.H / 1.7 * math.sin(math.pi * min(1.0, w * 1.6)) * (1 - w)
        ph = p0 + (p1 - p0) * smooth(w * 1.3)
        return z, y, ph

    def pose_at(self, t):
        b = self.b
        T = self.T
        p = Pose(b)
        ph = (t / T) % 1.0
        run = self.run
        # the pelvis turns with the stepping leg and rolls a little
        swing = math.cos(2 * math.pi * ph)
        p.set('hips', eul(x=(9.0 if run else 3.0), y=(-6.0 if run else -5.0) * swing,
                          z=2.5 * math.cos(2 * math.pi * (2 * ph - self.duty / 2 - 0.25))))
        p.turn('spine', x=(3.0 if run else 1.0), y=(3.5 if run else 3.0) * swing)
        p.turn('chest', x=(2.0 if run else 0.0), y=(4.0 if run else 3.0) * swing)
        p.turn('neck', y=-(3.0 if run else 2.5) * swing, x=-(6.0 if run else 2.0))
        p.turn('head', y=-2.0 * swing, x=-(5.0 if run else 2.0))
        # the hips: as high as the legs let them, with a bounce for the run
        reach = self._reach()
        feet = {}
        top = b.J['upper_leg.L'][1]
        hy = top - (0.012 if not run else 0.035) * b.H / 1.7
        if self.hip_cap is not None:
            hy = min(hy, self.hip_cap)
        if run:
            hy += 0.035 * b.H / 1.7 * -math.cos(2 * math.pi * (2 * ph - self.duty))
        for side, off in (('L', 0.0), ('R', 0.5)):
            z, y, pitch = self.foot((ph + off) % 1.0)
            feet[side] = (z, y, pitch)
            dz = z
            lim = y + math.sqrt(max(reach * reach - dz * dz, 0.01))
            hy = min(hy, lim)
        p.hips = Vector((0.0, hy - top, 0.0))
        p.hips.x = 0.012 * math.sin(2 * math.pi * ph) * (0.0 if run else 1.0)
        w = p.world()
        for side in ('L', 'R'):
            z, y, pitch = feet[side]
            hx = b.J['foot.' + side][0] * 0.92
            p.reach('upper_leg.' + side, 'lower_leg.' + side, 'foot.' + side, (hx, y, z), (0.0, 0.0, 1.0))
            p.orient('foot.' + side, eul(x=-math.degrees(pitch)))
        # arms swing against the legs
        if self.carry:
            w = p.world()
            cr, cp = w['chest']
            for s, side in ((1, 'L'), (-1, 'R')):
                target = cp + cr @ Vector((s * 0.1 * b.H / 1.7, -0.07 * b.H / 1.7, 0.3 * b.H / 1.7))
                p.reach('upper_arm.' + side, 'lower_arm.' + side, 'hand.' + side, target, (s * 0.6, -1.0, -0.3))
                p.orient('hand.' + side, cr @ eul(x=-75.0, z=s * 80.0))
        else:
            amp = 42.0 if run else 20.0
            for s, side, off in ((1, 'L', 0.0), (-1, 'R', 0.5)):
                a = amp * math.cos(2 * math.pi * (ph + off))
                p.turn('upper_arm.' + side, x=a, z=s * (8.0 if run else 5.0))
                bend = (75.0 if run else 18.0) + (10.0 if run else 14.0) * max(0.0, -math.cos(2 * math.pi * (ph + off)))
                p.turn('lower_arm.' + side, x=-bend)
                p.turn('hand.' + side, x=-5.0)
        return p


def walk(b):
    g = Gait(b)
    return Clip('walk', g.T, True, g.pose_at, keys=16, extras={'speed': round(g.v, 3)})


def run(b):
    g = Gait(b, run=True)
    return Clip('run', g.T, True, g.pose_at, keys=14, extras={'speed': round(g.v, 3)})


def carry(b):
    g = Gait(b, carry=True)
    return Clip('carry', g.T, True, g.pose_at, keys=16, extras={'speed': round(g.v, 3)})


def idle(b):
    P = 3.0

    def at(t):
        p = Pose(b)
        br = wave(t, P)
        p.hips = Vector((0.008 * wave(t, P * 2 / 2, 0.25), 0.0, 0.0))
        p.set('hips', eul(z=-1.2 * wave(t, P, 0.25)))
        p.turn('spine', x=-0.8 * br, z=1.0 * wave(t, P, 0.25))
        p.turn('chest', x=-1.6 * br)
        p.turn('neck', x=0.8 * br)
        p.turn('head', y=4.0 * wave(t, P, 0.0) * 0.8, x=1.0 * br)
        for s, side in ((1, 'L'), (-1, 'R')):
            p.turn('shoulder.' + side, z=s * 1.5 * br)
        standing(b, p)
        relax_arms(p, t, P)
        return p
    return Clip('idle', P, True, at, keys=12)


# --- poses held or acted --------------------------------------------------------------------

SEAT = 0.45          # seat height of a chair, above the origin
CAR_HIP = 0.36       # the hip joints' height in the driver's seat, above the origin
WHEEL = (0.0, 0.80, 0.34)   # the steering wheel's centre from the origin (adults)


def blend(pa, pb, w):
    """A pose between two poses (rotations slerped, hips mixed)."""
    out = Pose(pa.b)
    for n in rig.NAMES:
        qa, qb = pa.rot[n], pb.rot[n]
        if qa.dot(qb) < 0:
            qb = -qb
        out.rot[n] = qa.slerp(qb, w)
    out.hips = pa.hips.lerp(pb.hips, w)
    return out


def planted_blend(pa, pb, w):
    """A pose between two poses whose feet stay on what they stand on: the ankles go
    straight from where one pose has them to where the other has them (blending the leg
    joints' turns alone would swing a foot down through the floor on the way), the knees
    bending the way both poses bend them and the feet turned between their two turns."""
    out = blend(pa, pb, w)
    wa, wb = pa.world(), pb.world()
    for side in ('L', 'R'):
        up, low, foot = 'upper_leg.' + side, 'lower_leg.' + side, 'foot.' + side
        ankle = wa[foot][1].lerp(wb[foot][1], w)

        def bend(wp):
            mid = (wp[up][1] + wp[foot][1]) * 0.5
            return (wp[low][1] - mid).normalized()
        pole = bend(wa).lerp(bend(wb), w)
        if pole.length < 1e-6:
            pole = Vector((0.0, 0.0, 1.0))
        qa, qb = wa[foot][0], wb[foot][0]
        if qa.dot(qb) < 0:
            qb = -qb
        turn = qa.slerp(qb, w)
        out.reach(up, low, foot, ankle, tuple(pole))
        out.orient(foot, turn)
    return out


def sequence(keys):
    """keys: [(time, pose_fn(t))]; holds each pose until the next key time minus its blend,
    then eases into the next one, the feet kept on the floor.  Each entry: (start, blend_in, fn)."""
    def at(t):
        cur = keys[0]
        for k in keys:
            if t >= k[0]:
                cur = k
        i = keys.index(cur)
        start, blend_in, fn = cur
        pose = fn(t)
        if i > 0 and t < start + blend_in:
            prev = keys[i - 1][2](t)
            return planted_blend(prev, pose, smooth((t - start) / blend_in))
        return pose
    return at


def mouth_point(b):
    from people import head_surface_z
    my = b.head_c - 0.55 * b.head_ry
    return (0.0, my, head_surface_z(b, 0.0, my))


def hand_to(p, side, target, pole=None, orient=None):
    s = 1 if side == 'L' else -1
    p.reach('upper_arm.' + side, 'lower_arm.' + side, 'hand.' + side, target, pole or (s * 0.5, -1.0, -0.6))
    if orient is not None:
        p.orient('hand.' + side, orient)
    return p


def breathe(p, t, period=4.0, amp=1.0):
    br = wave(t, period)
    p.turn('chest', x=-1.2 * amp * br)
    for s, side in ((1, 'L'), (-1, 'R')):
        p.turn('shoulder.' + side, z=s * 1.2 * amp * br)
    return p


def stand_pose(b, t=0.0):
    p = Pose(b)
    breathe(p, t, 3.0)
    standing(b, p)
    relax_arms(p, t)
    return p


def seated(b, t, hip_y, hands='thighs', recline=0.0, feet_z=None):
    """Sitting: the hip joints at hip_y above the origin, thighs forward, feet down."""
    p = Pose(b)
    top = b.J['upper_leg.L'][1]
    p.hips = Vector((0.0, hip_y - top, 0.0))
    p.set('hips', eul(x=-recline))
    p.turn('spine', x=3.0 + recline * 0.2)
    p.turn('neck', x=-2.0)
    breathe(p, t, 4.0)
    L1 = b.seg_len('upper_leg.L', 'lower_leg.L')
    L2 = b.seg_len('lower_leg.L', 'foot.L')
    for s, side in ((1, 'L'), (-1, 'R')):
        knee = Vector((s * b.hip_x * 1.1, hip_y + 0.02, L1 * 0.97))
        fz = knee.z + 0.06 if feet_z is None else feet_z
        ay = max(b.J['foot.L'][1], knee.y - L2 * 0.99)
        p.reach('upper_leg.' + side, 'lower_leg.' + side, 'foot.' + side, (s * b.hip_x * 1.15, ay, fz), (0.0, 0.3, 1.0))
        p.orient('foot.' + side, eul(x=-8.0 if ay <= b.J['foot.L'][1] + 0.01 else 25.0))
    if hands == 'thighs':
        for s, side in ((1, 'L'), (-1, 'R')):
            hand_to(p, side, (s * (b.hip_x + 0.04), hip_y + 0.1 * b.H / 1.7, L1 * 0.55), (s * 0.6, -0.4, -1.0),
                    eul(x=-80.0, z=s * 10.0))
    return p


def sit(b):
    P = 4.0

    def at(t):
        p = seated(b, t, SEAT + 0.075 * b.H / 1.7)
        p.turn('head', y=5.0 * wave(t, P), x=2.0 * wave(t, P, 0.3))
        return p
    return Clip('sit', P, True, at, keys=8)


def lying(b, t, period=4.0, sleep=False):
    p = Pose(b)
    p.hips = Vector((0.0, 0.11 * b.H / 1.7 - b.J['hips'][1], 0.0))
    p.set('hips', eul(x=-90.0))
    br = wave(t, period)
    p.turn('chest', x=-1.5 * br)
    p.turn('spine', x=-0.5 * br)
    p.turn('neck', x=12.0)
    p.turn('head', x=6.0, y=(22.0 if sleep else 0.0) + (2.0 * wave(t, period * 2) if not sleep else 0.0))
    for s, side in ((1, 'L'), (-1, 'R')):
        p.turn('upper_leg.' + side, z=s * 3.0)
        p.turn('foot.' + side, x=-10.0, y=s * 12.0)
        p.turn('upper_arm.' + side, z=s * 9.0)
        p.turn('lower_arm.' + side, x=-10.0)
    if sleep:
        # one hand resting on the chest
        w = p.world()
        cr, cp = w['chest']
        k = b.H / 1.7 if b.kind == 'adult' else b.H / 1.18 * 0.75
        hand_to(p, 'R', cp + cr @ Vector((0.0, -0.1 * k, 0.13 * k)), (-1.0, -0.6, 0.0), cr @ eul(z=80.0, x=-20.0))
    return p


def lie(b):
    return Clip('lie', 4.0, True, lambda t: lying(b, t), keys=8)


def sleep(b):
    return Clip('sleep', 6.0, True, lambda t: lying(b, t, 6.0, sleep=True), keys=8)


def wake(b):
    def sitting_up(t, lean=-8.0):
        p = Pose(b)
        # a child's seat is rounder under the hip joints: a little higher, or it goes through
        p.hips = Vector((0.0, 0.11 * b.H / 1.7 + (0.018 if b.kind == 'child' else 0.0) - b.J['hips'][1], 0.0))
        p.set('hips', eul(x=lean))
        p.turn('spine', x=6.0)
        k = b.H / 1.7 if b.kind == 'adult' else b.H / 1.18 * 0.72
        w = p.world()
        for s, side in ((1, 'L'), (-1, 'R')):
            # legs out along the bed, the knees a little up, the heels resting on it
            hip = w['upper_leg.' + side][1]
            reach = 0.96 * (b.seg_len('upper_leg.L', 'lower_leg.L') + b.seg_len('lower_leg.L', 'foot.L'))
            # the shoe reaches 0.09 m behind the ankle: toes up, that is below it
            heel_y = 0.095 * k
            along = math.sqrt(max(reach * reach - (hip.y - heel_y) ** 2, 0.01))
            p.reach('upper_leg.' + side, 'lower_leg.' + side, 'foot.' + side,
                    (hip.x + s * 0.01, heel_y, hip.z + along), (0.0, 1.0, 0.2))
            p.orient('foot.' + side, eul(x=-85.0))
            hand_to(p, side, (s * (b.hip_x + 0.07), 0.2 * b.H / 1.7, 0.18 * b.H / 1.7), (s * 0.8, -0.2, -1.0),
                    eul(x=-80.0))
        return p

    def stretch(t):
        p = sitting_up(t, lean=-15.0)
        p.turn('spine', x=-14.0)
        p.turn('chest', x=-8.0)
        p.turn('neck', x=-12.0)
        p.turn('head', x=-10.0)
        for s, side in ((1, 'L'), (-1, 'R')):
            p.set('upper_arm.' + side, eul(x=-170.0 - 4 * wave(t, 1.2), z=s * 22.0))
            p.set('lower_arm.' + side, eul(x=-15.0))
            p.set('hand.' + side, eul(x=-10.0))
        return p
    seq = sequence([(0.0, 0.0, lambda t: lying(b, t)), (0.5, 1.2, sitting_up), (1.9, 0.7, stretch),
                    (3.1, 0.8, sitting_up)])
    return Clip('wake', 4.0, False, seq, keys=24)


def talk(b):
    P = 4.0

    def at(t):
        p = Pose(b)
        breathe(p, t, P)
        p.set('hips', eul(z=1.5 * wave(t, P, 0.25)))
        standing(b, p)
        p.turn('spine', y=4.0 * wave(t, P))
        p.turn('neck', x=3.0 * wave(t, P / 4))
        p.turn('head', x=3.0 * wave(t, P / 2, 0.1), y=-6.0 * wave(t, P), z=3.0 * wave(t, P, 0.3))
        w = p.world()
        cr, cp = w['chest']
        k = b.H / 1.7
        # the right hand gestures, then the left, the palms up
        for s, side, ph in ((-1, 'R', 0.0), (1, 'L', 0.5)):
            g = max(0.0, wave(t, P, ph)) ** 0.7
            rest = Vector((s * (b.shoulder_x + 0.06), b.y['wrist'] - 0.02, 0.05))
            lift = cp + cr @ Vector((s * 0.2 * k, -0.12 * k, 0.3 * k))
            lift += Vector((s * 0.04 * wave(t, 0.8), 0.03 * wave(t, 0.5), 0.0)) * k
            hand_to(p, side, rest.lerp(lift, g), (s * 0.8, -1.0, -0.4), eul(x=-70.0 * g, z=s * (-60.0 * g)))
        return p
    return Clip('talk', P, True, at, keys=24)


def brush(b):
    P = 2.0

    def at(t):
        p = Pose(b)
        p.turn('spine', x=6.0)
        p.turn('chest', x=3.0)
        p.turn('neck', x=-4.0)
        p.turn('head', x=-3.0 + 2.0 * wave(t, 0.5), y=3.0 * wave(t, P))
        standing(b, p)
        w = p.world()
        hr, hp = w['head']
        mouth = hp + hr @ (Vector(mouth_point(b)) - Vector(b.J['head']))
        k = b.H / 1.7 if b.kind == 'adult' else b.H / 1.18 * 0.8
        # the toothbrush (in the fist, bristles to the left) scrubs side to side at the mouth,
        # the fist level with it
        scrub = Vector((0.018 * wave(t, 0.25), 0.006 * wave(t, 0.5), 0.0)) * (1.0 if b.kind == 'adult' else 0.8)
        wrist = mouth + hr @ (Vector((-0.1 * k, -0.012 * k, 0.055 * k)) + scrub)
        hand_to(p, 'R', wrist, (-1.0, -0.7, -0.3), hr @ eul(z=90.0, y=-15.0))
        hand_to(p, 'L', (b.shoulder_x + 0.06, b.y['wrist'] + 0.08, 0.2 * k), (1.0, -1.0, -0.2), eul(x=-60.0))
        return p
    return Clip('brush', P, True, at, keys=32)


def cook(b):
    P = 2.0
    k = b.H / 1.7

    def at(t):
        p = Pose(b)
        p.turn('spine', x=9.0)
        p.turn('chest', x=4.0, y=-4.0)
        p.turn('neck', x=8.0)
        p.turn('head', x=10.0 + 2.0 * wave(t, P))
        breathe(p, t, P, 0.5)
        standing(b, p)
        a = 2 * math.pi * t / P * 2
        # the spoon circles in the pan: the pan sits 0.4 m ahead at the stove's height
        pan = Vector((-0.08, 0.95 * k + 0.13, 0.42 * k))
        wrist = pan + Vector((0.06 * math.cos(a), 0.01 * math.sin(a), 0.06 * math.sin(a))) * k
        hand_to(p, 'R', wrist, (-0.8, -1.0, -0.4), eul(x=-30.0, z=-20.0))
        hand_to(p, 'L', (0.22 * k, 0.98 * k, 0.38 * k), (1.0, -1.0, -0.3), eul(x=-75.0, z=70.0))
        return p
    return Clip('cook', P, True, at, keys=20)


def serve(b):
    k = b.H / 1.7

    def hold(t):
        p = Pose(b)
        breathe(p, t)
        standing(b, p)
        w = p.world()
        cr, cp = w['chest']
        for s, side in ((1, 'L'), (-1, 'R')):
            hand_to(p, side, cp + cr @ Vector((s * 0.1 * k, -0.07 * k, 0.3 * k)), (s * 0.6, -1.0, -0.3),
                    cr @ eul(x=-75.0, z=s * 80.0))
        return p

    def place(t):
        p = Pose(b)
        p.turn('spine', x=16.0)
        p.turn('chest', x=8.0)
        p.turn('head', x=10.0)
        standing(b, p, crouch=0.04)
        for s, side in ((1, 'L'), (-1, 'R')):
            hand_to(p, side, (s * 0.12 * k, 0.8 * k, 0.5 * k), (s * 0.5, -1.0, -0.3), eul(x=-85.0, z=s * 80.0))
        return p
    seq = sequence([(0.0, 0.0, hold), (0.3, 0.9, place), (1.5, 0.9, lambda t: stand_pose(b, t))])
    return Clip('serve', 2.5, False, seq, keys=20)


# The wrist's height on a vacuum cleaner's handle: the game holds the cleaner leant forward with
# the top of its handle in the right fist and its head 0.89 m below the wrist (for the mother,
# 1.68 m), so at this height the head lies on the floor.
VACUUM_GRIP = 0.906


def vacuum(b):
    P = 2.0
    k = b.H / 1.7

    def at(t):
        p = Pose(b)
        push = wave(t, P)
        p.hips = Vector((0.0, 0.0, 0.05 * push * k))
        p.set('hips', eul(y=-12.0))
        p.turn('spine', x=10.0 + 4.0 * push, y=6.0)
        p.turn('head', x=10.0, y=6.0)
        feet = {'L': (b.hip_x * 1.1, b.J['foot.L'][1], 0.18 * k), 'R': (-b.hip_x * 1.3, b.J['foot.L'][1], -0.12 * k)}
        standing(b, p, crouch=0.03, feet=feet)
        # The handle goes back and forth level: the cleaner is rigid, so a hand that rose or
        # sank would lift its head off the floor or push it through. At the far end the push
        # stops where the arm is straight, not beyond (a wrist the arm cannot reach would be
        # left short of it, and higher or lower).
        grip = Vector((-0.12 * k, VACUUM_GRIP * k, (0.34 + 0.14 * push) * k))
        w = p.world()
        sh = w['upper_arm.R'][1]
        reach = 0.97 * (b.seg_len('upper_arm.R', 'lower_arm.R') + b.seg_len('lower_arm.R', 'hand.R'))
        side = (grip.x - sh.x) ** 2 + (grip.y - sh.y) ** 2
        grip.z = min(grip.z, sh.z + math.sqrt(max(reach * reach - side, 0.0)))
        hand_to(p, 'R', grip, (-0.8, -1.0, -0.5), eul(x=-70.0, z=-60.0))
        hand_to(p, 'L', grip + Vector((0.07 * k, 0.07 * k, -0.02)), (0.8, -1.0, -0.5), eul(x=-70.0, z=60.0))
        return p
    return Clip('vacuum', P, True, at, keys=16)


def yoga(b):
    k = b.H / 1.7
    ha = b.J['foot.L'][1]

    def mountain(t):
        p = Pose(b)
        breathe(p, t, 4.0, 1.5)
        standing(b, p, crouch=0.005)
        for s, side in ((1, 'L'), (-1, 'R')):
            p.set('upper_arm.' + side, eul(x=-172.0, z=s * 8.0))
            p.set('lower_arm.' + side, eul(x=-8.0))
            p.set('hand.' + side, eul(y=s * -80.0))
        p.turn('head', x=-10.0)
        return p

    def warrior(t):
        p = Pose(b)
        p.set('hips', eul(y=-80.0))
        p.turn('spine', y=40.0)
        p.turn('chest', y=35.0)
        p.turn('head', y=-5.0)
        breathe(p, t, 4.0, 1.5)
        wide = 0.5 * k
        feet = {'L': (wide, ha, 0.05), 'R': (-wide, ha, -0.02)}
        p.hips = Vector((0.04 * k, -0.16 * k, 0.0))
        for side in ('L', 'R'):
            pole = (1.0, 0.0, 0.3) if side == 'L' else (0.0, 0.2, 1.0)
            p.reach('upper_leg.' + side, 'lower_leg.' + side, 'foot.' + side, feet[side], pole)
            p.orient('foot.' + side, eul(y=-80.0 if side == 'L' else 0.0))
        w = p.world()
        cr, _ = w['chest']
        for s, side in ((1, 'L'), (-1, 'R')):
            p.set('upper_arm.' + side, eul(z=s * 88.0))
            p.set('lower_arm.' + side, Quaternion())
        return p

    def tree(t):
        p = Pose(b)
        breathe(p, t, 4.0, 1.5)
        p.hips = Vector((0.03 * k, -0.01, 0.0))
        p.reach('upper_leg.L', 'lower_leg.L', 'foot.L', (b.hip_x * 0.6, ha, 0.0), (0.0, 0.0, 1.0))
        p.orient('foot.L', Quaternion())
        knee_y = b.J['lower_leg.L'][1]
        p.reach('upper_leg.R', 'lower_leg.R', 'foot.R', (0.02, knee_y + 0.03 * k, 0.02), (-1.0, 0.0, 0.4))
        p.orient('foot.R', eul(x=60.0, z=-70.0))
        w = p.world()
        cr, cp = w['chest']
        for s, side in ((1, 'L'), (-1, 'R')):
            hand_to(p, side, cp + cr @ Vector((s * 0.03, 0.02 * k, 0.2 * k)), (s * 1.0, -0.6, -0.2),
                    cr @ eul(x=-90.0, y=s * -90.0))
        return p
    seq = sequence([(0.0, 0.0, mountain), (4.0, 1.0, warrior), (8.0, 1.0, tree), (11.0, 1.0, mountain)])
    return Clip('yoga', 12.0, True, seq, keys=48)


def treadmill(b):
    g = Gait(b, run=True)
    g.S *= 0.85
    g.v = g.S / g.T
    return Clip('treadmill', g.T, True, g.pose_at, keys=14, extras={'speed': round(g.v, 3)})


def weights(b):
    P = 3.0

    def at(t):
        p = Pose(b)
        breathe(p, t, P)
        feet = {'L': (b.hip_x * 1.5, b.J['foot.L'][1], 0.0), 'R': (-b.hip_x * 1.5, b.J['foot.L'][1], 0.0)}
        standing(b, p, crouch=0.02, feet=feet)
        for s, side, ph in ((1, 'L', 0.0), (-1, 'R', 0.5)):
            c = max(0.0, wave(t, P, ph - 0.25) * 0.5 + 0.5) ** 1.5
            p.turn('upper_arm.' + side, x=-8.0 * c, z=s * 6.0)
            p.turn('lower_arm.' + side, x=-10.0 - 125.0 * c)
            p.turn('hand.' + side, y=s * 80.0 * c, x=-10.0 * c)
        p.turn('head', x=-3.0)
        return p
    return Clip('weights', P, True, at, keys=24)


def crouch(b):
    k = b.H / 1.7

    def down(t):
        p = Pose(b)
        p.turn('spine', x=28.0)
        p.turn('chest', x=10.0)
        p.turn('neck', x=5.0)
        p.turn('head', x=-10.0)
        ha = b.J['foot.L'][1]
        feet = {'L': (b.hip_x * 1.3, ha, 0.08 * k), 'R': (-b.hip_x * 1.3, ha, -0.1 * k)}
        p.hips = Vector((0.0, 0.0, -0.12 * k))
        standing(b, p, crouch=0.4 * leg_len(b), feet=feet)
        # the fingertips just over the floor (at a bowl's rim), not through it
        hand_to(p, 'R', (-0.08 * k, 0.17 * k, 0.42 * k), (-0.5, -0.6, -1.0), eul(x=-40.0))
        hand_to(p, 'L', (b.hip_x + 0.12, b.y['knee'] * 0.8, 0.22 * k), (0.5, -0.5, -1.0), eul(x=-70.0))
        return p
    seq = sequence([(0.0, 0.0, lambda t: stand_pose(b, t)), (0.1, 0.8, down), (1.7, 0.8, lambda t: stand_pose(b, t))])
    return Clip('crouch', 2.5, False, seq, keys=20)


def driving(b, t, steer=0.0):
    k = b.H / 1.7
    p = seated(b, t, CAR_HIP, hands=None, recline=14.0, feet_z=0.75 * leg_len(b) / 0.83 + 0.1)
    p.turn('head', x=10.0, y=4.0 * steer)
    wc = Vector(WHEEL) if b.kind == 'adult' else Vector((0.0, 0.62, 0.24))
    r = 0.17
    for s, side, ang in ((1, 'L', 60.0), (-1, 'R', -60.0)):
        a = math.radians(ang + 90.0 + steer * 12.0)
        grip = wc + Vector((math.cos(a) * r * s * s, math.sin(a) * r * 0.9, -math.sin(a) * r * 0.35))
        hand_to(p, side, grip, (s * 0.9, -1.0, -0.2), eul(x=-75.0, z=s * 40.0))
    return p


def drive(b):
    P = 4.0
    return Clip('drive', P, True, lambda t: driving(b, t, wave(t, P) * 0.8 + 0.3 * wave(t, P / 2)), keys=16)


def wave_(b):
    k = b.H / 1.7

    def up(t):
        p = Pose(b)
        breathe(p, t)
        standing(b, p)
        relax_arms(p, t)
        p.turn('head', z=-5.0, x=-4.0)
        p.set('upper_arm.R', eul(x=-20.0, z=-150.0))
        p.set('lower_arm.R', eul(z=25.0 * wave(t, 0.5)))
        p.set('hand.R', eul(y=90.0))
        return p
    seq = sequence([(0.0, 0.0, lambda t: stand_pose(b, t)), (0.1, 0.5, up), (1.6, 0.5, lambda t: stand_pose(b, t))])
    return Clip('wave', 2.2, False, seq, keys=26)


wave_clip = wave_


def ducked(b, t):
    p = Pose(b)
    p.turn('spine', x=30.0)
    p.turn('chest', x=12.0)
    p.turn('head', x=-15.0)
    standing(b, p, crouch=0.3 * leg_len(b))
    relax_arms(p, t)
    p.turn('upper_arm.L', z=25.0, x=-30.0)
    return p


def getin(b):
    seq = sequence([(0.0, 0.0, lambda t: stand_pose(b, t)), (0.1, 0.6, lambda t: ducked(b, t)),
                    (0.8, 1.0, lambda t: driving(b, t))])
    return Clip('getin', 2.0, False, seq, keys=20)


def getout(b):
    seq = sequence([(0.0, 0.0, lambda t: driving(b, t)), (0.1, 1.0, lambda t: ducked(b, t)),
                    (1.2, 0.7, lambda t: stand_pose(b, t))])
    return Clip('getout', 2.0, False, seq, keys=20)


ALL = [idle, walk, run, carry, sit, lie, sleep, wake, talk, brush, cook, serve, vacuum, yoga, treadmill, weights,
       crouch, drive, wave_, getin, getout]


def clips(b):
    return [c(b) for c in ALL]
