#!/usr/bin/python3
"""The radial distribution of atoms in a periodic cell of any shape, by NumPy, for the tests.

usage: rdf_reference.py ATOMS KIND_A KIND_B ax ay az bx by bz cx cy cz

ATOMS holds one "kind x y z" line per atom (kind an integer). Every ordered pair (i, j), i of
KIND_A, j of KIND_B, j not i, is taken at its nearest image, found by trying every lattice
translation n a + m b + l c with n, m, l from -3 to 3 one by one (no fractional rounding);
binned into 100 bins of 0.1 A from 0 to 10 and normalised as g = n_k / (N rho 4/3 pi (r2^3 -
r1^3)), N the integer part of the square root of the pair count, rho = N / V, V the cell's
volume. Prints 100 lines "centre g".
"""

import itertools
import sys

import numpy as np

atoms = np.loadtxt(sys.argv[1], ndmin=2)
kind_a, kind_b = int(sys.argv[2]), int(sys.argv[3])
cell = np.array([float(x) for x in sys.argv[4:13]]).reshape(3, 3)
index = np.arange(len(atoms))
a = atoms[atoms[:, 0] == kind_a]
b = atoms[atoms[:, 0] == kind_b]
ia, ib = index[atoms[:, 0] == kind_a], index[atoms[:, 0] == kind_b]
v = a[:, None, 1:] - b[None, :, 1:]
r = np.full(v.shape[:2], np.inf)
for n in itertools.product(range(-3, 4), repeat=3):
    r = np.minimum(r, np.linalg.norm(v + np.array(n) @ cell, axis=-1))
r = r[ia[:, None] != ib[None, :]]
counts, edges = np.histogram(r, bins=100, range=(0.0, 10.0))
N = int(np.sqrt(r.size))
rho = N / abs(np.linalg.det(cell))
g = counts / (N * rho * 4.0 / 3.0 * np.pi * (edges[1:] ** 3 - edges[:-1] ** 3))
for c, x in zip(edges[:-1] + 0.05, g):
    print("%.17g %.17g" % (c, x))
