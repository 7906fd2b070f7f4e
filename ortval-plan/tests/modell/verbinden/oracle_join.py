"""Independent answers for trim and join from shapely/GEOS.

Input, one pair per line:
  "T ax ay bx by t  cx cy dx dy u": a T-joint ended on the near face; the first wall a-b (thickness t) as
  trimmed, the second c-d (thickness u) as it stays. Output "<length> <distance>": how much of the first
  axis runs inside the second wall's body, and how far the axis stays from it.
  "C ax ay bx by cx cy dx dy": the two original axes of a corner. Output "<x> <y>" of their crossing.
"""
import sys

try:
    from shapely.geometry import LineString
except ImportError:
    sys.exit(77)


def body(ax, ay, bx, by, t):
    return LineString([(ax, ay), (bx, by)]).buffer(t / 2, cap_style=2, join_style=2)


def long_line(ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    k = 1e4 / max((dx * dx + dy * dy) ** 0.5, 1e-12)
    return LineString([(ax - dx * k, ay - dy * k), (bx + dx * k, by + dy * k)])


def main(src, dst):
    out = []
    for line in open(src):
        t = line.split()
        if not t:
            continue
        v = [float(x) for x in t[1:]]
        if t[0] == "T":
            axis, second = LineString([(v[0], v[1]), (v[2], v[3])]), body(*v[5:10])
            out.append("%.17g %.17g" % (axis.intersection(second).length, axis.distance(second)))
        else:
            p = long_line(*v[0:4]).intersection(long_line(*v[4:8]))
            out.append("%.17g %.17g" % (p.x, p.y))
    with open(dst, "w") as f:
        f.write("\n".join(out) + "\n")


main(sys.argv[1], sys.argv[2])
