#!/usr/bin/python3
"""The measuring-surface search and its corner points on synthetic rooms (2 mm Gaussian noise across each
face, 5 % outliers in the room's box) beside Open3D's RANSAC plane segmentation of the same points with the
same distance: every plane found by both, normals within 0.2°, inlier sets at least 98 % equal, and every
corner point within 5 mm of the exact intersection of the three generating planes."""
import itertools
import json
import subprocess
import sys

import numpy as np
import open3d as o3d

PROBE = sys.argv[1]
TOLERANCE = 0.01
SPACING = 0.06


def rotation_z(deg):
    a = np.radians(deg)
    return np.array([[np.cos(a), -np.sin(a), 0], [np.sin(a), np.cos(a), 0], [0, 0, 1]])


def room(size, turn, shift, slope_deg, seed):
    """A box room turned about the vertical and shifted; its ceiling may fall along the local x axis.
    Returns the points, the face index of each (−1 for outliers) and the generating planes (n, d with n·p = d)."""
    rng = np.random.default_rng(seed)
    lx, ly, lz = size
    k = np.tan(np.radians(slope_deg))  # ceiling z = lz - k·x
    ceiling_n = np.array([k, 0, 1]) / np.hypot(k, 1)
    local = [  # (normal, offset): floor, ceiling, the walls x = 0, x = lx, y = 0, y = ly
        (np.array([0, 0, 1.0]), 0.0),
        (ceiling_n, ceiling_n @ np.array([0, 0, lz])),
        (np.array([1.0, 0, 0]), 0.0),
        (np.array([1.0, 0, 0]), lx),
        (np.array([0, 1.0, 0]), 0.0),
        (np.array([0, 1.0, 0]), ly),
    ]
    pts, faces = [], []

    def steps(a0, a1):  # about SPACING apart, 5 cm clear of both ends
        return np.linspace(a0 + 0.05, a1 - 0.05, int((a1 - a0 - 0.1) / SPACING) + 1)

    def lattice(a0, a1, b0, b1):
        return [(a, b) for a in steps(a0, a1) for b in steps(b0, b1)]

    top = lambda x: lz - k * x  # noqa: E731
    for face, (n, _) in enumerate(local):
        if face == 0:
            cells = [(x, y, 0.0) for x, y in lattice(0, lx, 0, ly)]
        elif face == 1:
            cells = [(x, y, top(x)) for x, y in lattice(0, lx, 0, ly)]
        elif face in (2, 3):
            x = 0.0 if face == 2 else lx
            cells = [(x, y, z) for y, z in lattice(0, ly, 0, top(x))]
        else:
            y = 0.0 if face == 4 else ly
            # Each column runs up to 5 cm below the sloping ceiling.
            cells = [(x, y, z) for x in steps(0, lx) for z in steps(0, top(x))]
        for c in cells:
            pts.append(np.array(c) + n * rng.normal(0, 0.002))
            faces.append(face)
    pts = np.array(pts)
    outliers = len(pts) // 19
    box_high = np.array([lx, ly, lz])
    pts = np.vstack([pts, rng.uniform(0, 1, (outliers, 3)) * box_high])
    faces += [-1] * outliers
    r = rotation_z(turn)
    world = pts @ r.T + shift
    planes = []
    for n, d in local:
        nw = r @ n
        planes.append((nw, d + nw @ shift))
    return world, np.array(faces), planes


def ours(points):
    text = "%r\n" % TOLERANCE + "".join("%.9f %.9f %.9f\n" % tuple(p) for p in points)
    out = subprocess.run([PROBE], input=text.encode(), capture_output=True, check=True).stdout
    return json.loads(out)


def open3d_planes(points, count):
    """Open3D's segmentation run plane after plane on what is left, as the search does."""
    o3d.utility.random.seed(7)
    left = np.arange(len(points))
    found = []
    for _ in range(count):
        cloud = o3d.geometry.PointCloud(o3d.utility.Vector3dVector(points[left]))
        model, inliers = cloud.segment_plane(TOLERANCE, 3, 2000)
        normal = np.array(model[:3])
        normal /= np.linalg.norm(normal)
        found.append((normal, set((left[inliers] + 1).tolist())))  # records count from 1
        left = np.delete(left, inliers)
    return found


def angle_deg(a, b):
    return np.degrees(np.arccos(min(1.0, abs(float(np.dot(a, b))))))


def check(name, points, planes):
    failures = []
    got = ours(points)
    if "error" in got:
        return [f"{name}: {got['error']}"]
    surfaces = got["surfaces"]
    if len(surfaces) != len(planes):
        failures.append(f"{name}: {len(surfaces)} surfaces, the room has {len(planes)}")
    reference = open3d_planes(points, len(planes))
    for i, s in enumerate(surfaces):
        n = np.array(s["normal"])
        support = set(s["support"])
        best = max(reference, key=lambda r: len(support & r[1]))
        angle = angle_deg(n, best[0])
        share = len(support & best[1]) / len(support | best[1])
        if angle >= 0.2:
            failures.append(f"{name}: surface {i + 1} normal {angle:.3f}° from Open3D's")
        if share < 0.98:
            failures.append(f"{name}: surface {i + 1} shares {share:.4f} of the inliers with Open3D's")
    # Corners: each triple of generating planes that meet in a room corner.
    exact = []
    for (na, da), (nb, db), (nc, dc) in itertools.combinations(planes, 3):
        m = np.array([na, nb, nc])
        if abs(np.linalg.det(m)) > 0.5:
            exact.append(np.linalg.solve(m, [da, db, dc]))
    corners = [np.array(c["point"]) for c in got["corners"]]
    if got["corner_error"]:
        failures.append(f"{name}: corners: {got['corner_error']}")
    if len(corners) != len(exact):
        failures.append(f"{name}: {len(corners)} corners, the room has {len(exact)}")
    for c in corners:
        miss = min(np.linalg.norm(c - e) for e in exact)
        if miss > 0.005:
            failures.append(f"{name}: corner {c.round(4).tolist()} {miss * 1000:.1f} mm from the exact one")
    print(f"{name}: {len(points)} points, {len(surfaces)} surfaces, {len(corners)} corners")
    return failures


def main():
    cases = [
        ("Quader", room((4.0, 3.0, 2.5), 0, np.zeros(3), 0, 1)),
        ("gedreht, Dachschräge", room((5.2, 3.6, 2.9), 27, np.array([3.1, -1.4, 0.35]), 8, 2)),
    ]
    failures = []
    for name, (points, _faces, planes) in cases:
        failures += check(name, points, planes)
    for f in failures:
        print(f)
    sys.exit(1 if failures else 0)


main()
