"""Nearest point of a cubic Bézier curve to a query point, at 50 significant digits.

Input: a case count, then per case ten numbers: start, first, last, end and the query point. Output: per
case the nearest distance, its parameter and the distance of the best candidate at another place.
"""
import sys

try:
    import mpmath as mp
except ImportError:
    sys.exit(77)

mp.mp.dps = 50


def point(ctrl, t):
    s, f, l, e = ctrl
    u = 1 - t
    return [u**3 * s[i] + 3 * u * u * t * f[i] + 3 * u * t * t * l[i] + t**3 * e[i] for i in range(2)]


def derivative(ctrl, t):
    s, f, l, e = ctrl
    u = 1 - t
    return [3 * u * u * (f[i] - s[i]) + 6 * u * t * (l[i] - f[i]) + 3 * t * t * (e[i] - l[i]) for i in range(2)]


def main():
    tokens = iter(open(sys.argv[1]).read().split())
    n = int(next(tokens))
    with open(sys.argv[2], "w") as out:
        for _ in range(n):
            v = [mp.mpf(next(tokens)) for _ in range(10)]
            ctrl = [(v[0], v[1]), (v[2], v[3]), (v[4], v[5]), (v[6], v[7])]
            q = (v[8], v[9])

            def g(t):
                p = point(ctrl, t)
                d = derivative(ctrl, t)
                return (p[0] - q[0]) * d[0] + (p[1] - q[1]) * d[1]

            # g is a degree-5 polynomial: fit its exact coefficients from six samples.
            ts = [mp.mpf(k) / 5 for k in range(6)]
            coeffs = mp.lu_solve(mp.matrix([[t**j for j in range(5, -1, -1)] for t in ts]),
                                 mp.matrix([g(t) for t in ts]))
            cands = [mp.mpf(0), mp.mpf(1)]
            try:
                roots = mp.polyroots([coeffs[i] for i in range(6)], maxsteps=200, extraprec=200)
            except mp.libmp.libhyper.NoConvergence:
                roots = []
            for r in roots:
                if abs(mp.im(r)) < mp.mpf(10) ** -30 and 0 <= mp.re(r) <= 1:
                    cands.append(mp.re(r))
            scored = []
            for t in cands:
                p = point(ctrl, t)
                scored.append((mp.sqrt((p[0] - q[0]) ** 2 + (p[1] - q[1]) ** 2), t))
            scored.sort(key=lambda x: x[0])
            best_d, best_t = scored[0]
            runner = mp.inf
            for d, t in scored[1:]:
                if abs(t - best_t) > mp.mpf(10) ** -6:
                    runner = d
                    break
            out.write("%s %s %s\n" % (mp.nstr(best_d, 20), mp.nstr(best_t, 20),
                                      "1e300" if runner == mp.inf else mp.nstr(runner, 20)))


main()
