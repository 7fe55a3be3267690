"""Height-field terrain and roads along splines for one level.

Heights are in metres above the water level (y = 0). The ground is a grid of COLUMNS x ROWS
samples over SIZE x SIZE metres centred on the level's origin; it sits BASE metres below the
water level and spans DEPTH metres, the range a height-field sample (0..1) covers.
Roads are drawn as their own meshes and collide as triangle meshes; the ground under a road is
pressed just below it so that it never shows through.
"""

import math
import random

from levelkit.mesh import Mesh

SIZE = 960.0
COLUMNS = ROWS = 81
CELL = SIZE / (COLUMNS - 1)
BASE = -30.0
DEPTH = 170.0
ROAD_STEP = 4.0


def catmull_rom(points, step):
    """Points every ~`step` metres along a centripetal-free uniform Catmull-Rom through
    `points` (x, z), ends included."""
    pts = [points[0]] + list(points) + [points[-1]]
    out = []
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        length = math.dist(p1, p2)
        n = max(1, int(length / step))
        for k in range(n):
            t = k / n
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * ((2 * p1[j]) + (-p0[j] + p2[j]) * t
                                    + (2 * p0[j] - 5 * p1[j] + 4 * p2[j] - p3[j]) * t2
                                    + (-p0[j] + 3 * p1[j] - 3 * p2[j] + p3[j]) * t3)
                             for j in range(2)))
    out.append(tuple(points[-1]))
    return out


class Noise:
    """Smooth value noise from a handful of seeded waves."""

    def __init__(self, seed, waves=7, scale=1.0):
        rnd = random.Random(seed)
        self.waves = []
        for i in range(waves):
            wavelength = rnd.uniform(90, 420) * scale
            angle = rnd.uniform(0, math.pi)
            self.waves.append((math.cos(angle) / wavelength, math.sin(angle) / wavelength,
                               rnd.uniform(0, 2 * math.pi), rnd.uniform(0.4, 1.0)))
        self.total = sum(w[3] for w in self.waves)

    def __call__(self, x, z):
        s = sum(a * math.sin(2 * math.pi * (kx * x + kz * z) + ph)
                for kx, kz, ph, a in self.waves)
        return 0.5 + 0.5 * s / self.total


def distance_to_polyline(p, line):
    best, best_i, best_t = 1e9, 0, 0.0
    for i in range(len(line) - 1):
        a, b = line[i], line[i + 1]
        dx, dz = b[0] - a[0], b[1] - a[1]
        ll = dx * dx + dz * dz
        t = 0.0 if ll == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dz) / ll))
        d = math.hypot(p[0] - (a[0] + t * dx), p[1] - (a[1] + t * dz))
        if d < best:
            best, best_i, best_t = d, i, t
    return best, best_i, best_t


class Road:
    def __init__(self, points, width, surface, bridge_min=2.0):
        self.control = points
        self.width = width
        self.surface = surface
        self.bridge_min = bridge_min
        self.samples = catmull_rom(points, ROAD_STEP)
        self.heights = []
        self.bridges = []

    def length(self):
        return sum(math.dist(self.samples[i], self.samples[i + 1])
                   for i in range(len(self.samples) - 1))

    def at(self, s):
        """Position (x, y, z) and yaw in degrees at `s` metres along the road (negative from the
        far end)."""
        if s < 0:
            s = self.length() + s
        walked = 0.0
        for i in range(len(self.samples) - 1):
            a, b = self.samples[i], self.samples[i + 1]
            seg = math.dist(a, b)
            if walked + seg >= s or i == len(self.samples) - 2:
                t = 0.0 if seg == 0 else max(0.0, min(1.0, (s - walked) / seg))
                x = a[0] + (b[0] - a[0]) * t
                z = a[1] + (b[1] - a[1]) * t
                y = self.heights[i] + (self.heights[i + 1] - self.heights[i]) * t
                return (x, y, z), math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))
            walked += seg
        raise ValueError("empty road")


class Terrain:
    """`shape(x, z)` gives the natural ground height; roads are laid on it with lay_roads()."""

    def __init__(self, shape, palette):
        self.shape = shape
        self.palette = palette
        self.grid = [[shape(self.x(c), self.z(r)) for c in range(COLUMNS)] for r in range(ROWS)]

    @staticmethod
    def x(c):
        return -SIZE / 2 + c * CELL

    @staticmethod
    def z(r):
        return -SIZE / 2 + r * CELL

    def height(self, x, z):
        """The ground as the height field's triangles give it (bilinear is close enough for
        placing props, which sit a little into the ground)."""
        fc = max(0.0, min(COLUMNS - 1.001, (x + SIZE / 2) / CELL))
        fr = max(0.0, min(ROWS - 1.001, (z + SIZE / 2) / CELL))
        c, r = int(fc), int(fr)
        tx, tz = fc - c, fr - r
        g = self.grid
        top = g[r][c] * (1 - tx) + g[r][c + 1] * tx
        bottom = g[r + 1][c] * (1 - tx) + g[r + 1][c + 1] * tx
        return top * (1 - tz) + bottom * tz

    def lay_roads(self, roads):
        for road in roads:
            natural = [self.height(x, z) for x, z in road.samples]
            smooth = []
            for i in range(len(natural)):
                window = natural[max(0, i - 6):i + 7]
                smooth.append(sum(window) / len(window))
            road.heights = [max(h, road.bridge_min if n < 0.5 else 0.6)
                            for h, n in zip(smooth, natural)]
            road.bridges = [n < 0.5 for n in natural]
        # Press the ground under every road to just below it; leave it under bridges.
        for r in range(ROWS):
            for c in range(COLUMNS):
                p = (self.x(c), self.z(r))
                for road in roads:
                    d, i, t = distance_to_polyline(p, road.samples)
                    reach = road.width / 2 + CELL * 1.1
                    if d > reach + 24:
                        continue
                    if road.bridges[i] or road.bridges[min(i + 1, len(road.bridges) - 1)]:
                        continue
                    y = road.heights[i] + (road.heights[min(i + 1, len(road.heights) - 1)]
                                           - road.heights[i]) * t - 0.35
                    w = 1.0 if d <= reach else 1.0 - (d - reach) / 24
                    self.grid[r][c] = self.grid[r][c] * (1 - w) + y * w

    def colour(self, h, slope):
        p = self.palette
        if h < 0.8:
            return p["shore"]
        if h > p.get("snow_line", 1e9):
            base = (0.92, 0.93, 0.95)
        elif h > p.get("high_line", 1e9):
            base = p["high"]
        else:
            base = p["ground"]
        # Rock shows through gradually on the steepest banks only, so that a slope reads as a
        # slope and not as a stain on the grass.
        t = max(0.0, min(1.0, (slope - 1.0) / 0.6)) * 0.7
        return tuple(b * (1 - t) + r * t for b, r in zip(base, p["rock"]))

    def to_mesh_json(self):
        heights, colors = [], []
        for r in range(ROWS):
            for c in range(COLUMNS):
                h = self.grid[r][c]
                heights.append(round(min(1.0, max(0.0, (h - BASE) / DEPTH)), 5))
                hx = self.grid[r][min(c + 1, COLUMNS - 1)] - self.grid[r][max(c - 1, 0)]
                hz = self.grid[min(r + 1, ROWS - 1)][c] - self.grid[max(r - 1, 0)][c]
                slope = math.hypot(hx, hz) / (2 * CELL)
                colors.extend(round(v, 3) for v in self.colour(h, slope))
        return heights, {"height_field": {"columns": COLUMNS, "rows": ROWS,
                                          "size": [SIZE, DEPTH, SIZE], "heights": heights,
                                          "colors": colors}}


SURFACES = {
    "asphalt": ((0.22, 0.22, 0.24), (0.95, 0.95, 0.9)),
    "dirt": ((0.5, 0.4, 0.28), None),
    "concrete": ((0.55, 0.55, 0.53), (0.95, 0.8, 0.1)),
    "planks": ((0.45, 0.3, 0.17), None),
}


def road_geometry(road):
    """The road's visible mesh and its collision mesh (vertices, triangles)."""
    mesh = Mesh()
    verts, tris = [], []
    colour, line = SURFACES[road.surface]
    shoulder = (colour[0] * 0.8, colour[1] * 0.8, colour[2] * 0.8)
    half = road.width / 2
    rows = []
    for i, (x, z) in enumerate(road.samples):
        a = road.samples[max(i - 1, 0)]
        b = road.samples[min(i + 1, len(road.samples) - 1)]
        dx, dz = b[0] - a[0], b[1] - a[1]
        ll = math.hypot(dx, dz) or 1.0
        nx, nz = dz / ll, -dx / ll
        y = road.heights[i]
        skirt = 0.0 if road.bridges[i] else 2.0
        drop = 0.0 if road.bridges[i] else 0.7
        rows.append([(x - nx * (half + skirt), y - drop, z - nz * (half + skirt)),
                     (x - nx * half, y, z - nz * half),
                     (x + nx * half, y, z + nz * half),
                     (x + nx * (half + skirt), y - drop, z + nz * (half + skirt))])
    for i in range(len(rows) - 1):
        r0, r1 = rows[i], rows[i + 1]
        surface = colour if not road.bridges[i] else SURFACES["planks"][0]
        for k in range(3):
            c = surface if k == 1 else shoulder
            mesh.quad(r0[k], r0[k + 1], r1[k + 1], r1[k], c, (0, 1, 0), "road")
        base = len(verts)
        verts.extend(r0)
        for k in range(3):
            tris.extend((base + k, base + 4 + k, base + 4 + k + 1))
            tris.extend((base + k, base + 4 + k + 1, base + k + 1))
        if line and i % 4 < 2:
            (x0, z0), (x1, z1) = road.samples[i], road.samples[i + 1]
            dx, dz = x1 - x0, z1 - z0
            ll = math.hypot(dx, dz) or 1.0
            nx, nz = dz / ll * 0.12, -dx / ll * 0.12
            y0, y1 = road.heights[i] + 0.03, road.heights[i + 1] + 0.03
            mesh.quad((x0 - nx, y0, z0 - nz), (x0 + nx, y0, z0 + nz), (x1 + nx, y1, z1 + nz),
                      (x1 - nx, y1, z1 - nz), line, (0, 1, 0), "road")
    verts.extend(rows[-1])
    return mesh, verts, tris
