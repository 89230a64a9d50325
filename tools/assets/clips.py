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
        p.turn('upper_arm.' + side, x=1.5 * amp * wave(t, period, 0.1 * s), z=s * 3.0)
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
            self.S, self.T, self.duty, self.lift = 1.75 * L, 0.9 * g, 0.6, 0.1 * L
        if carry:
            self.S *= 0.9
        self.v = self.S / self.T
        k = b.H / 1.7 if b.kind == 'adult' else b.H / 1.18 * 0.72
        self.dh, self.db = 0.055 * k, 0.12 * k            # ankle to heel, ankle to ball
        self.ha = b.J['foot.L'][1]
        self.heel_up = 35.0 if run else 28.0
        self.toe_up = 8.0 if run else 16.0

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
        L1 = b.seg_len('upper_leg.L', 'lower_leg.L')
        L2 = b.seg_len('lower_leg.L', 'foot.L')
        reach = (L1 + L2) * (0.975 if not run else 0.96)
        feet = {}
        top = b.J['upper_leg.L'][1]
        hy = top - (0.012 if not run else 0.035) * b.H / 1.7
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
            amp = 42.0 if run else 26.0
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


ALL = [idle, walk, run, carry]


def clips(b):
    return [c(b) for c in ALL]
