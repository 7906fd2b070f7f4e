"""Intersection points of two curve pieces, found without the kernel's method: both pieces sampled as
fine polylines (numpy), every crossing of the polylines refined by Newton's method at 30 digits (mpmath).

Input: a case count, then per case two pieces. A piece is "L x0 y0 x1 y1", "C" with four control points,
or "A cx cy radius start_angle sweep". Output per case: a flag (1 when a crossing is nearly tangent, lies
next to an end, or two crossings lie close, so the case says nothing), the number of points, the points.
"""
import sys

try:
    import mpmath as mp
    import numpy as np
except ImportError:
    sys.exit(77)

mp.mp.dps = 30
N = 600


def read_piece(tokens):
    kind = next(tokens)
    count = {"L": 4, "C": 8, "A": 5}[kind]
    return kind, [mp.mpf(next(tokens)) for _ in range(count)]


def evaluate(piece, t, lib):
    kind, v = piece
    if kind == "L":
        return (v[0] + t * (v[2] - v[0]), v[1] + t * (v[3] - v[1]))
    if kind == "C":
        u = 1 - t
        b = (u**3, 3 * u * u * t, 3 * u * t * t, t**3)
        return (sum(b[i] * v[2 * i] for i in range(4)), sum(b[i] * v[2 * i + 1] for i in range(4)))
    phi = v[3] + t * v[4]
    return (v[0] + v[2] * lib.cos(phi), v[1] + v[2] * lib.sin(phi))


def tangent(piece, t):
    h = mp.mpf(10) ** -12
    a = evaluate(piece, t - h, mp)
    b = evaluate(piece, t + h, mp)
    return (b[0] - a[0], b[1] - a[1])


def sample(piece):
    fl = (piece[0], [float(x) for x in piece[1]])
    t = np.linspace(0.0, 1.0, N + 1)
    x, y = evaluate(fl, t, np)
    return t, np.asarray(x, dtype=float) * np.ones_like(t), np.asarray(y, dtype=float) * np.ones_like(t)


def crossings(a, b):
    ta, ax, ay = sample(a)
    tb, bx, by = sample(b)
    p = np.stack([ax[:-1], ay[:-1]], 1)[:, None, :]
    r = np.stack([ax[1:] - ax[:-1], ay[1:] - ay[:-1]], 1)[:, None, :]
    q = np.stack([bx[:-1], by[:-1]], 1)[None, :, :]
    s = np.stack([bx[1:] - bx[:-1], by[1:] - by[:-1]], 1)[None, :, :]
    den = r[..., 0] * s[..., 1] - r[..., 1] * s[..., 0]
    qp = q - p
    with np.errstate(divide="ignore", invalid="ignore"):
        u = (qp[..., 0] * s[..., 1] - qp[..., 1] * s[..., 0]) / den
        w = (qp[..., 0] * r[..., 1] - qp[..., 1] * r[..., 0]) / den
    slack = 0.05
    hit = (np.abs(den) > 0) & (u >= -slack) & (u <= 1 + slack) & (w >= -slack) & (w <= 1 + slack)
    for i, j in zip(*np.nonzero(hit)):
        yield (i + u[i, j]) / N, (j + w[i, j]) / N


def main():
    tokens = iter(open(sys.argv[1]).read().split())
    cases = int(next(tokens))
    with open(sys.argv[2], "w") as out:
        for _ in range(cases):
            a = read_piece(tokens)
            b = read_piece(tokens)
            found = []
            unclear = False
            for s0, u0 in crossings(a, b):
                try:
                    s, u = mp.findroot(
                        lambda s, u: [evaluate(a, s, mp)[k] - evaluate(b, u, mp)[k] for k in range(2)],
                        (mp.mpf(s0), mp.mpf(u0)))
                except (ZeroDivisionError, ValueError):
                    unclear = True
                    continue
                if not (-1e-9 <= s <= 1 + 1e-9 and -1e-9 <= u <= 1 + 1e-9):
                    continue
                if min(s, 1 - s, u, 1 - u) < 1e-6:
                    unclear = True
                ta, tb = tangent(a, s), tangent(b, u)
                sin = abs(ta[0] * tb[1] - ta[1] * tb[0]) / (mp.sqrt(ta[0] ** 2 + ta[1] ** 2) * mp.sqrt(tb[0] ** 2 + tb[1] ** 2))
                if sin < 1e-3:
                    unclear = True
                p = evaluate(a, s, mp)
                if any(mp.sqrt((p[0] - f[0]) ** 2 + (p[1] - f[1]) ** 2) < 1e-12 for f in found):
                    continue
                if any(mp.sqrt((p[0] - f[0]) ** 2 + (p[1] - f[1]) ** 2) < 1e-4 for f in found):
                    unclear = True
                found.append(p)
            words = [str(int(unclear)), str(len(found))]
            for p in found:
                words += [mp.nstr(p[0], 20), mp.nstr(p[1], 20)]
            out.write(" ".join(words) + "\n")


main()
