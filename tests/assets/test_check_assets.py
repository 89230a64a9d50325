#!/usr/bin/env python3
"""The asset checker catches each way a model can break the contract: a copy of a committed
model is spoiled one way at a time and the checker must name the fault."""
import copy
import json
import os
import shutil
import struct
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, 'tools', 'assets'))

import check_assets  # noqa: E402
import glb  # noqa: E402

MOTHER = os.path.join(ROOT, 'assets', 'characters', 'mother.glb')


def node_index(doc, name):
    return [n.get('name') for n in doc['nodes']].index(name)


def rename_bone(doc):
    doc['nodes'][node_index(doc, 'lower_arm.L')]['name'] = 'forearm.L'


def drop_clip(doc):
    doc['animations'] = [a for a in doc['animations'] if a['name'] != 'brush']


def loop_as_number(doc):
    for a in doc['animations']:
        if a['name'] == 'walk':
            a['extras']['loop'] = 1


def once_clip_marked_loop(doc):
    for a in doc['animations']:
        if a['name'] == 'wave':
            a['extras']['loop'] = True


def no_speed(doc):
    for a in doc['animations']:
        if a['name'] == 'run':
            del a['extras']['speed']


def translate_a_limb(doc):
    a = doc['animations'][0]
    a['channels'].append({'sampler': a['channels'][0]['sampler'],
                          'target': {'node': node_index(doc, 'hand.R'), 'path': 'translation'}})


def scale_channel(doc):
    a = doc['animations'][0]
    a['channels'].append({'sampler': a['channels'][0]['sampler'],
                          'target': {'node': node_index(doc, 'head'), 'path': 'scale'}})


def rename_outfit(doc):
    doc['nodes'][node_index(doc, 'outfit:yoga')]['name'] = 'outfit:Yoga'


def giant(doc):
    doc['nodes'][node_index(doc, 'body')]['scale'] = [1.5, 1.5, 1.5]


def facing_back(doc):
    doc['nodes'][node_index(doc, 'body')]['rotation'] = [0.0, 1.0, 0.0, 0.0]
    doc['nodes'][node_index(doc, 'hair')]['rotation'] = [0.0, 1.0, 0.0, 0.0]


def tinted(doc):
    doc['materials'][0].setdefault('pbrMetallicRoughness', {})['baseColorFactor'] = [1.0, 0.5, 0.5, 1.0]


def two_skins(doc):
    doc['skins'].append(copy.deepcopy(doc['skins'][0]))


def broken_loop(doc):
    # a loop that ends somewhere else: idle's hips take the keys of wake (lying to sitting up)
    def hips_rotation(name):
        a = [a for a in doc['animations'] if a['name'] == name][0]
        return a, [c for c in a['channels'] if c['target']['path'] == 'rotation'
                   and doc['nodes'][c['target']['node']]['name'] == 'hips'][0]
    idle, ch = hips_rotation('idle')
    wake, wch = hips_rotation('wake')
    idle['samplers'][ch['sampler']] = copy.deepcopy(wake['samplers'][wch['sampler']])


def run_on_the_right_foot(doc):
    # the run's legs swapped side for side: it starts with the right heel striking
    names = [n.get('name') for n in doc['nodes']]
    swap = {}
    for bone in ('upper_leg', 'lower_leg', 'foot'):
        left, right = names.index(bone + '.L'), names.index(bone + '.R')
        swap[left], swap[right] = right, left
    run = [a for a in doc['animations'] if a['name'] == 'run'][0]
    for ch in run['channels']:
        ch['target']['node'] = swap.get(ch['target']['node'], ch['target']['node'])


def lift_hips(doc, binary, clip, dy, every=1):
    """Moves a clip's hips (and with them the whole body) up by dy, in place (at every key, or
    at every second one and so on)."""
    hips = node_index(doc, 'hips')
    a = [a for a in doc['animations'] if a['name'] == clip][0]
    ch = [c for c in a['channels'] if c['target']['node'] == hips and c['target']['path'] == 'translation'][0]
    acc = doc['accessors'][a['samplers'][ch['sampler']]['output']]
    bv = doc['bufferViews'][acc['bufferView']]
    base = bv.get('byteOffset', 0) + acc.get('byteOffset', 0)
    stride = bv.get('byteStride', 12)
    for i in range(0, acc['count'], every):
        y = struct.unpack_from('<f', binary, base + i * stride + 4)[0]
        struct.pack_into('<f', binary, base + i * stride + 4, y + dy)


CASES = [
    (rename_bone, 'skeleton bones'),
    (drop_clip, "missing ['brush']"),
    (loop_as_number, 'walk extras.loop is 1'),
    (once_clip_marked_loop, 'wave loop is True, want False'),
    (no_speed, 'run extras.speed'),
    (translate_a_limb, 'translates hand.R'),
    (scale_channel, 'scale channel on head'),
    (rename_outfit, 'mesh nodes'),
    (giant, 'tall'),
    (facing_back, 'does not face +Z'),
    (tinted, 'want white'),
    (two_skins, 'has 2 skins'),
    (broken_loop, 'loop idle: hips ends'),
    (run_on_the_right_foot, 'animation run starts with the left foot'),
]


class CheckerCatchesFaults(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix='check-assets-')
        cls.good = glb.Glb(MOTHER)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def problems(self, path):
        out = []
        check_assets.check_character(path, 'mother', out)
        return out

    def test_the_committed_model_passes(self):
        self.assertEqual(self.problems(MOTHER), [])

    def test_each_fault_is_named(self):
        for spoil, expect in CASES:
            with self.subTest(spoil.__name__):
                doc = copy.deepcopy(self.good.doc)
                spoil(doc)
                path = os.path.join(self.tmp, spoil.__name__ + '.glb')
                glb.write(path, doc, self.good.bin)
                found = self.problems(path)
                self.assertTrue(any(expect in p for p in found), '%s not among %s' % (expect, found))
                self.assertTrue(all(p.startswith(path) for p in found))

    def test_a_skirt_through_the_seat_is_named(self):
        # The dress rigid on the pelvis: seated, its hem hangs down through the chair.
        doc = copy.deepcopy(self.good.doc)
        binary = bytearray(self.good.bin)
        hips = doc['skins'][0]['joints'].index(node_index(doc, 'hips'))

        def add(data, ctype, count):
            while len(binary) % 4:
                binary.append(0)
            doc['bufferViews'].append({'buffer': 0, 'byteOffset': len(binary), 'byteLength': len(data)})
            binary.extend(data)
            doc['accessors'].append({'bufferView': len(doc['bufferViews']) - 1, 'componentType': ctype,
                                     'count': count, 'type': 'VEC4'})
            return len(doc['accessors']) - 1
        mesh = doc['meshes'][doc['nodes'][node_index(doc, 'outfit:motherdress1')]['mesh']]
        for prim in mesh['primitives']:
            n = doc['accessors'][prim['attributes']['POSITION']]['count']
            prim['attributes']['JOINTS_0'] = add(struct.pack('<4B', hips, 0, 0, 0) * n, 5121, n)
            prim['attributes']['WEIGHTS_0'] = add(struct.pack('<4f', 1.0, 0.0, 0.0, 0.0) * n, 5126, n)
        doc['buffers'][0]['byteLength'] = len(binary)
        path = os.path.join(self.tmp, 'pelvis_only_skirt.glb')
        glb.write(path, doc, bytes(binary))
        found = self.problems(path)
        self.assertTrue(any('sitting, outfit:motherdress1 has' in p and 'through the seat' in p for p in found), found)
        self.assertFalse(any('outfit:motherdress2' in p for p in found), found)

    def rigid_outfit(self, outfit, bone):
        """A copy of the mother with one outfit skinned wholly to one bone."""
        doc = copy.deepcopy(self.good.doc)
        binary = bytearray(self.good.bin)
        joint = doc['skins'][0]['joints'].index(node_index(doc, bone))

        def add(data, ctype, count):
            while len(binary) % 4:
                binary.append(0)
            doc['bufferViews'].append({'buffer': 0, 'byteOffset': len(binary), 'byteLength': len(data)})
            binary.extend(data)
            doc['accessors'].append({'bufferView': len(doc['bufferViews']) - 1, 'componentType': ctype,
                                     'count': count, 'type': 'VEC4'})
            return len(doc['accessors']) - 1
        mesh = doc['meshes'][doc['nodes'][node_index(doc, outfit)]['mesh']]
        for prim in mesh['primitives']:
            n = doc['accessors'][prim['attributes']['POSITION']]['count']
            prim['attributes']['JOINTS_0'] = add(struct.pack('<4B', joint, 0, 0, 0) * n, 5121, n)
            prim['attributes']['WEIGHTS_0'] = add(struct.pack('<4f', 1.0, 0.0, 0.0, 0.0) * n, 5126, n)
        doc['buffers'][0]['byteLength'] = len(binary)
        path = os.path.join(self.tmp, 'rigid_%s_%s.glb' % (outfit.split(':')[1], bone))
        glb.write(path, doc, bytes(binary))
        return path

    def test_skin_out_of_the_clothes_is_named(self):
        # Clothes that do not bend with the body under them: folded at the hips, the body's
        # skin comes out of them (a gap at the waist, thighs through the cloth).
        for outfit, bone, clip in (('outfit:yoga', 'hips', 'sit at'), ('outfit:gym', 'spine', 'crouch at'),
                                   ('outfit:motherdress1', 'chest', 'crouch at')):
            with self.subTest(outfit=outfit, bone=bone):
                found = self.problems(self.rigid_outfit(outfit, bone))
                named = [p for p in found if 'skin vertices show through %s' % outfit in p]
                self.assertTrue(any(clip in p for p in named), found)
                self.assertFalse(any('show through' in p and outfit not in p for p in found), found)

    def test_a_held_cleaner_off_the_floor_is_named(self):
        # The vacuum cleaner is held by her right hand, its head on the floor ahead: a push
        # whose hand sinks takes the head through the floor, one whose hand rises lifts it.
        def tree(name, lift=0.0, hold=None):
            root = os.path.join(self.tmp, name)
            shutil.rmtree(root, ignore_errors=True)
            os.makedirs(os.path.join(root, 'assets', 'characters'))
            os.makedirs(os.path.join(root, 'scenes'))
            shutil.copytree(os.path.join(ROOT, 'assets', 'props'), os.path.join(root, 'assets', 'props'))
            doc = copy.deepcopy(self.good.doc)
            binary = bytearray(self.good.bin)
            if lift:
                # the hips (and with them the hands) of the push lifted or lowered
                lift_hips(doc, binary, 'vacuum', lift)
            glb.write(os.path.join(root, 'assets', 'characters', 'mother.glb'), doc, bytes(binary))
            with open(os.path.join(ROOT, 'scenes', 'GamePlay.json')) as f:
                scene = json.load(f)
            if hold:
                for o in check_assets.scene_objects(scene).values():
                    for c in o[0].get('components', []):
                        if c.get('type') == 'PropModel' and c.get('model') == 'vacuum':
                            c.update(hold)
            with open(os.path.join(root, 'scenes', 'GamePlay.json'), 'w') as f:
                json.dump(scene, f)
            out = []
            check_assets.check_held_on_floor(os.path.join(root, 'assets'), out)
            return out
        self.assertEqual(tree('cleaner_as_made'), [])
        rigid = {'on_floor': False}
        for name, lift, hold, expect in (
                # held rigidly: the push's hand must stay at the one height that puts it on the floor
                ('rigid_hands_lower', -0.05, rigid, 'cm into the floor ('),
                ('rigid_hands_higher', 0.05, rigid, 'cm above the floor ('),
                ('rigid_held_lower', 0.0, dict(rigid, offset=[0, -0.85, 0.74]), 'cm into the floor'),
                ('rigid_held_upright', 0.0, dict(rigid, rotation=[0, 0, 0]), 'cm above the floor'),
                ('turning_with_the_hand', 0.0, {'turn_with_bone': True}, "keeps the character's turn"),
                # leaning to the hand: a hand higher than the handle reaches lifts it
                ('leaning_hands_too_high', 0.3, None, 'cm above the floor (vacuum at'),
                ('leaning_held_short', 0.0, {'offset': [0, -0.3, 0.2]}, 'cm above the floor (vacuum at')):
            with self.subTest(name):
                found = tree(name, lift, hold)
                self.assertTrue(any(expect in p and 'vacumn1_model holding vacuum' in p for p in found), found)

    def test_a_body_through_the_floor_is_named(self):
        # The floor under the shoes (the bed under a sleeper): a clip let down through it.
        for clip, dy, expect in (('crouch', -0.05, 'animation crouch at'), ('sleep', -0.04, 'animation sleep at'),
                                 ('sit', -0.07, 'animation sit at'), ('getin', -0.06, 'animation getin at')):
            with self.subTest(clip):
                doc = copy.deepcopy(self.good.doc)
                binary = bytearray(self.good.bin)
                lift_hips(doc, binary, clip, dy)
                path = os.path.join(self.tmp, 'sunk_%s.glb' % clip)
                glb.write(path, doc, bytes(binary))
                found = [p for p in self.problems(path) if 'through the floor' in p]
                self.assertTrue(any(expect in p for p in found), found)
                self.assertFalse(any('animation %s ' % clip not in p for p in found), found)

    def test_a_bobbing_walk_is_named(self):
        # The walk's hips dropped at every other key (a dip at each heel strike); the run may bob.
        for clip, dy, expect in (('walk', -0.08, 'animation walk: the hips rise and fall'),
                                 ('carry', -0.07, 'animation carry: the hips rise and fall'),
                                 ('run', -0.08, None)):
            with self.subTest(clip):
                doc = copy.deepcopy(self.good.doc)
                binary = bytearray(self.good.bin)
                lift_hips(doc, binary, clip, dy, every=2)
                path = os.path.join(self.tmp, 'bob_%s.glb' % clip)
                glb.write(path, doc, bytes(binary))
                found = [p for p in self.problems(path) if 'rise and fall' in p]
                if expect:
                    self.assertTrue(any(expect in p for p in found), found)
                else:
                    self.assertEqual(found, [])

    def test_prop_faults_are_named(self):
        chair = glb.Glb(os.path.join(ROOT, 'assets', 'props', 'chair.glb'))

        def lifted(doc):
            doc['nodes'][0]['translation'] = [0.0, 0.3, 0.0]

        def off_centre(doc):
            doc['nodes'][0]['translation'] = [2.0, 0.0, 0.0]

        def renamed(doc):
            doc['nodes'][0]['name'] = 'Chair'

        def two_meshes(doc):
            doc['nodes'].append(copy.deepcopy(doc['nodes'][0]))
            doc['scenes'][0]['nodes'].append(len(doc['nodes']) - 1)

        def house_sized(doc):
            doc['nodes'][0]['scale'] = [12.0, 12.0, 12.0]      # a chair as big as a house is no chair

        for spoil, expect in ((lifted, 'want the origin on the floor'), (off_centre, 'outside its footprint'),
                              (renamed, "named 'Chair'"), (two_meshes, 'has 2 mesh nodes'),
                              (house_sized, 'is not a real size')):
            with self.subTest(spoil.__name__):
                doc = copy.deepcopy(chair.doc)
                spoil(doc)
                path = os.path.join(self.tmp, 'chair_%s.glb' % spoil.__name__)
                glb.write(path, doc, chair.bin)
                found = []
                check_assets.check_prop(path, 'chair', found)
                self.assertTrue(any(expect in p for p in found), '%s not among %s' % (expect, found))
        # a prop hung on a wall has its back on the wall at the origin and nothing under the floor
        board = glb.Glb(os.path.join(ROOT, 'assets', 'props', 'menu_board.glb'))
        for name, move, expect in (('off the wall', [0.0, 0.0, 0.2], 'want it on the wall'),
                                   ('through the wall', [0.0, 0.0, -0.2], 'want it on the wall'),
                                   ('through the floor', [0.0, -1.6, 0.0], 'below the floor'),
                                   ('beside its origin', [1.5, 0.0, 0.0], 'outside its width')):
            with self.subTest(name):
                doc = copy.deepcopy(board.doc)
                doc['nodes'][0]['translation'] = move
                path = os.path.join(self.tmp, 'board_%s.glb' % name.replace(' ', '_'))
                glb.write(path, doc, board.bin)
                found = []
                check_assets.check_prop(path, 'menu_board', found)
                self.assertTrue(any(expect in p for p in found), '%s not among %s' % (expect, found))
        # the buildings are as big as buildings, and the wall props hang where they should
        for pid in ('chair', 'house_a', 'school_building', 'menu_board', 'wall_mirror'):
            found = []
            check_assets.check_prop(os.path.join(ROOT, 'assets', 'props', pid + '.glb'), pid, found)
            self.assertEqual(found, [], pid)

    def test_a_truncated_file_is_an_error_naming_it(self):
        with open(MOTHER, 'rb') as f:
            data = f.read()
        for cut in (10, 4000, len(data) // 2):
            with self.subTest(cut=cut):
                path = os.path.join(self.tmp, 'cut%d.glb' % cut)
                with open(path, 'wb') as f:
                    f.write(data[:cut])
                found = self.problems(path)
                self.assertEqual(len(found), 1, found)
                self.assertIn(path, found[0])

    def test_a_changed_script_makes_the_manifest_stale(self):
        import build
        root = os.path.join(self.tmp, 'assets')
        shutil.copytree(os.path.join(ROOT, 'assets'), root, dirs_exist_ok=True)
        out = []
        check_assets.check_manifest(root, out)
        self.assertEqual(out, [])
        real = build.scripts_hash
        try:
            build.scripts_hash = lambda: '0' * 64
            out = []
            check_assets.check_manifest(root, out)
            self.assertTrue(any('scripts under tools/assets changed' in p for p in out), out)
        finally:
            build.scripts_hash = real
        with open(os.path.join(root, 'characters', 'son.glb'), 'ab') as f:
            f.write(b'\0\0\0\0')
        out = []
        check_assets.check_manifest(root, out)
        self.assertTrue(any('characters/son.glb changed since it was exported' in p for p in out), out)


if __name__ == '__main__':
    unittest.main()
