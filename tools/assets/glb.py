"""A small glTF 2.0 binary reader (plain Python, no Blender) for the asset checks."""
import json
import struct

COMP = {5120: ('b', 1), 5121: ('B', 1), 5122: ('h', 2), 5123: ('H', 2), 5125: ('I', 4), 5126: ('f', 4)}
WIDTH = {'SCALAR': 1, 'VEC2': 2, 'VEC3': 3, 'VEC4': 4, 'MAT4': 16}
NORM = {5120: 127.0, 5121: 255.0, 5122: 32767.0, 5123: 65535.0}


class GlbError(Exception):
    pass


class Glb:
    def __init__(self, path):
        self.path = path
        with open(path, 'rb') as f:
            data = f.read()
        if len(data) < 20:
            raise GlbError('%s: too short for a glTF binary' % path)
        magic, version, total = struct.unpack_from('<4sII', data, 0)
        if magic != b'glTF' or version != 2:
            raise GlbError('%s: not a glTF 2.0 binary' % path)
        if total != len(data):
            raise GlbError('%s: header says %d bytes, file has %d' % (path, total, len(data)))
        jlen, jtype = struct.unpack_from('<I4s', data, 12)
        if jtype != b'JSON':
            raise GlbError('%s: first chunk is not JSON' % path)
        self.doc = json.loads(data[20:20 + jlen].decode('utf-8'))
        off = 20 + jlen
        self.bin = b''
        if off < len(data):
            blen, btype = struct.unpack_from('<I4s', data, off)
            if btype != b'BIN\x00':
                raise GlbError('%s: second chunk is not BIN' % path)
            self.bin = data[off + 8:off + 8 + blen]

    def node_names(self):
        return [n.get('name', '') for n in self.doc.get('nodes', [])]

    def node(self, name):
        for i, n in enumerate(self.doc.get('nodes', [])):
            if n.get('name') == name:
                return i, n
        return None, None

    def accessor(self, index, normalize=True):
        """The accessor's elements as a list of tuples (floats for normalised integers)."""
        a = self.doc['accessors'][index]
        fmt, size = COMP[a['componentType']]
        n = WIDTH[a['type']]
        bv = self.doc['bufferViews'][a['bufferView']]
        stride = bv.get('byteStride', size * n)
        base = bv.get('byteOffset', 0) + a.get('byteOffset', 0)
        out = []
        scale = NORM.get(a['componentType']) if (a.get('normalized') and normalize) else None
        for i in range(a['count']):
            vals = struct.unpack_from('<' + fmt * n, self.bin, base + i * stride)
            if scale:
                vals = tuple(max(v / scale, -1.0) for v in vals)
            out.append(vals)
        return out

    def world_matrix(self, name):
        """Rest world matrix (row-major 4x4 lists) of a node from its TRS chain."""
        parents = {}
        for i, n in enumerate(self.doc['nodes']):
            for c in n.get('children', []):
                parents[c] = i
        i, _ = self.node(name)
        chain = []
        while i is not None:
            chain.append(i)
            i = parents.get(i)
        m = identity()
        for i in reversed(chain):
            m = matmul(m, trs(self.doc['nodes'][i]))
        return m


def identity():
    return [[1.0 if r == c else 0.0 for c in range(4)] for r in range(4)]


def matmul(a, b):
    return [[sum(a[r][k] * b[k][c] for k in range(4)) for c in range(4)] for r in range(4)]


def quat_matrix(q):
    x, y, z, w = q
    return [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w), 0.0],
            [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w), 0.0],
            [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y), 0.0],
            [0.0, 0.0, 0.0, 1.0]]


def trs(node):
    if 'matrix' in node:
        m = node['matrix']
        return [[m[c * 4 + r] for c in range(4)] for r in range(4)]
    t = node.get('translation', [0.0, 0.0, 0.0])
    r = node.get('rotation', [0.0, 0.0, 0.0, 1.0])
    s = node.get('scale', [1.0, 1.0, 1.0])
    m = quat_matrix(r)
    for row in range(3):
        for c in range(3):
            m[row][c] *= s[c]
        m[row][3] = t[row]
    return m


def apply(m, p):
    return tuple(m[r][0] * p[0] + m[r][1] * p[1] + m[r][2] * p[2] + m[r][3] for r in range(3))


def write(path, doc, binary):
    """Writes a glTF binary from a JSON document and its binary chunk."""
    js = json.dumps(doc, separators=(',', ':')).encode('utf-8')
    js += b' ' * ((4 - len(js) % 4) % 4)
    binary = binary + b'\0' * ((4 - len(binary) % 4) % 4)
    total = 12 + 8 + len(js) + (8 + len(binary) if binary else 0)
    out = struct.pack('<4sII', b'glTF', 2, total) + struct.pack('<I4s', len(js), b'JSON') + js
    if binary:
        out += struct.pack('<I4s', len(binary), b'BIN\x00') + binary
    with open(path, 'wb') as f:
        f.write(out)
