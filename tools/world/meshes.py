import math
from emit import mesh_dump

def sub(a, b): return (a[0] - b[0], a[1] - b[1], a[2] - b[2])
def cross(a, b): return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])
def dot(a, b): return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]

def orient(verts, tris, outward):
    """Make cross(b-a, c-a) point along outward(centre) for every triangle."""
    out = []
    for a, b, c in tris:
        pa, pb, pc = verts[a], verts[b], verts[c]
        n = cross(sub(pb, pa), sub(pc, pa))
        if dot(n, n) < 1e-18:
            continue
        centre = tuple((pa[i] + pb[i] + pc[i]) / 3 for i in range(3))
        if dot(n, outward(centre)) < 0:
            b, c = c, b
        out += [a, b, c]
    return out

def roof():
    v = [(-0.5, 0, -0.5), (0.5, 0, -0.5), (0.5, 0, 0.5), (-0.5, 0, 0.5), (-0.5, 1, 0), (0.5, 1, 0)]
    t = [(0, 5, 1), (0, 4, 5), (3, 2, 5), (3, 5, 4), (0, 3, 4), (1, 5, 2), (0, 1, 2), (0, 2, 3)]
    return v, orient(v, t, lambda p: sub(p, (0, 0.35, 0)))

def pyramid():
    v = [(-0.5, 0, -0.5), (0.5, 0, -0.5), (0.5, 0, 0.5), (-0.5, 0, 0.5), (0, 1, 0)]
    t = [(0, 1, 4), (1, 2, 4), (2, 3, 4), (3, 0, 4), (0, 1, 2), (0, 2, 3)]
    return v, orient(v, t, lambda p: sub(p, (0, 0.25, 0)))

# Hull outline: bow at +x. Top ring at the sheer line, bottom ring at the keel.
TOP = [(-0.5, -0.5), (0.0, -0.5), (0.25, -0.44), (0.42, -0.25), (0.5, 0.0),
       (0.42, 0.25), (0.25, 0.44), (0.0, 0.5), (-0.5, 0.5)]
BOT = [(-0.45, -0.28), (0.0, -0.3), (0.22, -0.24), (0.34, -0.12), (0.4, 0.0),
       (0.34, 0.12), (0.22, 0.24), (0.0, 0.3), (-0.45, 0.28)]

def sheer(x):
    # the deck line rises towards the bow
    return 0.5 + 0.4 * max(0.0, x) ** 2

def ring(t, grow=1.0):
    pts = []
    for (tx, tz), (bx, bz) in zip(TOP, BOT):
        ytop = sheer(tx)
        pts.append(((tx + (bx - tx) * t) * grow, ytop + (-0.5 - ytop) * t, (tz + (bz - tz) * t) * grow))
    return pts

def band(t0, t1, grow=1.0, cap_top=False, cap_bottom=False):
    a, b = ring(t0, grow), ring(t1, grow)
    n = len(a)
    v = a + b
    side = []
    for i in range(n):
        j = (i + 1) % n
        side += [(i, j, n + j), (i, n + j, n + i)]
    tris = orient(v, side, lambda p: (p[0], 0.0, p[2]))
    if cap_top:
        c = len(v)
        v.append((sum(p[0] for p in a) / n, sum(p[1] for p in a) / n, 0.0))
        tris += orient(v, [(c, i, (i + 1) % n) for i in range(n)], lambda p: (0, 1, 0))
    if cap_bottom:
        c = len(v)
        v.append((sum(p[0] for p in b) / n, sum(p[1] for p in b) / n, 0.0))
        tris += orient(v, [(c, n + i, n + (i + 1) % n) for i in range(n)], lambda p: (0, -1, 0))
    return v, tris

def deck(t, grow):
    a = ring(t, grow)
    n = len(a)
    v = a + [(sum(p[0] for p in a) / n, sum(p[1] for p in a) / n, 0.0)]
    return v, orient(v, [(n, i, (i + 1) % n) for i in range(n)], lambda p: (0, 1, 0))

def disc(n=24):
    """A flat disc of diameter 1 facing up: the footprint of a flattened sphere, seen from above."""
    v = [(0.0, 0.0, 0.0)] + [(0.5 * math.cos(2 * math.pi * i / n), 0.0, 0.5 * math.sin(2 * math.pi * i / n)) for i in range(n)]
    return v, orient(v, [(0, 1 + i, 1 + (i + 1) % n) for i in range(n)], lambda p: (0, 1, 0))

def write(path, vt):
    v, t = vt
    open(path, "w").write(mesh_dump(v, t))

def all_meshes(root):
    write(f"{root}/Mesh/Roof.json", roof())
    write(f"{root}/Mesh/Pyramid.json", pyramid())
    write(f"{root}/Mesh/HullUpper.json", band(0.0, 0.55))
    write(f"{root}/Mesh/HullDeck.json", deck(0.03, 0.97))
    write(f"{root}/Mesh/HullLower.json", band(0.55, 1.0, cap_bottom=True))
    write(f"{root}/Mesh/HullStripe.json", band(0.14, 0.28, grow=1.02))
    write(f"{root}/Mesh/HullRim.json", band(-0.03, 0.05, grow=1.03))
    write(f"{root}/Mesh/Wave.json", disc())

# ---------------------------------------------------------------- island rings
def rounded_outline(x0, x1, z0, z1, R, n=10):
    """Corners of a rounded rectangle, counter-clockwise seen from above (+x then +z)."""
    pts = []
    corners = [(x1 - R, z0 + R, -90), (x1 - R, z1 - R, 0), (x0 + R, z1 - R, 90), (x0 + R, z0 + R, 180)]
    for cx, cz, a0 in corners:
        for i in range(n + 1):
            a = math.radians(a0 + 90 * i / n)
            pts.append((cx + R * math.cos(a), cz + R * math.sin(a)))
    return pts

def ray_hit(poly, ang):
    """Where a ray from the origin at angle `ang` leaves a polygon that holds the origin."""
    dx, dz = math.cos(ang), math.sin(ang)
    best = None
    for i in range(len(poly)):
        (ax, az), (bx, bz) = poly[i], poly[(i + 1) % len(poly)]
        ex, ez = bx - ax, bz - az
        den = dx * ez - dz * ex
        if abs(den) < 1e-12:
            continue
        t = (ax * ez - az * ex) / den
        u = (ax * dz - az * dx) / den
        if t > 1e-9 and -1e-9 <= u <= 1 + 1e-9:
            best = t if best is None else min(best, t)
    return (best * dx, best * dz)

def slab_ring(outer, inner, top, bottom):
    """A slab with a flat top at `top` between an outer outline and an inner one, and its outer
    side down to `bottom`. Both outlines must hold the origin; where the inner one reaches past
    the outer one (a layer above covers this one whole) there is no top, only the side."""
    angs = sorted({round(math.atan2(z, x), 9) for x, z in outer} | {round(math.atan2(z, x), 9) for x, z in inner})
    v, top_tris, side_tris = [], [], []
    n = len(angs)
    open_top = []
    for a in angs:
        ix, iz = ray_hit(inner, a)
        ox, oz = ray_hit(outer, a)
        open_top.append(ix * ix + iz * iz < ox * ox + oz * oz)
        v += [(ix, top, iz), (ox, top, oz), (ox, bottom, oz)]
    for k in range(n):
        i0, i1 = 3 * k, 3 * ((k + 1) % n)
        if open_top[k] and open_top[(k + 1) % n]:
            top_tris += [(i0, i1, i1 + 1), (i0, i1 + 1, i0 + 1)]
        side_tris += [(i0 + 1, i1 + 1, i1 + 2), (i0 + 1, i1 + 2, i0 + 2)]
    tris = orient(v, top_tris, lambda p: (0, 1, 0)) + orient(v, side_tris, lambda p: (p[0], 0, p[2]))
    return v, tris
