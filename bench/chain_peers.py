#!/usr/bin/python3
"""Times a user's chain build beside PyMOL's fab on the same sequence.

Each sequence holds every amino acid equally often, shuffled with a fixed seed (200 residues:
each ten times; 2 000: each a hundred times). Every build runs in a fresh process:
- ours: build/bench/km_chain_fresh SEQUENCE under xvfb-run (a new model with its window, the
  sequence typed into the Sequence panel and "Apply" pressed, until the window has shown it);
- PyMOL: "pymol -cq" running cmd.fab(SEQUENCE, hydro=1), timed from inside around the call.
Figures are medians of --rounds rounds, elapsed and (in brackets) processor seconds. Given more
than one program (a build before a change and one after), each runs in turn beside PyMOL.

  bench/chain_peers.py build/bench/km_chain_fresh [OTHER_BUILD...] [--rounds N] [--lengths 200 2000]
"""
import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile

AMINO_ACIDS = "ACDEFGHIKLMNPQRSTVWY"

PYMOL_SCRIPT = """
import time
from pymol import cmd
sequence = open({path!r}).read().strip()
cpu, start = time.process_time(), time.perf_counter()
cmd.fab(sequence, "peptide", hydro=1)
n = cmd.count_atoms("peptide")
print("build_s=%.4f build_cpu_s=%.4f atoms=%d" % (time.perf_counter() - start, time.process_time() - cpu, n))
"""


def sequence(length, seed=49):
    residues = list(AMINO_ACIDS * (length // len(AMINO_ACIDS)))
    random.Random(seed).shuffle(residues)
    return "".join(residues)


def fields(text):
    line = [l for l in text.splitlines() if l.startswith("build_s=")][-1]
    return dict(item.split("=", 1) for item in line.split())


def ours(program, seq):
    out = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", program, seq], check=True,
                         capture_output=True, text=True).stdout
    f = fields(out)
    return float(f["build_s"]), float(f["build_cpu_s"]), int(f["atoms"])


def pymol(seq):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "sequence.txt")
        with open(path, "w") as out:
            out.write(seq)
        script = os.path.join(folder, "fab.py")
        with open(script, "w") as out:
            out.write(PYMOL_SCRIPT.format(path=path))
        env = dict(os.environ, PATH="/usr/bin:" + os.environ.get("PATH", ""))  # Debian's python3 has pymol
        out = subprocess.run(["pymol", "-cq", script], check=True, capture_output=True, text=True, env=env).stdout
    f = fields(out)
    return float(f["build_s"]), float(f["build_cpu_s"]), int(f["atoms"])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("programs", nargs="+", help="km_chain_fresh, one or more builds")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--lengths", type=int, nargs="+", default=[200, 2000])
    args = parser.parse_args()
    print("load:", os.getloadavg())
    print("| residues | program | s (cpu s) | atoms | PyMOL fab s (cpu s) | PyMOL atoms | program / PyMOL |")
    print("|---|---|---|---|---|---|---|")
    for length in args.lengths:
        seq = sequence(length)
        runs = {program: [] for program in args.programs}
        runs_pymol = []
        for _ in range(args.rounds):
            for program in args.programs:
                runs[program].append(ours(program, seq))
            runs_pymol.append(pymol(seq))
        p = [statistics.median(r[k] for r in runs_pymol) for k in (0, 1)]
        for program in args.programs:
            o = [statistics.median(r[k] for r in runs[program]) for k in (0, 1)]
            print("| %d | %s | %.2f (%.2f) | %d | %.2f (%.2f) | %d | %.2f |" %
                  (length, program, o[0], o[1], runs[program][0][2], p[0], p[1], runs_pymol[0][2], o[0] / p[0]))
        sys.stdout.flush()
    print("load:", os.getloadavg())


if __name__ == "__main__":
    main()
