"""Flat-shaded low-polygon meshes in the content's vertex form.

Every triangle has vertices of its own, so the loader's averaged normals are the face normals.
A front face runs clockwise seen from outside; with x right, y up and z forward that is a
triangle (a, b, c) whose (b - a) x (c - a) points outwards, which `Mesh.tri` enforces against
the outward direction it is given.
"""

import math


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def rotate_y(p, yaw_degrees):
    r = math.radians(yaw_degrees)
    c, s = math.cos(r), math.sin(r)
    return (p[0] * c + p[2] * s, p[1], -p[0] * s + p[2] * c)


class Mesh:
    def __init__(self):
        self.positions = []
        self.colors = []
        self.parts = {}
        self.order = []

    def tri(self, a, b, c, color, outward, part="body"):
        if dot(cross(sub(b, a), sub(c, a)), outward) < 0:
            b, c = c, b
        if part not in self.parts:
            self.parts[part] = []
            self.order.append(part)
        base = len(self.positions)
        for p in (a, b, c):
            self.positions.append(p)
            self.colors.append(color)
        self.parts[part].extend((base, base + 1, base + 2))

    def quad(self, a, b, c, d, color, outward, part="body"):
        self.tri(a, b, c, color, outward, part)
        self.tri(a, c, d, color, outward, part)

    def box(self, center, size, color, yaw=0.0, top=None, part="body"):
        """An upright box, turned by `yaw` degrees about its centre; `top` colours its lid."""
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2

        def at(x, y, z):
            p = rotate_y((x, y, z), yaw)
            return (center[0] + p[0], center[1] + p[1], center[2] + p[2])

        corners = {(sx, sy, sz): at(sx * hx, sy * hy, sz * hz)
                   for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)}
        faces = [
            ((1, 0, 0), [(1, -1, -1), (1, 1, -1), (1, 1, 1), (1, -1, 1)]),
            ((-1, 0, 0), [(-1, -1, -1), (-1, -1, 1), (-1, 1, 1), (-1, 1, -1)]),
            ((0, 1, 0), [(-1, 1, -1), (-1, 1, 1), (1, 1, 1), (1, 1, -1)]),
            ((0, -1, 0), [(-1, -1, -1), (1, -1, -1), (1, -1, 1), (-1, -1, 1)]),
            ((0, 0, 1), [(-1, -1, 1), (1, -1, 1), (1, 1, 1), (-1, 1, 1)]),
            ((0, 0, -1), [(-1, -1, -1), (-1, 1, -1), (1, 1, -1), (1, -1, -1)]),
        ]
        for normal, keys in faces:
            out = rotate_y(normal, yaw)
            c = top if (top is not None and normal[1] == 1) else color
            self.quad(*[corners[k] for k in keys], c, out, part)

    def prism(self, center, radius, height, sides, color, top_radius=None, top=None,
              part="body"):
        """An upright n-sided prism (a cone or a frustum with `top_radius`), base at center."""
        top_radius = radius if top_radius is None else top_radius
        cx, cy, cz = center
        ring = []
        for i in range(sides):
            a = 2 * math.pi * (i + 0.5) / sides
            ring.append((math.cos(a), math.sin(a)))
        for i in range(sides):
            (c0, s0), (c1, s1) = ring[i], ring[(i + 1) % sides]
            b0 = (cx + c0 * radius, cy, cz + s0 * radius)
            b1 = (cx + c1 * radius, cy, cz + s1 * radius)
            t0 = (cx + c0 * top_radius, cy + height, cz + s0 * top_radius)
            t1 = (cx + c1 * top_radius, cy + height, cz + s1 * top_radius)
            mid = ((c0 + c1) / 2, 0.0, (s0 + s1) / 2)
            if top_radius > 0:
                self.quad(b0, b1, t1, t0, color, mid, part)
                self.tri((cx, cy + height, cz), t0, t1, top or color, (0, 1, 0), part)
            else:
                self.tri(b0, b1, (cx, cy + height, cz), color, mid, part)
            self.tri((cx, cy, cz), b1, b0, color, (0, -1, 0), part)

    def ring_xy(self, center, radius, thickness, depth, segments, color, part="body"):
        """A ring standing upright in the x-y plane, made of boxes-like segments."""
        cx, cy, cz = center
        inner, outer = radius - thickness / 2, radius + thickness / 2
        for i in range(segments):
            a0 = 2 * math.pi * i / segments
            a1 = 2 * math.pi * (i + 1) / segments
            pts = {}
            for key, a in (("0", a0), ("1", a1)):
                for rk, r in (("i", inner), ("o", outer)):
                    for zk, z in (("f", -depth / 2), ("b", depth / 2)):
                        pts[key + rk + zk] = (cx + math.cos(a) * r, cy + math.sin(a) * r, cz + z)
            am = (a0 + a1) / 2
            radial = (math.cos(am), math.sin(am), 0)
            inward = (-radial[0], -radial[1], 0)
            self.quad(pts["0of"], pts["1of"], pts["1ob"], pts["0ob"], color, radial, part)
            self.quad(pts["0if"], pts["1if"], pts["1ib"], pts["0ib"], color, inward, part)
            self.quad(pts["0if"], pts["1if"], pts["1of"], pts["0of"], color, (0, 0, -1), part)
            self.quad(pts["0ib"], pts["1ib"], pts["1ob"], pts["0ob"], color, (0, 0, 1), part)

    def to_json(self):
        flat = []
        for p in self.positions:
            flat.extend(round(v, 3) for v in p)
        cols = []
        for c in self.colors:
            cols.extend(round(v, 3) for v in c)
        return {"positions": flat, "colors": cols,
                "sub_meshes": [{"name": n, "triangles": self.parts[n]} for n in self.order]}
