#!/usr/bin/python3
"""PyMOL (Debian package pymol) on the models and display of the 3D-view benchmarks, as a peer.

Run under the same X server kind as the benchmarks, after km_view_bench has written its water box:
    xvfb-run -a -s "-screen 0 1280x1024x24" python3 bench/view_peers.py [--open-only]
(--open-only: only the open-and-show times, for running beside km_view_bench's open_file.)

Measures, each in a fresh PyMOL process with an 800 x 600 viewport:
- frames per second, and CPU milliseconds per frame over all of the process's threads (the
  rasteriser's too), while the model turns by one degree per frame (cmd.turn, cmd.refresh, then
  glFinish in PyMOL's context, as km_bench finishes each of its frames) for
  the lattices of km_bench's draw_frames (10 000 and 100 000 carbon atoms 1.5 A apart, each bonded
  to its neighbour along x) in ball and stick (spheres of 0.2857 of the van der Waals radius,
  sticks of 0.3 A), CPK (spheres of the van der Waals radius), stick (0.3 A) and wire frame
  (lines of width 2); and the same for 1tii.pdb;
- the time from cmd.load to the first frame drawn, for Debian's 1tii.pdb (pymol-data) and the
  100 000-atom water box km_view_bench wrote, in PyMOL's default representation.
"""
import argparse
import math
import os
import subprocess
import sys
import tempfile

TII = "/usr/share/pymol/data/demo/1tii.pdb"
STYLES = {
    "ball_and_stick": "show sticks; show spheres; set sphere_scale, 0.2857142857142857; set stick_radius, 0.3",
    "cpk": "show spheres; set sphere_scale, 1.0",
    "stick": "show sticks; set stick_radius, 0.3",
    "wire_frame": "show lines; set line_width, 2",
}

# Each frame is finished before the next begins. cmd.refresh() alone only queues the drawing: under
# a threaded llvmpipe much of what is queued is then never rasterised (an eighth to a half of a
# finished frame's CPU per refresh, CPK at 10 000 atoms, by the number of threads), which counts
# frames nobody could see.
FRAMES = """
import time
from OpenGL.GL import glFinish
from pymol import cmd
def frame():
    cmd.turn("y", 1)
    cmd.refresh()
    cmd._call_with_opengl_context(glFinish)
cmd.viewport(800, 600)
cmd.set("connect_mode", 1)
cmd.load({path!r}, "m")
cmd.hide("everything")
for line in {style!r}.split(";"):
    cmd.do(line.strip())
cmd.orient("m")
cmd.zoom("m", complete=1)
cmd.refresh()
for _ in range(3):
    frame()
frames, start, cpu = 0, time.perf_counter(), time.process_time()
while frames < 200 and (frames < 3 or time.perf_counter() - start < 5):
    frame()
    frames += 1
with open({out!r}, "w") as f:
    f.write("%d %.3f %.1f\\n" % (cmd.count_atoms("m"), frames / (time.perf_counter() - start),
                                1000 * (time.process_time() - cpu) / frames))
cmd.quit()
"""

OPEN = """
import time
from pymol import cmd
cmd.viewport(800, 600)
cmd.refresh()
start = time.perf_counter()
cmd.load({path!r}, "m")
cmd.refresh()
seconds = time.perf_counter() - start
with open({out!r}, "w") as f:
    f.write("%d %.3f\\n" % (cmd.count_atoms("m"), seconds))
cmd.quit()
"""


def lattice(atoms, path):
    """The km_bench draw_frames lattice as a Tripos Mol2 file (explicit bonds)."""
    side = math.ceil(round(atoms ** (1 / 3), 9))
    while side ** 3 < atoms:
        side += 1
    bonds = [(i + 1, i + 2) for i in range(atoms - 1) if i % side != side - 1]
    with open(path, "w") as f:
        f.write("@<TRIPOS>MOLECULE\nlattice\n%d %d 0 0 0\nSMALL\nNO_CHARGES\n\n@<TRIPOS>ATOM\n" % (atoms, len(bonds)))
        for i in range(atoms):
            x, y, z = 1.5 * (i % side), 1.5 * ((i // side) % side), 1.5 * (i // (side * side))
            f.write("%d C%d %.4f %.4f %.4f C.3 1 LAT 0.0\n" % (i + 1, i + 1, x, y, z))
        f.write("@<TRIPOS>BOND\n")
        for n, (a, b) in enumerate(bonds, 1):
            f.write("%d %d %d 1\n" % (n, a, b))


def run_pymol(script_text, folder):
    script = os.path.join(folder, "run.py")
    with open(script, "w") as f:
        f.write(script_text)
    env = dict(os.environ, PATH="/usr/bin:" + os.environ.get("PATH", ""))  # Debian's python3 has pymol
    subprocess.run(["pymol", "-q", "-W", "800", "-H", "600", script], env=env, timeout=900,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser(description="PyMOL on the models of the 3D-view benchmarks")
    parser.add_argument("--open-only", action="store_true", help="only the open-and-show times")
    options = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("needs an X server with GL (run under xvfb-run)")
    water = os.path.join(os.environ.get("TMPDIR") or "/tmp", "km-bench", "water-100000.pdb")
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "out.txt")
        models = []
        for atoms in () if options.open_only else (10000, 100000):
            path = os.path.join(folder, "lattice-%d.mol2" % atoms)
            lattice(atoms, path)
            models.append(("lattice %d" % atoms, path))
        if os.path.exists(TII) and not options.open_only:
            models.append(("1tii.pdb", TII))
        if models:
            print("frames per second, 800 x 600")
        for name, path in models:
            for style, commands in STYLES.items():
                run_pymol(FRAMES.format(path=path, style=commands, out=out), folder)
                if os.path.exists(out):
                    atoms, fps, cpu = open(out).read().split()
                    os.remove(out)
                    print("  %-14s %-15s %7s atoms %8s fps %8s CPU ms/frame" % (name, style, atoms, fps, cpu))
                else:
                    print("  %-14s %-15s failed" % (name, style))
        print("open and show (load to first frame, PyMOL's default representation)")
        for path in (TII, water):
            if not os.path.exists(path):
                print("  %s missing (run km_view_bench first for the water box)" % path)
                continue
            run_pymol(OPEN.format(path=path, out=out), folder)
            if os.path.exists(out):
                atoms, seconds = open(out).read().split()
                os.remove(out)
                print("  %-40s %7s atoms %8s s" % (os.path.basename(path), atoms, seconds))


if __name__ == "__main__":
    main()
