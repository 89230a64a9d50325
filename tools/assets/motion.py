"""Poses, forward kinematics and two-bone IK for the clips, in the game's axes (X left, Y up,
Z forward) with every bone's rest rotation the identity.

A pose is a dict: bone -> local rotation (a Quat), plus 'hips_pos' (an offset of the hips
from rest).  Helpers turn wishes (a hand here, a foot there, a sole flat) into local rotations.
"""
import math
from mathutils import Quaternion, Vector, Matrix

import rig


def eul(x=0.0, y=0.0, z=0.0):
    """Degrees about X, then Y, then Z (applied in that order), as a quaternion."""
    qx = Quaternion((1.0, 0.0, 0.0), math.radians(x))
    qy = Quaternion((0.0, 1.0, 0.0), math.radians(y))
    qz = Quaternion((0.0, 0.0, 1.0), math.radians(z))
    return qz @ qy @ qx


IDENT = Quaternion()


class Pose:
    def __init__(self, body):
        self.b = body
        self.rot = {n: Quaternion() for n in rig.NAMES}
        self.hips = Vector((0.0, 0.0, 0.0))

    def set(self, bone, q):
        self.rot[bone] = q.copy()
        return self

    def turn(self, bone, x=0.0, y=0.0, z=0.0):
        """Adds a local rotation (degrees, game axes) on top of what the bone has."""
        self.rot[bone] = self.rot[bone] @ eul(x, y, z)
        return self

    # forward kinematics ------------------------------------------------------------------
    def world(self):
        """bone -> (world rotation, world position of the joint)."""
        J = self.b.J
        out = {}
        for name, parent in rig.BONES:
            if parent is None:
                out[name] = (self.rot[name].copy(), Vector(J[name]) + self.hips)
            else:
                pr, pp = out[parent]
                off = Vector(J[name]) - Vector(J[parent])
                out[name] = (pr @ self.rot[name], pp + pr @ off)
        return out

    def point(self, bone, rest_point, w=None):
        """Where a point given in rest space, carried by a bone, is in this pose."""
        w = w or self.world()
        r, p = w[bone]
        return p + r @ (Vector(rest_point) - Vector(self.b.J[bone]))

    # inverse kinematics --------------------------------------------------------------------
    def reach(self, upper, lower, end, target, pole):
        """Two-bone IK: rotates upper and lower so the joint of end lands on target, the middle
        joint bending toward pole (a world direction)."""
        J = self.b.J
        w = self.world()
        pr = w[rig.PARENT[upper]][0]
        s = w[upper][1]
        l1 = (Vector(J[lower]) - Vector(J[upper])).length
        l2 = (Vector(J[end]) - Vector(J[lower])).length
        t = Vector(target) - s
        d = max(min(t.length, (l1 + l2) * 0.9995), abs(l1 - l2) + 1e-4)
        u = t.normalized()
        pv = Vector(pole)
        pv = (pv - u * pv.dot(u))
        if pv.length < 1e-6:
            pv = Vector((0.0, 0.0, 1.0)) - u * u.z
        pv.normalize()
        ca = (l1 * l1 + d * d - l2 * l2) / (2 * l1 * d)
        ca = max(-1.0, min(1.0, ca))
        sa = math.sqrt(1.0 - ca * ca)
        elbow = s + (u * ca + pv * sa) * l1
        wrist = s + u * d
        # upper: rest direction (in the parent's rotated frame) to the new direction
        rest1 = pr @ (Vector(J[lower]) - Vector(J[upper])).normalized()
        q1 = rest1.rotation_difference((elbow - s).normalized()) @ pr
        self.rot[upper] = pr.inverted() @ q1
        rest2 = q1 @ (Vector(J[end]) - Vector(J[lower])).normalized()
        q2 = rest2.rotation_difference((wrist - elbow).normalized()) @ q1
        self.rot[lower] = q1.inverted() @ q2
        return self

    def orient(self, bone, q_world):
        """Sets a bone's local rotation so its world rotation is q_world."""
        w = self.world()
        pr = w[rig.PARENT[bone]][0]
        self.rot[bone] = pr.inverted() @ q_world
        return self

    def sample(self):
        return {n: self.rot[n].copy() for n in rig.NAMES}, self.hips.copy()


def smooth(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def wave(t, period, phase=0.0):
    return math.sin(2 * math.pi * (t / period + phase))
