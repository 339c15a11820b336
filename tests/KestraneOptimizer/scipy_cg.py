#!/usr/bin/python3
# SciPy's nonlinear conjugate gradients (scipy.optimize.minimize, method "CG") on the test
# problems of the minimiser's tests. Debian's SciPy loads only under /usr/bin/python3.
#
# Reads the problem from standard input:
#   quadratic n / n rows of A / b / x0     f = x.A.x / 2 - b.x
#   rosenbrock / x0                        f = (1 - x)^2 + 100 (y - x^2)^2
# and prints "x <coordinates>", "f <value>" and "nit <iterations>".
import sys

import numpy as np
from scipy.optimize import minimize


def main():
    words = sys.stdin.read().split()
    kind = words.pop(0)
    if kind == "quadratic":
        n = int(words.pop(0))
        numbers = np.array([float(w) for w in words])
        a = numbers[: n * n].reshape(n, n)
        b = numbers[n * n : n * n + n]
        x0 = numbers[n * n + n :]
        f = lambda x: 0.5 * x @ a @ x - b @ x
        g = lambda x: a @ x - b
    elif kind == "rosenbrock":
        x0 = np.array([float(w) for w in words])
        f = lambda x: (1 - x[0]) ** 2 + 100 * (x[1] - x[0] ** 2) ** 2
        g = lambda x: np.array([-2 * (1 - x[0]) - 400 * x[0] * (x[1] - x[0] ** 2), 200 * (x[1] - x[0] ** 2)])
    else:
        sys.exit("unknown problem " + kind)
    result = minimize(f, x0, jac=g, method="CG", options={"gtol": 1e-10, "maxiter": 10000})
    print("x " + " ".join(repr(float(v)) for v in result.x))
    print("f " + repr(float(result.fun)))
    print("nit " + str(int(result.nit)))


main()
