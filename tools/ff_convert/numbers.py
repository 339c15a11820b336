"""Unit conversions and the writing of converted numbers.

GROMACS gives energies in kJ/mol, lengths in nm and harmonic constants for
E = k/2 (x - x0)^2; the program's tables use kcal/mol, Angstrom and E = k (x - x0)^2.
GROMACS prints values that were themselves converted from kcal/mol and rounded, so a
converted value is written as the shortest decimal that lies within the rounding of
the printed source (see `shortest`): 284512.0 kJ/mol/nm^2 becomes 340, not
339.99999999999994."""

from decimal import Decimal

KJ_PER_KCAL = 4.184
ANGSTROM_PER_NM = 10.0
TWO_TO_ONE_SIXTH = 2.0 ** (1.0 / 6.0)

# Slack for floating-point noise in the interval tests below.
_SLACK = 1e-9


def shortest(value, tolerance):
    """The decimal text with the fewest significant digits within `tolerance` of
    `value` (the nearest one when several have that many digits), in positional
    notation."""
    tolerance = abs(tolerance) * (1.0 + _SLACK) + 1e-15
    if abs(value) <= tolerance:
        return "0"
    for digits in range(1, 18):
        text = "%.*g" % (digits, value)
        if abs(float(text) - value) <= tolerance:
            return plain(text)
    return plain(repr(value))


def plain(text):
    """A number text in positional notation without trailing zeros ("1e-05" ->
    "0.00001", "12.0100" -> "12.01", "-0" -> "0")."""
    d = Decimal(text)
    if d == 0:
        return "0"
    s = format(d, "f")
    if "." in s:
        s = s.rstrip("0").rstrip(".")
    return s


def significant_digits(text):
    digits = text.lstrip("-").replace(".", "").lstrip("0")
    return max(len(digits), 1)


def energy(number):
    """kJ/mol -> kcal/mol, as (value, tolerance)."""
    return number.value / KJ_PER_KCAL, number.half_unit / KJ_PER_KCAL


def bond_constant(kb):
    """k of E = k (r - r0)^2 in kcal/(mol A^2) from GROMACS kb of E = kb/2 (r - r0)^2 in
    kJ/(mol nm^2)."""
    f = 1.0 / (2.0 * KJ_PER_KCAL * ANGSTROM_PER_NM ** 2)
    return shortest(kb.value * f, kb.half_unit * f)


def length(nm):
    """nm -> Angstrom."""
    return shortest(nm.value * ANGSTROM_PER_NM, nm.half_unit * ANGSTROM_PER_NM)


def angle_constant(ktheta):
    """k of E = k (theta - theta0)^2 in kcal/(mol rad^2) from GROMACS ktheta of
    E = ktheta/2 (theta - theta0)^2 in kJ/(mol rad^2)."""
    f = 1.0 / (2.0 * KJ_PER_KCAL)
    return shortest(ktheta.value * f, ktheta.half_unit * f)


def degrees(number):
    return shortest(number.value, number.half_unit)


def kcal(number):
    """An energy in kJ/mol as kcal/mol."""
    v, t = energy(number)
    return shortest(v, t)


def r_star(sigma):
    """R*, half the distance of the Lennard-Jones minimum, in Angstrom, from sigma in nm
    (r_min = 2^(1/6) sigma)."""
    f = ANGSTROM_PER_NM * TWO_TO_ONE_SIXTH / 2.0
    return shortest(sigma.value * f, sigma.half_unit * f)


def mass(number):
    return shortest(number.value, number.half_unit)


def charge(number):
    return shortest(number.value, number.half_unit)


# Dividers an AMBER parameter file uses for torsions (IDIVF: the number of paths the
# barrier is shared between).
DIVIDERS = (1, 2, 3, 4, 6, 9)


def torsion_barrier(v_kj):
    """(divider, barrier text) for a torsion energy V (1 + cos(n phi - gamma)) whose
    GROMACS barrier is `v_kj` kJ/mol: barrier / divider = v_kj / 4.184. AMBER's
    barriers are short decimals, some shared by a divider (X-CT-CT-X: 1.4 / 9), which
    GROMACS prints as a rounded quotient (0.65084). A barrier that needs more than four
    significant digits is written with the first divider that brings it to at most
    three; otherwise the divider is 1."""
    v, t = energy(v_kj)
    text = shortest(v, t)
    if significant_digits(text) <= 4:
        return 1, text
    for divider in DIVIDERS[1:]:
        candidate = shortest(v * divider, t * divider)
        if significant_digits(candidate) <= 3:
            return divider, candidate
    return 1, text


# cos^n(x) as a sum of a_k cos(k x), k = 0..5, for n = 0..5.
_COS_POWERS = (
    (1.0, 0.0, 0.0, 0.0, 0.0, 0.0),
    (0.0, 1.0, 0.0, 0.0, 0.0, 0.0),
    (0.5, 0.0, 0.5, 0.0, 0.0, 0.0),
    (0.0, 0.75, 0.0, 0.25, 0.0, 0.0),
    (0.375, 0.0, 0.5, 0.0, 0.125, 0.0),
    (0.0, 0.625, 0.0, 0.3125, 0.0, 0.0625),
)


def ryckaert_bellemans_cosines(c):
    """The Ryckaert-Bellemans energy sum_n C_n cos^n(psi), psi = phi - 180 deg, written as
    b_0 + sum_k b_k cos(k phi): returns ([b_0 .. b_5], [tolerances]) from the six C_n
    Numbers (kJ/mol), in kJ/mol."""
    b = [0.0] * 6
    tol = [0.0] * 6
    for n, cn in enumerate(c):
        sign = -1.0 if n % 2 else 1.0     # cos(psi) = -cos(phi)
        for k in range(6):
            a = _COS_POWERS[n][k]
            b[k] += sign * a * cn.value
            tol[k] += a * cn.half_unit
    return b, tol


def fourier_terms(c):
    """Torsion terms (barrier text kcal/mol, phase degrees, periodicity) for a
    Ryckaert-Bellemans row: each cosine coefficient b_k becomes |b_k| (1 + cos(k phi -
    gamma)) with gamma 0 for b_k > 0 and 180 for b_k < 0 (the program counts only
    positive barriers). The constant left over is dropped: it moves the energy, not
    the forces. A row whose coefficients all vanish gives no term."""
    b, tol = ryckaert_bellemans_cosines(c)
    terms = []
    for k in range(1, 6):
        text = shortest(b[k] / KJ_PER_KCAL, tol[k] / KJ_PER_KCAL)
        if text == "0":
            continue
        if text.startswith("-"):
            terms.append((text[1:], "180", k))
        else:
            terms.append((text, "0", k))
    return terms


def ryckaert_bellemans_constant(c):
    """The constant (kcal/mol text) the terms of `fourier_terms` leave out: added to
    their energy it gives the Ryckaert-Bellemans energy at every angle,
    b_0 - sum_k |b_k| with b_0 = C_0 + C_2/2 + 3/8 C_4."""
    b, tol = ryckaert_bellemans_cosines(c)
    value = b[0] - sum(abs(x) for x in b[1:])
    return shortest(value / KJ_PER_KCAL, sum(tol) / KJ_PER_KCAL)
