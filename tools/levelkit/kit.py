"""The content kit: prop meshes and the prefabs that place them with their colliders and
trigger components. Every prefab root is named after the prop; ids inside a prefab are its own.
"""

import math
import random

from levelkit.ids import Ids
from levelkit.mesh import Mesh
from levelkit.objects import component, game_object, ref

MATERIAL = "materials/kit/vertex_colour.json"
# The component of a bay prefab (Parking, CutSceneTriger) that the scene sets for each placement.
BAY_COMPONENT = 100

OLIVE = (0.36, 0.4, 0.22)
DARK_OLIVE = (0.25, 0.29, 0.16)
KHAKI = (0.62, 0.55, 0.38)
SAND = (0.78, 0.7, 0.5)
WOOD = (0.5, 0.34, 0.18)
DARK_WOOD = (0.36, 0.24, 0.13)
STEEL = (0.45, 0.47, 0.5)
DARK_STEEL = (0.25, 0.26, 0.28)
CONCRETE = (0.66, 0.65, 0.62)
WHITE = (0.93, 0.93, 0.9)
RED = (0.85, 0.12, 0.1)
ORANGE = (1.0, 0.45, 0.05)
YELLOW = (1.0, 0.82, 0.1)
BLUE = (0.15, 0.35, 0.8)
GREEN = (0.2, 0.5, 0.18)
LEAF = (0.18, 0.42, 0.16)
PINE = (0.1, 0.3, 0.15)
TRUNK = (0.4, 0.27, 0.15)
ROCK = (0.48, 0.46, 0.43)
SKIN = (0.85, 0.65, 0.5)
BLACK = (0.08, 0.08, 0.08)
GLASS = (0.45, 0.6, 0.7)
ROOF_RED = (0.62, 0.22, 0.15)
CYAN = (0.1, 0.85, 0.9)


def renderer(ids, mesh_path):
    return component(ids(), "MeshRenderer", {"mesh_asset": mesh_path, "materials": [MATERIAL]})


def box_collider(ids, size, center=(0, 0, 0), trigger=False):
    fields = {"size": [round(v, 3) for v in size], "center": [round(v, 3) for v in center]}
    if trigger:
        fields["is_trigger"] = True
    return component(ids(), "BoxCollider", fields)


def striped_bar(m, center, length, height, depth, yaw=0.0, a=RED, b=WHITE, stripes=6):
    step = length / stripes
    for i in range(stripes):
        x = -length / 2 + step * (i + 0.5)
        off = (x * math.cos(math.radians(yaw)), 0, -x * math.sin(math.radians(yaw)))
        m.box((center[0] + off[0], center[1], center[2] + off[2]), (step, height, depth),
              a if i % 2 == 0 else b, yaw)


# ---- meshes: each returns (mesh, solid box size, solid box centre) or a trigger-only prop ----

def tent():
    m = Mesh()
    w, d, h = 5.0, 7.0, 3.0
    # Two sloping roof panels and the gable ends.
    fl, fr, bl, br = (-w / 2, 0, d / 2), (w / 2, 0, d / 2), (-w / 2, 0, -d / 2), (w / 2, 0, -d / 2)
    rf, rb = (0, h, d / 2), (0, h, -d / 2)
    m.quad(bl, fl, rf, rb, OLIVE, (-1, 0.6, 0))
    m.quad(fr, br, rb, rf, DARK_OLIVE, (1, 0.6, 0))
    m.tri(fl, fr, rf, KHAKI, (0, 0, 1))
    m.tri(bl, br, rb, KHAKI, (0, 0, -1))
    m.box((0, 0.9, d / 2 + 0.01), (1.2, 1.8, 0.02), BLACK)
    return m, (w, h, d), (0, h / 2, 0)


def crate():
    m = Mesh()
    m.box((0, 0.6, 0), (1.2, 1.2, 1.2), WOOD, top=DARK_WOOD)
    m.box((0, 0.6, 0.61), (1.25, 0.15, 0.02), DARK_WOOD)
    return m, (1.2, 1.2, 1.2), (0, 0.6, 0)


def barrel():
    m = Mesh()
    m.prism((0, 0, 0), 0.4, 1.2, 8, RED, top=DARK_STEEL)
    m.prism((0, 0.4, 0), 0.42, 0.12, 8, WHITE)
    m.prism((0, 0.8, 0), 0.42, 0.12, 8, WHITE)
    return m, (0.85, 1.2, 0.85), (0, 0.6, 0)


def sandbags():
    m = Mesh()
    for row in range(3):
        for i in range(5 - row):
            x = -1.6 + 0.8 * i + 0.4 * row
            m.box((x, 0.2 + 0.38 * row, 0), (0.78, 0.38, 0.6), KHAKI if (i + row) % 2 else SAND)
    return m, (4.0, 1.15, 0.6), (0, 0.57, 0)


def fence():
    m = Mesh()
    for x in (-3.9, 0, 3.9):
        m.box((x, 0.9, 0), (0.15, 1.8, 0.15), DARK_WOOD)
    for y in (0.5, 1.4):
        m.box((0, y, 0), (8.0, 0.12, 0.06), WOOD)
    return m, (8.0, 1.8, 0.3), (0, 0.9, 0)


def tower():
    m = Mesh()
    for x in (-1.6, 1.6):
        for z in (-1.6, 1.6):
            m.box((x, 4, z), (0.3, 8, 0.3), DARK_WOOD)
    m.box((0, 8.1, 0), (4.0, 0.3, 4.0), WOOD)
    m.box((0, 8.8, 1.9), (4.0, 1.2, 0.15), DARK_OLIVE)
    m.box((0, 8.8, -1.9), (4.0, 1.2, 0.15), DARK_OLIVE)
    m.box((1.9, 8.8, 0), (0.15, 1.2, 4.0), DARK_OLIVE)
    m.box((-1.9, 8.8, 0), (0.15, 1.2, 4.0), DARK_OLIVE)
    m.prism((0, 10.6, 0), 3.0, 1.6, 4, OLIVE, top_radius=0)
    return m, (3.6, 11, 3.6), (0, 5.5, 0)


def barrier():
    m = Mesh()
    m.box((-1.4, 0.5, 0), (0.2, 1.0, 0.4), WHITE)
    m.box((1.4, 0.5, 0), (0.2, 1.0, 0.4), WHITE)
    striped_bar(m, (0, 0.85, 0), 3.2, 0.3, 0.12)
    striped_bar(m, (0, 0.45, 0), 3.2, 0.3, 0.12, a=WHITE, b=RED)
    return m, (3.2, 1.0, 0.4), (0, 0.5, 0)


def cone():
    m = Mesh()
    m.box((0, 0.03, 0), (0.6, 0.06, 0.6), BLACK)
    m.prism((0, 0.06, 0), 0.25, 0.3, 8, ORANGE, top_radius=0.17)
    m.prism((0, 0.36, 0), 0.17, 0.15, 8, WHITE, top_radius=0.13)
    m.prism((0, 0.51, 0), 0.13, 0.25, 8, ORANGE, top_radius=0.0)
    return m, (0.6, 0.76, 0.6), (0, 0.38, 0)


def building(seed):
    rnd = random.Random(seed)
    m = Mesh()
    w, d = rnd.choice([(8, 10), (10, 8), (9, 9), (12, 8)])
    floors = rnd.randint(1, 3)
    h = 3.2 * floors
    wall = rnd.choice([CONCRETE, SAND, (0.75, 0.68, 0.58), (0.7, 0.7, 0.66)])
    m.box((0, h / 2, 0), (w, h, d), wall)
    for f in range(floors):
        y = 1.8 + 3.2 * f
        for i in range(int(w // 3)):
            x = -w / 2 + 1.5 + 3 * i
            m.box((x, y, d / 2 + 0.02), (1.1, 1.2, 0.04), GLASS)
            m.box((x, y, -d / 2 - 0.02), (1.1, 1.2, 0.04), GLASS)
    m.box((0, 1.1, d / 2 + 0.03), (1.4, 2.2, 0.04), DARK_WOOD)
    m.prism((0, h, 0), max(w, d) * 0.72, 2.2, 4, ROOF_RED, top_radius=0)
    return m, (w, h, d), (0, h / 2, 0)


def tree(seed):
    rnd = random.Random(seed)
    m = Mesh()
    h = rnd.uniform(5, 9)
    m.prism((0, 0, 0), 0.3, h * 0.35, 6, TRUNK)
    if seed % 2:
        m.prism((0, h * 0.3, 0), h * 0.28, h * 0.45, 7, PINE, top_radius=0)
        m.prism((0, h * 0.55, 0), h * 0.2, h * 0.45, 7, PINE, top_radius=0)
    else:
        m.prism((0, h * 0.3, 0), h * 0.22, h * 0.5, 7, LEAF, top_radius=h * 0.12)
        m.prism((0, h * 0.8, 0), h * 0.12, h * 0.2, 7, LEAF, top_radius=0)
    return m, (0.7, h * 0.4, 0.7), (0, h * 0.2, 0)


def rock(seed):
    rnd = random.Random(seed)
    m = Mesh()
    r = rnd.uniform(1.2, 2.5)
    m.prism((0, -0.3, 0), r, r * 0.9, rnd.randint(5, 7), ROCK, top_radius=r * 0.45,
            top=(0.55, 0.53, 0.5))
    return m, (r * 1.6, r * 0.9, r * 1.6), (0, r * 0.3, 0)


def bay_marking():
    m = Mesh()
    w, d = 5.0, 9.0
    for x in (-w / 2, w / 2):
        m.box((x, 0.03, 0), (0.3, 0.06, d), YELLOW)
    m.box((0, 0.03, d / 2), (w + 0.3, 0.06, 0.3), YELLOW)
    m.box((0, 0.03, -d / 2), (w + 0.3, 0.06, 0.3), YELLOW)
    m.box((0, 0.02, 0), (w - 0.3, 0.04, d - 0.3), BLUE)
    m.prism((0, 0.06, 0), 1.0, 0.02, 3, WHITE)
    # The beacon: banded columns at the far corners, a lamp on each, seen over the hills.
    for x in (-w / 2 - 0.8, w / 2 + 0.8):
        for band in range(6):
            m.prism((x, band * 4.0, d / 2), 0.45, 4.0, 8, CYAN if band % 2 == 0 else WHITE,
                    top_radius=0.4)
        m.prism((x, 24.0, d / 2), 1.3, 1.4, 8, YELLOW, top_radius=1.3)
        m.prism((x, 25.4, d / 2), 1.3, 1.4, 8, YELLOW, top_radius=0.0)
    return m


# Across the checkpost: the frame's posts and the bollards either side of the barrier.
CHECKPOST_POSTS = (-6.5, 6.5)
CHECKPOST_BOLLARDS = (-3.8, 3.8)


def checkpost():
    m = Mesh()
    m.box((-5.2, 1.6, 0), (2.2, 3.2, 2.2), CONCRETE)
    m.box((-5.2, 1.8, 1.12), (1.2, 0.9, 0.04), GLASS)
    m.prism((-5.2, 3.2, 0), 1.8, 0.8, 4, DARK_OLIVE, top_radius=0)
    for x in CHECKPOST_BOLLARDS:
        m.box((x, 0.6, 0), (0.4, 1.2, 0.4), WHITE)
    for x in CHECKPOST_POSTS:
        m.box((x, 2.5, 0), (0.5, 5.0, 0.5), DARK_OLIVE)
    m.box((0, 5.2, 0), (13.5, 0.6, 0.6), OLIVE)
    return m


def checkpost_arm():
    m = Mesh()
    striped_bar(m, (3.8, 0, 0), 7.6, 0.25, 0.2, stripes=8)
    return m


def ring():
    m = Mesh()
    m.ring_xy((0, 6, 0), 6.0, 0.8, 0.8, 16, ORANGE)
    m.prism((0, -1, 0), 0.4, 1.6, 6, YELLOW)
    return m


def buoy():
    m = Mesh()
    m.prism((0, -0.5, 0), 0.7, 1.2, 8, RED, top_radius=0.4)
    m.prism((0, 0.7, 0), 0.12, 1.2, 6, WHITE)
    return m, (1.4, 1.7, 1.4), (0, 0.35, 0)


def landing_zone():
    m = Mesh()
    m.prism((0, 0, 0), 7.0, 0.08, 16, DARK_STEEL)
    m.prism((0, 0.08, 0), 6.4, 0.02, 16, YELLOW)
    m.prism((0, 0.1, 0), 6.0, 0.02, 16, DARK_STEEL)
    m.box((-1.6, 0.13, 0), (0.6, 0.04, 4.4), WHITE)
    m.box((1.6, 0.13, 0), (0.6, 0.04, 4.4), WHITE)
    m.box((0, 0.13, 0), (2.6, 0.04, 0.6), WHITE)
    return m


def helipad(depth=3.0):
    """A square concrete plinth `depth` deep with the landing marking on top; its origin is the
    top of the plinth."""
    m = Mesh()
    m.box((0, -depth / 2, 0), (13.0, depth, 13.0), CONCRETE, top=(0.55, 0.55, 0.52))
    for k in (-1, 1):
        m.box((k * 6.3, 0.02, 0), (0.4, 0.04, 13.0), YELLOW)
        m.box((0, 0.02, k * 6.3), (13.0, 0.04, 0.4), YELLOW)
    m.prism((0, 0.0, 0), 5.6, 0.03, 16, DARK_STEEL)
    m.prism((0, 0.03, 0), 5.0, 0.02, 16, YELLOW)
    m.prism((0, 0.05, 0), 4.6, 0.02, 16, DARK_STEEL)
    m.box((-1.6, 0.08, 0), (0.6, 0.04, 4.4), WHITE)
    m.box((1.6, 0.08, 0), (0.6, 0.04, 4.4), WHITE)
    m.box((0, 0.08, 0), (2.6, 0.04, 0.6), WHITE)
    return m


def person(uniform):
    m = Mesh()
    shirt, trousers = (OLIVE, DARK_OLIVE) if uniform else (BLUE, (0.3, 0.3, 0.35))
    m.box((-0.14, 0.45, 0), (0.2, 0.9, 0.25), trousers)
    m.box((0.14, 0.45, 0), (0.2, 0.9, 0.25), trousers)
    m.box((0, 1.2, 0), (0.55, 0.65, 0.3), shirt)
    m.box((-0.36, 1.15, 0), (0.15, 0.6, 0.18), shirt)
    m.box((0.36, 1.15, 0), (0.15, 0.6, 0.18), shirt)
    m.box((0, 1.68, 0), (0.28, 0.3, 0.28), SKIN)
    m.box((0, 1.86, 0), (0.34, 0.1 if uniform else 0.06, 0.34), DARK_OLIVE if uniform else BLACK)
    return m


def cruise_ship():
    m = Mesh()
    m.box((0, 2, 0), (22, 8, 110), WHITE, top=(0.6, 0.45, 0.3))
    m.box((0, -1.8, 0), (22.2, 1.2, 110.2), RED)
    m.prism((0, -2.0, 55), 11.0, 8.0, 3, WHITE, top_radius=0.5)
    for level in range(3):
        m.box((0, 7 + 3 * level, -18 + 4 * level), (18 - 2 * level, 3, 50 - 8 * level), WHITE)
        m.box((0, 7.3 + 3 * level, -18 + 4 * level), (18.1 - 2 * level, 0.8, 50.1 - 8 * level),
              BLUE)
    m.prism((0, 16, -22), 2.4, 6, 10, RED, top_radius=2.0, top=BLACK)
    return m


def pier():
    m = Mesh()
    m.box((0, -2.5, 0), (16, 5.4, 40), CONCRETE, top=(0.55, 0.55, 0.52))
    for x in (-7.6, 7.6):
        for z in range(-18, 19, 6):
            m.box((x, 0.45, z), (0.5, 0.5, 0.5), YELLOW)
    return m, (16, 5.4, 40), (0, -2.5, 0)


def crane():
    m = Mesh()
    for x in (-3, 3):
        for z in (-3, 3):
            m.box((x, 9, z), (0.6, 18, 0.6), YELLOW)
    m.box((0, 18.5, 6), (1.5, 1.5, 30), YELLOW)
    m.box((0, 17, -6), (3, 3, 4), DARK_STEEL)
    m.box((0, 12, 18), (0.1, 12, 0.1), BLACK)
    m.box((0, 6, 18), (2, 1, 2), ORANGE)
    return m, (7, 19, 7), (0, 9.5, 0)


def radar_tower():
    m = Mesh()
    m.prism((0, 0, 0), 3.0, 22, 6, STEEL, top_radius=1.0)
    m.box((0, 22.5, 0), (3.0, 1.0, 3.0), DARK_STEEL)
    m.box((0, 25, 0), (9.0, 3.5, 0.4), WHITE)
    m.prism((0, 27, 0), 0.2, 3, 4, RED)
    return m, (6, 26, 6), (0, 13, 0)


def hangar():
    m = Mesh()
    m.box((0, 4, 0), (24, 8, 30), (0.55, 0.57, 0.52))
    m.prism((0, 8, 0), 17, 3, 4, DARK_OLIVE, top_radius=0)
    m.box((0, 3.2, 15.02), (16, 6.4, 0.05), DARK_STEEL)
    return m, (24, 8, 30), (0, 4, 0)


def lighthouse():
    m = Mesh()
    for i in range(5):
        m.prism((0, 4 * i, 0), 3.0 - 0.3 * i, 4, 10, RED if i % 2 else WHITE,
                top_radius=2.7 - 0.3 * i)
    m.prism((0, 20, 0), 1.8, 2.5, 10, YELLOW, top_radius=1.8)
    m.prism((0, 22.5, 0), 2.2, 2, 10, RED, top_radius=0)
    return m, (6, 24, 6), (0, 12, 0)


def puddle():
    m = Mesh()
    m.prism((0, 0.03, 0), 3.0, 0.02, 10, (0.2, 0.3, 0.4))
    return m


def trailer_dummy():
    m = Mesh()
    m.box((0, 1.6, 5.0), (2.5, 2.4, 2.6), OLIVE, top=DARK_OLIVE)
    m.box((0, 1.9, 6.34), (2.2, 0.9, 0.05), GLASS)
    m.box((0, 1.05, -1.5), (2.6, 0.3, 11.0), DARK_STEEL)
    # The loading ramp at the back.
    m.quad((-1.2, 1.2, -7.0), (1.2, 1.2, -7.0), (1.2, 0.02, -10.0), (-1.2, 0.02, -10.0), STEEL,
           (0, 1, -0.4))
    for z in (5.4, -2.0, -5.0):
        for x in (-1.1, 1.1):
            m.box((x, 0.55, z), (0.45, 1.1, 1.1), BLACK)
    return m


def helicopter_dummy():
    m = Mesh()
    m.box((0, 1.6, 0), (2.4, 2.2, 5.0), DARK_OLIVE, top=OLIVE)
    m.box((0, 1.8, 2.6), (2.0, 1.4, 0.4), GLASS)
    m.box((0, 2.0, -5.5), (0.5, 0.6, 6.5), DARK_OLIVE)
    m.box((0, 2.8, -8.5), (0.15, 1.8, 0.9), DARK_OLIVE)
    m.box((0, 3.0, 0), (0.3, 0.6, 0.3), BLACK)
    m.box((0, 3.35, 0), (13, 0.08, 0.45), BLACK)
    m.box((0, 3.35, 0), (0.45, 0.08, 13), BLACK)
    for x in (-1.3, 1.3):
        m.box((x, 0.15, 0), (0.15, 0.15, 4.5), BLACK)
    return m


def bridge():
    m = Mesh()
    for x in (-4.6, 4.6):
        for z in range(-20, 21, 4):
            m.box((x, 0.6, z), (0.2, 1.2, 0.2), DARK_WOOD)
        m.box((x, 1.15, 0), (0.2, 0.15, 41), WOOD)
    for z in (-16, -5, 5, 16):
        m.box((0, -4, z), (9.5, 8.0, 0.8), DARK_WOOD)
    return m


def water_plane():
    """A flat square of 1 x 1 in x-z, facing up; the surface is scaled to its size."""
    m = Mesh()
    m.quad((-0.5, 0, -0.5), (-0.5, 0, 0.5), (0.5, 0, 0.5), (0.5, 0, -0.5), (1, 1, 1), (0, 1, 0),
           "water")
    return m


SOLID_PROPS = {
    "tent": tent, "crate": crate, "sandbags": sandbags, "fence": fence,
    "tower": tower, "buoy": buoy, "pier": pier, "crane": crane, "radar_tower": radar_tower,
    "hangar": hangar, "lighthouse": lighthouse,
}
HIT_PROPS = {"barrier": barrier, "cone": cone, "barrel": barrel}
VARIANTS = {"building": (building, 6), "tree": (tree, 6), "rock": (rock, 5)}


def solid_prefab(name, mesh_path, size, center):
    ids = Ids()
    return {"object": game_object(ids(), name, components=[
        renderer(ids, mesh_path), box_collider(ids, size, center)])}


def hit_prefab(name, mesh_path, size, center):
    """A bright obstacle: solid, with a slightly larger zone that counts the player's hits."""
    ids = Ids()
    zone = [size[0] + 0.6, size[1] + 0.4, size[2] + 0.6]
    return {"object": game_object(ids(), name, components=[
        renderer(ids, mesh_path), box_collider(ids, size, center)],
        children=[game_object(ids(), "HitZone", components=[
            box_collider(ids, zone, center, trigger=True), component(ids(), "HitCollider")])])}


def write_kit(out):
    """Writes the kit's meshes and prefabs through `out(path, json)`."""
    for name, make in SOLID_PROPS.items():
        mesh, size, center = make()
        out(f"meshes/kit/{name}.json", mesh.to_json())
        out(f"prefabs/kit/{name}.json", solid_prefab(name, f"meshes/kit/{name}.json", size, center))
    for name, make in HIT_PROPS.items():
        mesh, size, center = make()
        out(f"meshes/kit/{name}.json", mesh.to_json())
        out(f"prefabs/kit/{name}.json", hit_prefab(name, f"meshes/kit/{name}.json", size, center))
    for name, (make, count) in VARIANTS.items():
        for i in range(count):
            mesh, size, center = make(i)
            out(f"meshes/kit/{name}_{i}.json", mesh.to_json())
            out(f"prefabs/kit/{name}_{i}.json",
                solid_prefab(name, f"meshes/kit/{name}_{i}.json", size, center))
    for name, make in {"bay_marking": bay_marking, "checkpost": checkpost,
                       "checkpost_arm": checkpost_arm, "ring": ring, "landing_zone": landing_zone,
                       "helipad": helipad,
                       "cruise_ship": cruise_ship, "puddle": puddle, "bridge": bridge,
                       "trailer_dummy": trailer_dummy, "helicopter_dummy": helicopter_dummy,
                       "water_plane": water_plane, "arrow": arrow}.items():
        out(f"meshes/kit/{name}.json", make().to_json())
    out("meshes/kit/soldier.json", person(True).to_json())
    out("meshes/kit/civilian.json", person(False).to_json())
    write_special_prefabs(out)


def radar_mark(ids):
    """What the radar shows of a target while it is active: an empty object tagged
    "checkPoint", with no collider, so that nothing collects it."""
    return game_object(ids(), "RadarMark", tag="checkPoint")


def write_special_prefabs(out):
    # A parking bay: marking, beacon and the volume that fills the bar. `last` and `ParkingBar`
    # are set per placement.
    ids = Ids()
    out("prefabs/kit/parking_bay.json", {"object": game_object(
        ids(), "parking_bay", active=False, components=[
            box_collider(ids, (5.0, 4.0, 9.0), (0, 2.0, 0), trigger=True),
            component(BAY_COMPONENT, "Parking", {"last": False})],
        children=[game_object(ids(), "Marking", components=[
            renderer(ids, "meshes/kit/bay_marking.json")]), radar_mark(ids)])})

    # A checkpost: the gate house and frame, a barrier arm hinged at the left post that the
    # zone opens for the player. The house, the frame's posts and the bollards are solid.
    ids = Ids()
    arm = ids()
    root = ids()
    house = [renderer(ids, "meshes/kit/checkpost.json"),
             box_collider(ids, (2.2, 3.2, 2.2), (-5.2, 1.6, 0))]
    children = [
        game_object(arm, "Arm", {"position": [-3.8, 1.1, 0]}, components=[
            renderer(ids, "meshes/kit/checkpost_arm.json"),
            component(ids(), "Animation", {"clips": ["CheckpostAnim", "ChekpostCloseAnim"]})]),
        game_object(ids(), "OpenZone", components=[
            box_collider(ids, (7.0, 4.0, 24.0), (0, 2.0, 0), trigger=True),
            component(ids(), "CheckpostTrigger", {"CheckpostTriger": ref(arm)})])]
    frame = [box_collider(ids, (0.5, 5.0, 0.5), (x, 2.5, 0)) for x in CHECKPOST_POSTS]
    frame += [box_collider(ids, (0.4, 1.2, 0.4), (x, 0.6, 0)) for x in CHECKPOST_BOLLARDS]
    out("prefabs/kit/checkpost_gate.json", {"object": game_object(
        root, "checkpost_gate", components=house + frame, children=children)})

    # A ring of the ship's chain: it goes when the ship passes through.
    ids = Ids()
    out("prefabs/kit/checkpoint_ring.json", {"object": game_object(
        ids(), "checkpoint_ring", components=[
            renderer(ids, "meshes/kit/ring.json"),
            box_collider(ids, (11.0, 10.0, 4.0), (0, 4.0, 0), trigger=True),
            component(ids(), "CheckPointsScript")],
        children=[radar_mark(ids)])})

    # The helicopter's landing zone; the scene sets what the landing hides and completes.
    ids = Ids()
    out("prefabs/kit/landing_zone.json", {"object": game_object(
        ids(), "landing_zone", components=[
            renderer(ids, "meshes/kit/landing_zone.json"),
            box_collider(ids, (12.0, 4.0, 12.0), (0, 2.0, 0), trigger=True),
            component(BAY_COMPONENT, "CutSceneTriger")],
        children=[radar_mark(ids)])})

    # Soldiers and civilians: the hit component acts only on the tag "Soldier", which both wear.
    hit_sound = 100
    for name, mesh in (("soldier", "meshes/kit/soldier.json"),
                       ("civilian", "meshes/kit/civilian.json")):
        ids = Ids()
        out(f"prefabs/kit/{name}.json", {"object": game_object(
            ids(), name, tag="Soldier", components=[
                renderer(ids, mesh),
                box_collider(ids, (0.9, 1.9, 0.9), (0, 0.95, 0), trigger=True),
                component(hit_sound, "AudioSource",
                          {"clip": "sounds/hit.ogg", "play_on_awake": False}),
                component(ids(), "Animation", {"clips": ["death"]}),
                component(ids(), "CivillianHitTriger", {"HitSound": ref(hit_sound)})])})

    # The cruise ship at anchor: its deck is solid, so the helicopter lands on it.
    ids = Ids()
    out("prefabs/kit/cruise_ship.json", {"object": game_object(
        ids(), "cruise_ship", components=[
            renderer(ids, "meshes/kit/cruise_ship.json"),
            box_collider(ids, (22, 8, 110), (0, 2, 0))])})

    for name in ("puddle", "bridge", "trailer_dummy", "helicopter_dummy"):
        ids = Ids()
        comps = [renderer(ids, f"meshes/kit/{name}.json")]
        if name == "trailer_dummy":
            comps.append(box_collider(ids, (2.6, 2.0, 13.0), (0, 1.4, -1.0)))
        if name == "helicopter_dummy":
            comps.append(box_collider(ids, (2.4, 2.2, 5.0), (0, 1.6, 0)))
        out(f"prefabs/kit/{name}.json", {"object": game_object(ids(), name, components=comps)})


def write_clips(out):
    out("animations/CheckpostAnim.json", {"length": 1.0, "wrap": "once", "curves": [
        {"path": "", "property": "rotation",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1.0, "value": [0, 0, 80]}]}]})
    out("animations/ChekpostCloseAnim.json", {"length": 1.0, "wrap": "once", "curves": [
        {"path": "", "property": "rotation",
         "keys": [{"time": 0, "value": [0, 0, 80]}, {"time": 1.0, "value": [0, 0, 0]}]}]})
    out("animations/death.json", {"length": 0.8, "wrap": "once", "curves": [
        {"path": "", "property": "rotation",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.8, "value": [-90, 0, 0]}]}]})
    out("animations/wheel_spin.json", {"length": 0.5, "wrap": "loop", "curves": [
        {"path": "", "property": "rotation",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.25, "value": [180, 0, 0]},
                  {"time": 0.5, "value": [360, 0, 0]}]}]})
    out("materials/kit/vertex_colour.json", {"shader": "Standard",
                                             "colors": {"_Color": [1, 1, 1, 1]}})


def arrow():
    m = Mesh()
    m.box((0, 0, -0.3), (0.35, 0.15, 1.0), YELLOW)
    m.tri((-0.6, 0, 0.2), (0.6, 0, 0.2), (0, 0, 1.0), YELLOW, (0, 1, 0))
    m.tri((-0.6, 0, 0.2), (0.6, 0, 0.2), (0, 0, 1.0), ORANGE, (0, -1, 0))
    return m


def traffic_car():
    """A civilian car, 4.2 m long, its wheels apart (they turn)."""
    m = Mesh()
    red = (0.72, 0.14, 0.12)
    m.box((0, 0.75, 0), (1.9, 0.7, 4.2), red, top=(0.62, 0.12, 0.1))
    m.box((0, 1.4, -0.3), (1.7, 0.6, 2.2), red)
    m.box((0, 1.42, 0.82), (1.6, 0.45, 0.04), GLASS)
    m.box((0, 1.42, -1.42), (1.6, 0.45, 0.04), GLASS)
    for x in (-0.86, 0.86):
        m.box((x, 1.42, -0.3), (0.04, 0.42, 1.9), GLASS)
    for x in (-0.6, 0.6):
        m.box((x, 0.8, 2.11), (0.35, 0.18, 0.04), WHITE)
        m.box((x, 0.8, -2.11), (0.3, 0.14, 0.04), RED)
    m.box((0, 0.45, 2.15), (1.95, 0.2, 0.15), BLACK)
    m.box((0, 0.45, -2.15), (1.95, 0.2, 0.15), BLACK)
    return m
