#!/usr/bin/python3
"""Open3D's RANSAC plane segmentation, plane after plane on what is left, over the points of a raw file of
little-endian doubles (x, y, z per point): prints the planes found and the seconds they took."""
import sys
import time

import numpy as np
import open3d as o3d

path, tolerance, count = sys.argv[1], float(sys.argv[2]), int(sys.argv[3])
points = np.fromfile(path, dtype="<f8").reshape(-1, 3)
cloud = o3d.geometry.PointCloud(o3d.utility.Vector3dVector(points))
o3d.utility.random.seed(7)
start = time.perf_counter()
for _ in range(count):
    _, inliers = cloud.segment_plane(tolerance, 3, 1000)
    cloud = cloud.select_by_index(inliers, invert=True)
print(count, time.perf_counter() - start)
