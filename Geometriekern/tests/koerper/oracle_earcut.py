# Cap triangulations from mapbox-earcut: per case the triangle count and the summed absolute area.
import sys

try:
    import mapbox_earcut
    import numpy as np
except ImportError:
    sys.exit(77)

out = []
with open(sys.argv[1]) as f:
    for line in f:
        v = line.split()
        if not v:
            continue
        k = 1
        rings = int(v[0])
        pts, ends = [], []
        for _ in range(rings):
            n = int(v[k]); k += 1
            for _ in range(n):
                pts.append((float(v[k]), float(v[k + 1]))); k += 2
            ends.append(len(pts))
        verts = np.array(pts, dtype=np.float64)
        tris = mapbox_earcut.triangulate_float64(verts, np.array(ends, dtype=np.uint32)).reshape(-1, 3)
        area = 0.0
        for a, b, c in tris:
            pa, pb, pc = verts[a], verts[b], verts[c]
            area += abs((pb[0] - pa[0]) * (pc[1] - pa[1]) - (pb[1] - pa[1]) * (pc[0] - pa[0])) / 2
        out.append("%d %.17g" % (len(tris), area))
with open(sys.argv[2], "w") as f:
    f.write("\n".join(out) + "\n")
