#!/usr/bin/python3
"""Times Open Babel and gemmi reading the PDB file that the km_bench benchmark
open_pdb_with_bonds_and_molecules reads (a 50 000-atom box of water), for comparison.

Run km_bench --benchmark_filter=pdb first (it writes the file), then this script, optionally with
the path of another PDB file. Each time is the best of several runs, in milliseconds:
- obabel: the command "obabel FILE -onul" (reads the file, perceives bonds, writes nothing),
  including the start of the program, and, for reference, the start alone on an empty file;
- gemmi: gemmi.read_structure in this process; then the same read plus a search of all atom pairs
  closer than 2 A (gemmi's ContactSearch over a NeighborSearch), the nearest gemmi has to a bond
  detection.
"""
import os
import subprocess
import sys
import tempfile
import time


def best_of(runs, work):
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        work()
        best = min(best, time.perf_counter() - start)
    return best * 1000


def main():
    folder = os.path.join(os.environ.get("TMPDIR") or "/tmp", "km-bench")
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(folder, "water-50000.pdb")
    if not os.path.exists(path):
        sys.exit(f"{path} is missing: run km_bench --benchmark_filter=pdb first")
    atoms = sum(1 for line in open(path) if line.startswith(("ATOM", "HETATM")))
    print(f"{path}: {atoms} atoms")

    def obabel(file):
        return lambda: subprocess.run(["obabel", file, "-onul"], check=True, capture_output=True)

    with tempfile.NamedTemporaryFile(suffix=".pdb") as empty:
        start_only = best_of(3, obabel(empty.name))
    print(f"obabel -onul: {best_of(3, obabel(path)):.0f} ms (of which the program's start {start_only:.0f} ms)")

    try:
        import gemmi
    except ImportError:
        print("gemmi: python3-gemmi is not installed")
        return

    def read():
        return gemmi.read_structure(path)

    def read_and_search():
        structure = read()
        search = gemmi.NeighborSearch(structure[0], structure.cell, 5).populate()
        contacts = gemmi.ContactSearch(2.0)
        contacts.ignore = gemmi.ContactSearch.Ignore.Nothing
        return contacts.find_contacts(search)

    print(f"gemmi {gemmi.__version__} read_structure: {best_of(5, read):.0f} ms")
    print(f"gemmi read_structure and pairs within 2 A: {best_of(5, read_and_search):.0f} ms"
          f" ({len(read_and_search())} pairs)")


if __name__ == "__main__":
    main()
