#!/usr/bin/python3
"""Cut, fill and the equal-volume formation level of the wedge sample and two random terrains, beside
scipy's adaptive integration over the same triangles and a root search of the balance."""
import json
import os
import random
import subprocess
import sys
import tempfile

from scipy import integrate, optimize

PROBE = sys.argv[1]


def plane(g, x, y):
    return g[2] + (x - g[0]) * g[3] / 100 + (y - g[1]) * g[4] / 100


def positive_part(d0, d1, length):
    """Integral over [0, length] of max(d, 0) for d running linearly from d0 to d1."""
    if d0 >= 0 and d1 >= 0:
        return length * (d0 + d1) / 2
    if d0 <= 0 and d1 <= 0:
        return 0.0
    top = max(d0, d1)
    return length * top * top / (2 * abs(d1 - d0))


def volumes(triangles, g):
    """Cut and fill by scipy's adaptive quadrature across each triangle, the positive part of the height
    difference taken exactly along each line of constant u."""
    cut = fill = 0.0
    for a, b, c in triangles:
        area2 = abs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]))

        def diff(u, v):
            x = a[0] + u * (b[0] - a[0]) + v * (c[0] - a[0])
            y = a[1] + u * (b[1] - a[1]) + v * (c[1] - a[1])
            z = a[2] + u * (b[2] - a[2]) + v * (c[2] - a[2])
            return plane(g, x, y) - z

        opts = dict(epsabs=1e-14, epsrel=1e-12, limit=200)
        f = integrate.quad(lambda u: positive_part(diff(u, 0), diff(u, 1 - u), 1 - u), 0, 1, **opts)[0]
        k = integrate.quad(lambda u: positive_part(-diff(u, 0), -diff(u, 1 - u), 1 - u), 0, 1, **opts)[0]
        fill += area2 * f
        cut += area2 * k
    return cut, fill


def terrain_text(points, limits, breaks=()):
    lines = ["P;%s;%r;%r;%r" % p for p in points]
    lines += ["B;%s;%s" % b for b in breaks]
    lines.append("G;" + ";".join(limits))
    return "\n".join(lines) + "\n"


def cases():
    wedge = [("A", 0.0, 0.0, 0.0), ("B", 10.0, 0.0, 0.0), ("C", 10.0, 6.0, 3.0), ("D", 0.0, 6.0, 3.0)]
    yield "wedge", terrain_text(wedge, ["A", "B", "C", "D"]), (0.0, 0.0, 1.0, 0.0, 0.0)
    rng = random.Random(4131)
    for run in range(2):
        corners = [("R0", 0.0, 0.0), ("R1", 40.0, 0.0), ("R2", 40.0, 30.0), ("R3", 0.0, 30.0)]
        pts = [(c, x, y, round(rng.uniform(0, 4), 3)) for c, x, y in corners]
        for k in range(20):
            pts.append(("I%d" % k, round(rng.uniform(1, 39), 3), round(rng.uniform(1, 29), 3),
                        round(rng.uniform(0, 4), 3)))
        yield "random %d" % run, terrain_text(pts, ["R0", "R1", "R2", "R3"]), (5.0, 5.0, 2.0, 1.5, -2.0)


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        for name, text, g in cases():
            path = os.path.join(folder, "t.csv")
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            out = subprocess.run([PROBE, path] + [repr(v) for v in g], capture_output=True, text=True, check=True)
            ours = json.loads(out.stdout)
            cut, fill = volumes(ours["triangles"], g)
            level = optimize.brentq(
                lambda z: (lambda cf: cf[0] - cf[1])(volumes(ours["triangles"], (g[0], g[1], z, g[3], g[4]))),
                g[2] - 20, g[2] + 20, xtol=1e-12)
            for what, got, want in (("cut", ours["cut"], cut), ("fill", ours["fill"], fill),
                                    ("level", ours["level"], level)):
                if abs(got - want) > 1e-6 * max(abs(want), 1e-3):
                    print("%s %s: ours %.12g scipy %.12g" % (name, what, got, want))
                    failures += 1
    print("ok" if failures == 0 else "%d differences" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
