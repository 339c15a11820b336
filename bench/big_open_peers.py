#!/usr/bin/python3
"""A big PDB file (liquid water, 1 000 000 atoms by default) opened and shown through the window's
File > Open, then closed with Close All, beside the engine's own open (read, bonds and molecules)
and PyMOL's load of the same file, in interleaved rounds.

Run under an X server (Debian's python3; PyMOL from the Debian package pymol):
    xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/big_open_peers.py build [--atoms N] [--rounds R]
        [--other OTHER_BUILD]
The file is written at run time to $TMPDIR/km-bench/big-water-N.pdb (never committed). Each round
runs, each in a fresh process:
- engine: build/bench/km_open_fresh (the storage part's read, then the detection of bonds and
  molecules), read_and_detect_s their sum;
- window: build/bench/km_big_open_bench (File > Open answered with the file, until the first view
  has drawn; then Close All until the window is empty), its figures open_show_s, close_s and the
  longest time the event loop was kept from running (gap_s, the window frozen for that long);
- pymol: "pymol -cq" loading the file (bonds by distance, as PyMOL does for a PDB file without
  CONECT records), timed inside the process around cmd.load.
With --other, another build's window figures in the same rounds (a build before the change).
Medians of the rounds, in seconds; the machine load (uptime) is printed first and last.
"""
import argparse
import math
import os
import random
import re
import statistics
import subprocess
import sys
import tempfile


def write_water(path, atoms):
    """Liquid water on a cubic lattice of 3.104 A, random orientations, serials and residue
    numbers wrapping as the columns of a PDB file make them."""
    molecules = (atoms + 2) // 3
    side = 1
    while side ** 3 < molecules:
        side += 1
    rng = random.Random(12345)
    oh, half = 0.9572, math.radians(104.52 / 2)
    hx, hz = oh * math.sin(half), oh * math.cos(half)
    names = ("O  ", "H1 ", "H2 ")
    lines = []
    serial = 0
    for m in range(molecules):
        o = (3.104 * (m % side) + rng.uniform(-0.15, 0.15), 3.104 * ((m // side) % side) + rng.uniform(-0.15, 0.15),
             3.104 * (m // (side * side)) + rng.uniform(-0.15, 0.15))
        q = [rng.gauss(0, 1) for _ in range(4)]
        n = math.sqrt(sum(c * c for c in q))
        w, x, y, z = (c / n for c in q)
        r = ((1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)),
             (2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)),
             (2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)))
        places = [o] + [tuple(o[i] + r[i][0] * s * hx + r[i][2] * hz for i in range(3)) for s in (1, -1)]
        for k, p in enumerate(places):
            if serial == atoms:
                break
            serial += 1
            lines.append("ATOM  %5d  %s HOH A%4d    %8.3f%8.3f%8.3f  1.00  0.00           %s\n"
                         % (serial % 100000, names[k], (m + 1) % 10000, p[0], p[1], p[2], "O" if k == 0 else "H"))
    lines.append("END\n")
    with open(path, "w") as f:
        f.writelines(lines)


def figures(text):
    return {k: float(v) for k, v in re.findall(r"(\w+)=([-0-9.e+]+)", text)}


def run(command, env=None):
    done = subprocess.run(command, capture_output=True, text=True, env=env, timeout=900)
    if done.returncode != 0:
        sys.stderr.write(done.stdout + done.stderr)
        return {}
    return figures(done.stdout)


PYMOL_SCRIPT = """
import time
from pymol import cmd
start = time.perf_counter()
cpu = time.process_time()
cmd.load(%r, "w")
n = cmd.count_atoms("w")
bonds = cmd.count_bonds("w") if hasattr(cmd, "count_bonds") else -1
print("atoms=%%d load_s=%%.6f cpu_s=%%.6f" %% (n, time.perf_counter() - start, time.process_time() - cpu))
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--other")
    parser.add_argument("--atoms", type=int, default=1000000)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    folder = os.path.join(os.environ.get("TMPDIR") or "/tmp", "km-bench")
    os.makedirs(os.path.join(folder, "Report"), exist_ok=True)
    path = os.path.join(folder, "big-water-%d.pdb" % args.atoms)
    if not os.path.exists(path):
        write_water(path, args.atoms)
    script = os.path.join(folder, "pymol_load.py")
    with open(script, "w") as f:
        f.write(PYMOL_SCRIPT % path)
    print("uptime:", subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip())
    builds = [("window", args.build)] + ([("window_other", args.other)] if args.other else [])
    results = {}
    for r in range(args.rounds):
        got = {"engine": run([os.path.join(args.build, "bench", "km_open_fresh"), folder + "/", path])}
        if "open_s" in got["engine"]:
            got["engine"]["read_and_detect_s"] = got["engine"]["open_s"] + got["engine"]["detect_s"]
        for name, build in builds:
            got[name] = run([os.path.join(build, "bench", "km_big_open_bench"), path])
        got["pymol"] = run(["/usr/bin/python3", "-m", "pymol", "-cq", script])
        for name, values in got.items():
            for key, value in values.items():
                results.setdefault((name, key), []).append(value)
        print("round %d:" % (r + 1), {name: values for name, values in got.items()}, flush=True)
    print("uptime:", subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip())
    print("medians (s):")
    for (name, key), values in sorted(results.items()):
        if key.endswith("_s"):
            print("  %-13s %-12s %8.2f   (%s)" % (name, key, statistics.median(values),
                                                  " ".join("%.2f" % v for v in values)))


if __name__ == "__main__":
    main()
