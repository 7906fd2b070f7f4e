#!/usr/bin/python3
"""The registration of the two-station example beside Open3D's point-to-plane ICP of the same points from
the same start (the fit on the marks): the two final poses move no point of station B more than 20 mm
apart, and under the ICP pose every mark stays within the 20 mm the station report allows."""
import json
import subprocess
import sys

import numpy as np
import open3d as o3d

LIMIT_MM = 20.0

got = json.loads(subprocess.run([sys.argv[1]], capture_output=True, check=True).stdout)
if "error" in got:
    print(got["error"])
    sys.exit(1)


def matrix(pose):
    m = np.eye(4)
    m[:3, :3] = np.array(pose["rotation"])
    m[:3, 3] = pose["offset"]
    return m


b = np.array(got["b"])
a = np.array(got["a"])
source = o3d.geometry.PointCloud(o3d.utility.Vector3dVector(b))
target = o3d.geometry.PointCloud(o3d.utility.Vector3dVector(a))
target.estimate_normals(o3d.geometry.KDTreeSearchParamHybrid(radius=0.15, max_nn=30))
icp = o3d.pipelines.registration.registration_icp(
    source, target, 0.05, matrix(got["start"]),
    o3d.pipelines.registration.TransformationEstimationPointToPlane(),
    o3d.pipelines.registration.ICPConvergenceCriteria(relative_fitness=1e-9, relative_rmse=1e-9, max_iteration=100))
failures = []
if icp.fitness < 0.8:
    failures.append(f"Open3D's ICP paired only {icp.fitness:.3f} of station B")


def moved(m, p):
    return p @ m[:3, :3].T + m[:3, 3]


ours = matrix(got["final"])
apart = np.linalg.norm(moved(ours, b) - moved(icp.transformation, b), axis=1).max() * 1000
if apart > LIMIT_MM:
    failures.append(f"the final poses move a point of B {apart:.2f} mm apart")
for mark in got["marks"]:
    for name, m in (("ours", ours), ("ICP", icp.transformation)):
        residual = np.linalg.norm(moved(m, np.array(mark["source"])) - mark["target"]) * 1000
        if residual > LIMIT_MM:
            failures.append(f"{mark['id']} {residual:.2f} mm under {name}")
print(f"{len(b)} points of B, {len(a)} of A; ICP fitness {icp.fitness:.3f}, rmse {icp.inlier_rmse * 1000:.2f} mm; "
      f"final poses at most {apart:.2f} mm apart")
for f in failures:
    print(f)
sys.exit(1 if failures else 0)
