#!/usr/bin/python3
"""Resident memory per atom after opening a file without bonds and detecting bonds, ours beside
Open Babel's, on the same files: boxes of liquid water written as XYZ. Ours also opens the same
atoms from a native file saved without bonds (every atom a molecule of its own), where the
bonds and molecules are found after the open: its detection time is that of a first call.

    bench/memory_peers.py BUILD_DIR [ATOMS ...]      (default 100000 1000000)

For each size the two programs run interleaved, five times each, and the medians are printed:
- ours: bench/fresh/km_open_fresh of the build opens the file in a process of its own, detects
  bonds and molecules and reports its resident memory (VmRSS) before the open, after the open and
  after the detection, and its peak (VmHWM); per atom here is (after detection - before open) / atoms,
  and the peak likewise (the XYZ reader finds bonds and molecules as part of the open, so there
  the detection afterwards finds nothing new; the native file's is a first call);
- Open Babel: "obabel FILE -onul" reads the molecule and perceives its bonds (the XYZ format does
  that on reading) and writes nothing; its peak resident set (ru_maxrss) less that of the same
  command on a one-atom file, per atom. Its times come along for reference.
"""
import math
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def water_box(path, atoms, seed=12345):
    """Water molecules in random orientations on a 3.104 A cubic lattice (1 g/cm3), oxygens
    shaken by up to 0.15 A; the last molecule is cut short to make the count exact."""
    rng = random.Random(seed)
    molecules = (atoms + 2) // 3
    side = 1
    while side ** 3 < molecules:
        side += 1
    spacing, oh, half = 3.104, 0.9572, math.radians(104.52 / 2)
    hx, hz = oh * math.sin(half), oh * math.cos(half)
    lines = []
    for m in range(molecules):
        o = (spacing * (m % side) + rng.uniform(-0.15, 0.15),
             spacing * ((m // side) % side) + rng.uniform(-0.15, 0.15),
             spacing * (m // (side * side)) + rng.uniform(-0.15, 0.15))
        q = [rng.gauss(0, 1) for _ in range(4)]
        norm = math.sqrt(sum(c * c for c in q))
        w, x, y, z = (c / norm for c in q)
        r = ((1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)),
             (2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)),
             (2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)))
        lines.append("O %.5f %.5f %.5f" % o)
        for sign in (1.0, -1.0):
            local = (sign * hx, 0.0, hz)
            lines.append("H %.5f %.5f %.5f" % tuple(o[i] + sum(r[i][k] * local[k] for k in range(3))
                                                    for i in range(3)))
    lines = lines[:atoms]
    with open(path, "w") as f:
        f.write("%d\nwater box\n" % atoms)
        f.write("\n".join(lines))
        f.write("\n")


def native_bondless(path, xyz):
    """The atoms of the XYZ file as the program saves a model without bonds."""
    with open(xyz) as f:
        atoms = int(f.readline())
        f.readline()
        rows = [f.readline().split() for _ in range(atoms)]
    with open(path, "w") as out:
        out.write("# Quelvane format (*.qvl).\n\n@Model        %s\n\n\n@Table Atoms  %d\n" % (path, atoms))
        out.write("str  str double     double     double     double str            str str str  double double"
                  "   double str\n")
        out.write("ID Element X          Y          Z          Q    Type           Mol Res Flag R*     Epsilon"
                  "  Mass   Comment\n")
        for i, (element, x, y, z) in enumerate(rows):
            out.write("%-4d %-4s %10s %10s %10s  0.0000 -      %10d   -    -      -        -      - \n"
                      % (i, element, x, y, z, i))
        out.write("\n@Table Bonds  0\nstr  str  str   double   double   str\nID1  ID2 Order R-eqv    Force    Comment\n"
                  "\n@End\n")


def obabel_peak(path):
    # RUSAGE_CHILDREN is the largest peak of any child so far: each obabel run goes in a
    # process of its own so that the figure is this run's.
    probe = ("import resource, subprocess, sys, time\n"
             "t = time.perf_counter()\n"
             "subprocess.run(['obabel', sys.argv[1], '-onul'], check=True, capture_output=True)\n"
             "t = time.perf_counter() - t\n"
             "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss * 1024, t)\n")
    out = subprocess.run([sys.executable, "-c", probe, path], check=True, capture_output=True, text=True).stdout
    peak, seconds = out.split()
    return float(peak), float(seconds)


def ours(open_fresh, root, path):
    out = subprocess.run([open_fresh, root, path], check=True, capture_output=True, text=True).stdout
    return {k: float(v) for k, v in (item.split("=") for item in out.split())}


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    open_fresh = os.path.join(sys.argv[1], "bench", "km_open_fresh")
    if not os.access(open_fresh, os.X_OK):
        sys.exit(f"{open_fresh} is missing: build the km_open_fresh target first")
    if shutil.which("obabel") is None:
        sys.exit("obabel is missing (Debian package openbabel)")
    sizes = [int(a) for a in sys.argv[2:]] or [100000, 1000000]
    runs = 5
    folder = tempfile.mkdtemp(prefix="km_memory_")
    try:
        for sub in ("bin", "Report", "Work"):
            os.makedirs(os.path.join(folder, sub))
        root = folder + "/"
        one = os.path.join(folder, "one.xyz")
        with open(one, "w") as f:
            f.write("1\none atom\nO 0 0 0\n")
        print(f"load: {os.getloadavg()[0]:.1f} {os.getloadavg()[1]:.1f} {os.getloadavg()[2]:.1f}")
        for atoms in sizes:
            path = os.path.join(folder, f"water-{atoms}.xyz")
            water_box(path, atoms)
            native = os.path.join(folder, f"water-{atoms}.qvl")
            native_bondless(native, path)
            mine, peers, natives = [], [], []
            for _ in range(runs):
                mine.append(ours(open_fresh, root, path))
                natives.append(ours(open_fresh, root, native))
                peers.append(obabel_peak(path) + obabel_peak(one))
            if any(int(r["atoms"]) != atoms for r in mine + natives):
                sys.exit("km_open_fresh did not read every atom")
            med = lambda values: statistics.median(values)
            held = med([(r["detect_rss"] - r["base_rss"]) / atoms for r in mine])
            peak = med([(r["peak_rss"] - r["base_rss"]) / atoms for r in mine])
            ob = med([(p[0] - p[2]) / atoms for p in peers])
            print(f"{atoms} atoms ({int(mine[0]['bonds'])} bonds, {int(mine[0]['molecules'])} molecules):")
            print(f"  ours: {held:.0f} B/atom resident after open + detection, peak {peak:.0f} B/atom;"
                  f" open {med([r['open_s'] for r in mine]):.3f} s, detection {med([r['detect_s'] for r in mine]):.3f} s")
            n_held = med([(r["detect_rss"] - r["base_rss"]) / atoms for r in natives])
            n_peak = med([(r["peak_rss"] - r["base_rss"]) / atoms for r in natives])
            print(f"  ours, native file without bonds: {n_held:.0f} B/atom resident after open + detection,"
                  f" peak {n_peak:.0f} B/atom; open {med([r['open_s'] for r in natives]):.3f} s,"
                  f" detection (first call) {med([r['detect_s'] for r in natives]):.3f} s")
            print(f"  Open Babel 3 (read + bond perception): peak {ob:.0f} B/atom; {med([p[1] for p in peers]):.2f} s")
            # Peak against peak: what each program needed at most to get there.
            print(f"  ratio of peaks (ours / Open Babel): XYZ {peak / ob:.2f}, native {n_peak / ob:.2f};"
                  f" ours after detection / Open Babel peak: {held / ob:.2f}")
            print(f"  native open + detection, each run: "
                  + " ".join(f"{r['open_s'] + r['detect_s']:.2f}" for r in natives)
                  + f" s (median {med([r['open_s'] + r['detect_s'] for r in natives]):.2f} s)")
            sys.stdout.flush()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
