#!/usr/bin/python3
"""Reference numbers for the daylight tests.

1. The sun's altitude and azimuth at Bozen (46.5 N, 11.35 E, UTC+1) for three moments of 2026, by ephem with
   the refraction turned off (pressure 0).
2. The configuration factor from an upward-facing point on the work plane (0.8 m) at (1.25, 1.0) to a window
   in the wall y = 0 spanning x 1.5..3.5 and z 1.2..2.7, by scipy's dblquad over the window.
"""
import datetime
import math

import ephem
from scipy.integrate import dblquad

obs = ephem.Observer()
obs.lat, obs.lon, obs.elevation, obs.pressure = '46.5', '11.35', 0, 0
for day, hour in [(172, 12.0), (355, 9.5), (80, 16.0)]:
    t = datetime.datetime(2026, 1, 1) + datetime.timedelta(days=day - 1, hours=hour - 1)
    obs.date = t
    sun = ephem.Sun(obs)
    print(day, hour, math.degrees(sun.alt), math.degrees(sun.az))

d = 1.0
f, _ = dblquad(lambda z, x: z * d / (math.pi * (x * x + d * d + z * z) ** 2), 0.25, 2.25, 0.4, 1.9,
               epsabs=1e-13, epsrel=1e-12)
print('F', repr(f))
