#!/usr/bin/python3
"""Reference numbers for the multi-material bridge of the thermal tests: a direct sparse solve on a 0.5 mm grid.

Section 250 mm (X, outside to inside) by 500 mm (Y): concrete λ 1.15 for X 0..150 mm, insulation λ 0.029 for
150..200, timber λ 0.12 for 200..250; a steel plate λ 230 for X 100..250, Y 240..260. Outside 0 °C with
Rse 0.06, inside 20 °C with Rsi 0.11, the Y ends adiabatic. Prints the heat flow per metre and the inside
surface temperature at Y = 0, 125 and 250 mm and the outside one at Y = 250 mm.
"""
import numpy as np
import scipy.sparse as sp
import scipy.sparse.linalg as spla

h = 0.0005
nx, ny = int(round(0.25 / h)), int(round(0.5 / h))
xc = (np.arange(nx) + 0.5) * h
yc = (np.arange(ny) + 0.5) * h
X, Y = np.meshgrid(xc, yc, indexing="ij")
lam = np.where(X < 0.15, 1.15, np.where(X < 0.20, 0.029, 0.12))
lam = np.where((X > 0.10) & (Y > 0.24) & (Y < 0.26), 230.0, lam)

idx = np.arange(nx * ny).reshape(nx, ny)
rows, cols, vals = [], [], []
diag = np.zeros(nx * ny)
rhs = np.zeros(nx * ny)


def couple(a, b, g):
    global diag
    np.add.at(diag, a, g)
    np.add.at(diag, b, g)
    rows.extend([a, b])
    cols.extend([b, a])
    vals.extend([-g, -g])


# faces between X neighbours (face length h in Y) and between Y neighbours
gx = h / (h / (2 * lam[:-1, :]) + h / (2 * lam[1:, :]))
couple(idx[:-1, :].ravel(), idx[1:, :].ravel(), gx.ravel())
gy = h / (h / (2 * lam[:, :-1]) + h / (2 * lam[:, 1:]))
couple(idx[:, :-1].ravel(), idx[:, 1:].ravel(), gy.ravel())
g_out = h / (h / (2 * lam[0, :]) + 0.06)
g_in = h / (h / (2 * lam[-1, :]) + 0.11)
np.add.at(diag, idx[0, :], g_out)
np.add.at(diag, idx[-1, :], g_in)
rhs[idx[-1, :]] += g_in * 20.0
A = sp.csr_matrix((np.concatenate(vals), (np.concatenate(rows), np.concatenate(cols))), shape=(nx * ny, nx * ny))
A = A + sp.diags(diag)
t = spla.spsolve(A.tocsc(), rhs).reshape(nx, ny)

q_in = g_in * (20.0 - t[-1, :])
q_out = g_out * t[0, :]
inside = 20.0 - 0.11 * q_in / h
outside = 0.06 * q_out / h


def at(surface, y):
    j = int(round(y / h))
    return surface[min(j, ny - 1)] if j == 0 else 0.5 * (surface[j - 1] + surface[j])


print(f"flow {q_in.sum():.4f} {q_out.sum():.4f} W/m")
for y in (0.0, 0.125, 0.25):
    print(f"inside y={y}: {at(inside, y):.4f}")
print(f"outside y=0.25: {at(outside, 0.25):.4f}")
