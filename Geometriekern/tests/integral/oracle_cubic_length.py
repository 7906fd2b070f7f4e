"""Independent arc lengths of cubic Bezier pieces with mpmath quadrature (25 digits).

Input lines: x0 y0 x1 y1 x2 y2 x3 y3 t; output lines: the length from 0 to t.
"""
import sys

try:
    import mpmath
except ImportError:
    sys.exit(77)

mpmath.mp.dps = 25


def length(p, t):
    x0, y0, x1, y1, x2, y2, x3, y3 = [mpmath.mpf(float(v)) for v in p]

    def speed(u):
        a = 3 * (1 - u) ** 2
        b = 6 * (1 - u) * u
        c = 3 * u ** 2
        dx = a * (x1 - x0) + b * (x2 - x1) + c * (x3 - x2)
        dy = a * (y1 - y0) + b * (y2 - y1) + c * (y3 - y2)
        return mpmath.sqrt(dx * dx + dy * dy)

    # Split at interior points so that near-cusps do not hurt the quadrature.
    nodes = [mpmath.mpf(0)] + [mpmath.mpf(float(t)) * k / 4 for k in range(1, 4)] + [mpmath.mpf(float(t))]
    return mpmath.quad(speed, nodes)


with open(sys.argv[1]) as f, open(sys.argv[2], "w") as out:
    for line in f:
        v = line.split()
        if not v:
            continue
        out.write(mpmath.nstr(length(v[:8], v[8]), 25) + "\n")
