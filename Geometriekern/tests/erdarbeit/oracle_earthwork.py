"""Independent cut-and-fill figures for pairs of triangle surfaces, by GEOS (shapely) clipping.

Input: a case count, then per case the before and after surfaces, each as a triangle count followed by
one line of nine numbers (x y z three times) per triangle. Output: one line per case with
common, cut area, fill area, cut volume and fill volume.
"""
import sys
import warnings

warnings.simplefilter("ignore")

try:
    import numpy as np
    from shapely.geometry import Polygon
    from shapely.ops import unary_union
    from shapely.strtree import STRtree
except ImportError:
    sys.exit(77)


def read_surface(tokens):
    n = int(next(tokens))
    tris = []
    for _ in range(n):
        v = [float(next(tokens)) for _ in range(9)]
        tris.append(np.array(v).reshape(3, 3))
    return tris


def plane(t):
    # z = a·x + b·y + c through the three corners
    m = np.column_stack([t[:, 0], t[:, 1], np.ones(3)])
    return np.linalg.solve(m, t[:, 2])


def integral(poly, g):
    """Area and ∫ d dA of d(x, y) = g·(x, y, 1) over a (convex) polygon or collection."""
    area = 0.0
    vol = 0.0
    geoms = getattr(poly, "geoms", [poly])
    for p in geoms:
        if p.is_empty or p.geom_type != "Polygon":
            continue
        pts = np.array(p.exterior.coords)[:-1]
        for i in range(1, len(pts) - 1):
            a, b, c = pts[0], pts[i], pts[i + 1]
            ar = 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]))
            dm = sum(g[0] * q[0] + g[1] * q[1] + g[2] for q in (a, b, c)) / 3.0
            area += ar
            vol += ar * dm
    return abs(area), abs(vol)


def balance(before, after):
    pa = [Polygon(t[:, :2]) for t in before]
    pb = [Polygon(t[:, :2]) for t in after]
    common = unary_union(pa).intersection(unary_union(pb)).area
    tree = STRtree(pb)
    index = {id(p): i for i, p in enumerate(pb)}
    cut_area = fill_area = cut = fill = 0.0
    for i, a in enumerate(pa):
        ga = plane(before[i])
        for hit in tree.query(a):
            # shapely 1.8 answers with geometries, 2.x with indices
            j = index[id(hit)] if hasattr(hit, "geom_type") else int(hit)
            b = pb[j]
            inter = a.intersection(b)
            if inter.area <= 0.0:
                continue
            g = plane(after[j]) - ga
            norm = np.hypot(g[0], g[1])
            if norm < 1e-14:
                ar, vol = integral(inter, g)
                if g[2] < 0:
                    cut_area += ar
                    cut += vol
                elif g[2] > 0:
                    fill_area += ar
                    fill += vol
                continue
            n = np.array([g[0], g[1]]) / norm
            p0 = -g[2] / norm * n
            t = np.array([-n[1], n[0]])
            big = 1e5
            neg = Polygon([p0 - big * t, p0 + big * t, p0 + big * t - big * n, p0 - big * t - big * n])
            ar, vol = integral(inter.intersection(neg), g)
            cut_area += ar
            cut += vol
            ar, vol = integral(inter.difference(neg), g)
            fill_area += ar
            fill += vol
    return common, cut_area, fill_area, cut, fill


def main():
    tokens = iter(open(sys.argv[1]).read().split())
    cases = int(next(tokens))
    with open(sys.argv[2], "w") as out:
        for _ in range(cases):
            before = read_surface(tokens)
            after = read_surface(tokens)
            out.write(" ".join("%.17g" % v for v in balance(before, after)) + "\n")


main()
