#!/usr/bin/python3
"""Times Open Babel and gemmi reading the PDB files that the km_bench PDB benchmarks read, for
comparison: Debian's 1tii.pdb and the boxes of water in $TMPDIR/km-bench (TMPDIR defaults to /tmp)
that km_bench writes (water-50000.pdb and water-500000.pdb for the PDB benchmarks, water-100000.pdb
and water-1000000.pdb hold the atoms of the native-file benchmark), and the files of 1 000 and
4 000 atoms all at the origin (colocated-1000.pdb, colocated-4000.pdb).

Run km_bench --benchmark_filter=pdb first (it writes the files), then this script, optionally with
the paths of other PDB files. With --ours PROGRAM (build/bench/km_open_fresh) the program's own
first open of each file runs in a fresh process between the peers' runs, so that all see the same
machine load; given more than once (a build before a change and one after), each runs in turn.
Every figure is the median of --rounds rounds, in milliseconds, elapsed and (in
brackets) processor time, which a loaded machine inflates less:
- obabel: the command "obabel FILE -onul" (reads the file, perceives bonds, writes nothing),
  including the start of the program, and, for reference, the start alone on an empty file;
- gemmi: gemmi.read_structure; then the same read with setup_entities and a search of all atom
  pairs closer than 2 A (gemmi's ContactSearch over a NeighborSearch), the nearest gemmi has to an
  open with bond detection. Each runs in a fresh Python process that has imported gemmi, timed
  from inside, so that, like ours, it fills a heap that no earlier read has grown; the same work
  repeated in this process (a warm heap) is shown beside it for reference;
- ours: the open (read, bonds and molecules) in a fresh process, as km_open_fresh reports it.
"""
import argparse
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time


def processor_time():
    """Seconds of processor time of this process and of its ended children."""
    own = resource.getrusage(resource.RUSAGE_SELF)
    children = resource.getrusage(resource.RUSAGE_CHILDREN)
    return own.ru_utime + own.ru_stime + children.ru_utime + children.ru_stime


def timed(work):
    """(elapsed ms, processor ms), and what the work gave."""
    start, cpu = time.perf_counter(), processor_time()
    result = work()
    return ((time.perf_counter() - start) * 1000, (processor_time() - cpu) * 1000), result


def obabel(path):
    subprocess.run(["obabel", path, "-onul"], check=True, capture_output=True)


def ours(program, root, path):
    out = subprocess.run([program, root, path], check=True, capture_output=True, text=True).stdout
    fields = dict(item.split("=", 1) for item in out.split())
    return float(fields["open_s"]) * 1000, float(fields["open_cpu_s"]) * 1000


def median_pair(pairs):
    return statistics.median(p[0] for p in pairs), statistics.median(p[1] for p in pairs)


def gemmi_read(gemmi, path):
    return gemmi.read_structure(path)


def gemmi_read_and_search(gemmi, path):
    structure = gemmi_read(gemmi, path)
    structure.setup_entities()
    search = gemmi.NeighborSearch(structure[0], structure.cell, 5).populate()
    contacts = gemmi.ContactSearch(2.0)
    contacts.ignore = gemmi.ContactSearch.Ignore.Nothing
    return contacts.find_contacts(search)


def gemmi_child(mode, path):
    """The body of a fresh process: one gemmi read (and search), timed from inside."""
    import gemmi
    work = gemmi_read_and_search if mode == "search" else gemmi_read
    (elapsed, cpu), result = timed(lambda: work(gemmi, path))
    print(elapsed, cpu, len(result) if mode == "search" else 0)


def gemmi_fresh(mode, path):
    out = subprocess.run([sys.executable, os.path.abspath(__file__), "--gemmi-child", mode, path],
                         check=True, capture_output=True, text=True).stdout.split()
    return (float(out[0]), float(out[1])), int(out[2])


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--gemmi-child":
        gemmi_child(sys.argv[2], sys.argv[3])
        return
    folder = os.path.join(os.environ.get("TMPDIR") or "/tmp", "km-bench")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("files", nargs="*")
    parser.add_argument("--ours", action="append", default=[],
                        help="km_open_fresh, to time the program's own open between the peers (repeatable)")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--no-obabel", action="store_true", help="leave Open Babel out (it takes long on big files)")
    args = parser.parse_args()
    files = args.files or [p for p in ["/usr/share/pymol/data/demo/1tii.pdb"] +
                           [os.path.join(folder, f"water-{n}.pdb") for n in (50000, 100000, 500000, 1000000)] +
                           [os.path.join(folder, f"colocated-{n}.pdb") for n in (1000, 4000)]
                           if os.path.exists(p)]
    if not files:
        sys.exit(f"no PDB file in {folder}: run km_bench --benchmark_filter=pdb first")
    try:
        import gemmi
    except ImportError:
        gemmi = None
        print("gemmi: python3-gemmi is not installed")
    print(f"load: {os.getloadavg()}")
    if not args.no_obabel:
        with tempfile.NamedTemporaryFile(suffix=".pdb") as empty:
            start_only = median_pair([timed(lambda: obabel(empty.name))[0] for _ in range(args.rounds)])
        print(f"obabel start alone: {start_only[0]:.0f} ms ({start_only[1]:.0f})")
    root = os.path.join(folder, "")
    os.makedirs(os.path.join(root, "Report"), exist_ok=True)

    for path in files:
        atoms = sum(1 for line in open(path) if line.startswith(("ATOM", "HETATM")))
        times = {}
        for _ in range(args.rounds):
            for program in args.ours:
                label = "ours: open with bonds, fresh process" + (f" ({program})" if len(args.ours) > 1 else "")
                times.setdefault(label, []).append(ours(program, root, path))
            if gemmi:
                version = gemmi.__version__
                times.setdefault(f"gemmi {version} read_structure, fresh process", []).append(
                    gemmi_fresh("read", path)[0])
                took, pairs = gemmi_fresh("search", path)
                times.setdefault(f"gemmi read, entities and pairs within 2 A ({pairs} pairs), fresh process",
                                 []).append(took)
                times.setdefault(f"gemmi {version} read_structure, warm", []).append(
                    timed(lambda: gemmi_read(gemmi, path))[0])
                took, result = timed(lambda: gemmi_read_and_search(gemmi, path))
                times.setdefault(f"gemmi read, entities and pairs within 2 A ({len(result)} pairs), warm",
                                 []).append(took)
            if not args.no_obabel:
                times.setdefault("obabel -onul (read and perceive bonds)", []).append(timed(lambda: obabel(path))[0])
        print(f"{path}: {atoms} atoms, medians of {args.rounds}")
        for what, values in times.items():
            elapsed, cpu = median_pair(values)
            print(f"  {what}: {elapsed:.1f} ms ({cpu:.1f})")


if __name__ == "__main__":
    main()
