#!/usr/bin/python3
"""Open3D's point-to-plane ICP of a source scan onto a target scan from a start pose, as the registration
sweeps are held against: reads a raw file of little-endian doubles (the 16 numbers of the start matrix row
by row, the source count, the target count, then x, y, z of every source and every target point), estimates
the target's normals, runs the ICP `runs` times and prints the median seconds of the normals, of the ICP and
the final matrix row by row, all on one line."""
import statistics
import sys
import time

import numpy as np
import open3d as o3d

path, runs = sys.argv[1], int(sys.argv[2])
raw = np.fromfile(path, dtype="<f8")
start = raw[:16].reshape(4, 4)
ns, nt = int(raw[16]), int(raw[17])
source_xyz = raw[18:18 + 3 * ns].reshape(-1, 3)
target_xyz = raw[18 + 3 * ns:18 + 3 * (ns + nt)].reshape(-1, 3)
normal_times, icp_times = [], []
for _ in range(runs):
    source = o3d.geometry.PointCloud(o3d.utility.Vector3dVector(source_xyz))
    target = o3d.geometry.PointCloud(o3d.utility.Vector3dVector(target_xyz))
    t0 = time.perf_counter()
    target.estimate_normals(o3d.geometry.KDTreeSearchParamHybrid(radius=0.15, max_nn=30))
    t1 = time.perf_counter()
    icp = o3d.pipelines.registration.registration_icp(
        source, target, 0.1, start, o3d.pipelines.registration.TransformationEstimationPointToPlane(),
        o3d.pipelines.registration.ICPConvergenceCriteria(relative_fitness=1e-9, relative_rmse=1e-9,
                                                          max_iteration=25))
    t2 = time.perf_counter()
    normal_times.append(t1 - t0)
    icp_times.append(t2 - t1)
print(statistics.median(normal_times), statistics.median(icp_times),
      " ".join(repr(float(v)) for v in np.asarray(icp.transformation).reshape(-1)))
