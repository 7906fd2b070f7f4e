"""Independent answers for polygon profiles from shapely/GEOS.

Input, one case per line: "P <rings> <n0> x y ... <n1> x y ... Q <k> x y ..." (rings outside first, the
closing point not repeated; Q lists query points). Output per case:
"<valid 0|1> <area> <cx> <cy> <clearance> <reason words...>" then, per query point, "<inside 0|1> <distance>".
"""
import sys

try:
    import shapely
    from shapely.geometry import Point, Polygon
    from shapely.validation import explain_validity
except ImportError:
    sys.exit(77)


def parse(tokens):
    assert tokens[0] == "P"
    rings = []
    count = int(tokens[1])
    i = 2
    for _ in range(count):
        n = int(tokens[i])
        i += 1
        pts = [(float(tokens[i + 2 * k]), float(tokens[i + 2 * k + 1])) for k in range(n)]
        i += 2 * n
        rings.append(pts)
    assert tokens[i] == "Q"
    k = int(tokens[i + 1])
    i += 2
    queries = [(float(tokens[i + 2 * j]), float(tokens[i + 2 * j + 1])) for j in range(k)]
    return rings, queries


with open(sys.argv[1]) as f, open(sys.argv[2], "w") as out:
    for line in f:
        tokens = line.split()
        if not tokens:
            continue
        rings, queries = parse(tokens)
        poly = Polygon(rings[0], rings[1:])
        valid = poly.is_valid
        reason = "ok" if valid else explain_validity(poly).split("[")[0].strip()
        clearance = poly.minimum_clearance if valid else 0.0
        c = poly.centroid if valid else Point(0, 0)
        area = poly.area if valid else 0.0
        out.write("%d %.17g %.17g %.17g %.17g %s\n" % (valid, area, c.x, c.y, clearance, reason))
        for q in queries:
            p = Point(q)
            out.write("%d %.17g\n" % (poly.contains(p) if valid else 0, poly.boundary.distance(p)))
