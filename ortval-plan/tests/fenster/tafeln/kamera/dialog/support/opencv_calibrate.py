#!/usr/bin/python3
"""Oracle: OpenCV's plane calibration on the same mark centres. Reads a JSON file
{"size": [w, h], "photos": [[[x, y], ...48], ...], "fit": [indices]} and prints
"rms fx fy cx cy k1 k2 p1 p2"."""
import json
import sys

import cv2
import numpy as np

data = json.load(open(sys.argv[1]))
fit = data["fit"]
plane = np.array([[(i % 8) - 3.5, (i // 8) - 2.5, 0.0] for i in fit], np.float32)
objects = [plane for _ in data["photos"]]
images = [np.array([photo[i] for i in fit], np.float32) for photo in data["photos"]]
flags = cv2.CALIB_FIX_K3
rms, K, dist, _, _ = cv2.calibrateCamera(objects, images, tuple(data["size"]), None, None, flags=flags)
d = dist.ravel()
print(rms, K[0, 0], K[1, 1], K[0, 2], K[1, 2], d[0], d[1], d[2], d[3])
