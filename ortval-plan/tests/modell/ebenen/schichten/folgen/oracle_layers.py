"""Independent answers for wall layer solids from shapely/GEOS.

Input, one layout per line: "L <T> <H> <n> x y ... O <m> <width> <sill> <height> ... " followed by one
"W <k> (x0 y0 x1 y1 x2 y2 x3 y3 bottom top reveal)*" group per wall. The walls run along the closed axis
polygon with thickness T and height H. Output per layout: "<expected> <sum> <overlap>": the wall ring
(axis polygon grown and shrunk by T/2 with mitred corners) times H less the openings, the summed volume of
the pieces that are not reveals, and the largest volume shared by two pieces of one wall.
"""
import sys

try:
    from shapely.geometry import Polygon
except ImportError:
    sys.exit(77)


def main(src, dst):
    out = []
    for line in open(src):
        t = line.split()
        if not t:
            continue
        i = 1
        T, H, n = float(t[i]), float(t[i + 1]), int(t[i + 2])
        i += 3
        axis = [(float(t[i + 2 * k]), float(t[i + 2 * k + 1])) for k in range(n)]
        i += 2 * n
        assert t[i] == "O"
        m = int(t[i + 1])
        i += 2
        openings = 0.0
        for _ in range(m):
            w, sill, h = float(t[i]), float(t[i + 1]), float(t[i + 2])
            i += 3
            openings += w * max(min(sill + h, H) - max(sill, 0.0), 0.0) * T
        poly = Polygon(axis)
        ring = poly.buffer(T / 2, join_style=2, mitre_limit=10).area - poly.buffer(-T / 2, join_style=2,
                                                                                  mitre_limit=10).area
        expected = ring * H - openings
        total, overlap = 0.0, 0.0
        while i < len(t):
            assert t[i] == "W"
            k = int(t[i + 1])
            i += 2
            pieces = []
            for _ in range(k):
                v = [float(x) for x in t[i:i + 11]]
                i += 11
                q = Polygon([(v[0], v[1]), (v[2], v[3]), (v[4], v[5]), (v[6], v[7])])
                pieces.append((q, v[8], v[9], v[10] > 0.5))
                if v[10] < 0.5:
                    total += q.area * (v[9] - v[8])
            for a in range(len(pieces)):
                for b in range(a + 1, len(pieces)):
                    pa, pb = pieces[a], pieces[b]
                    dz = min(pa[2], pb[2]) - max(pa[1], pb[1])
                    if dz > 1e-9:
                        overlap = max(overlap, pa[0].intersection(pb[0]).area * dz)
        out.append("%.17g %.17g %.17g" % (expected, total, overlap))
    with open(dst, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
