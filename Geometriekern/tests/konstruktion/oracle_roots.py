"""Real roots in [0, 1] of polynomials, by mpmath's polyroots at 60 digits.

Input: a case count, then per case the number of coefficients and the coefficients, lowest degree first.
Output: per case the number of roots in [0, 1] and the roots in ascending order.
"""
import sys

try:
    import mpmath as mp
except ImportError:
    sys.exit(77)

mp.mp.dps = 60


def main():
    tokens = iter(open(sys.argv[1]).read().split())
    n = int(next(tokens))
    with open(sys.argv[2], "w") as out:
        for _ in range(n):
            k = int(next(tokens))
            c = [mp.mpf(next(tokens)) for _ in range(k)]
            roots = mp.polyroots(list(reversed(c)), maxsteps=500, extraprec=300)
            real = sorted(mp.re(r) for r in roots if abs(mp.im(r)) < mp.mpf(10) ** -25 and 0 <= mp.re(r) <= 1)
            out.write(" ".join([str(len(real))] + [mp.nstr(r, 25) for r in real]) + "\n")


main()
