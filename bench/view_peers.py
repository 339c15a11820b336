#!/usr/bin/python3
"""PyMOL (Debian package pymol) on the models and display of the 3D-view benchmarks, as a peer.

Run under the same X server kind as the benchmarks, after km_view_bench has written its water box:
    xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/view_peers.py [--open-only] [--multisample]
    xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/view_peers.py --check-framing build/bench/km_bench
    xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/view_peers.py --window build/bench/km_view_bench
    xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/view_peers.py --check-window-framing build/bench/km_view_bench
(Debian's python3, which has PyMOL's PyQt5 and numpy for reading the pictures.)
(--open-only: only the open-and-show times, for running beside km_view_bench's open_file; with
--window, only its fresh opens.
--multisample: PyMOL's window with sample buffers (pymol -E 4, 4 samples), to set beside km_bench's
draw_multisampled; PyMOL's own default under Xvfb is single-sampled, as draw_frames is. The samples
PyMOL's context really got (GL_SAMPLES) are printed with each frame rate.
--check-framing KM_BENCH: the first frame of each lattice and style, drawn by km_bench's draw_frames
(impostors:1) and by PyMOL, compared by the box around the pixels that are not background; fails
when a side of the two boxes is more than 3 pixels apart.
--check-window-framing KM_VIEW_BENCH: the first frame of the program's model window (km_view_bench's
turn_opened, 1tii.pdb and 10 000 waters, ball and stick and CPK) and PyMOL's on its camera (below),
compared by the box around what is not background and the share of the window covered; fails
when a side of the boxes is more than 3 pixels apart or the shares more than 2 %.
--window KM_VIEW_BENCH: the program's own model window against PyMOL's window, interleaved in rounds
(--rounds, medians): km_view_bench's turn_opened (1tii.pdb and 10 000 and 100 000 waters, in the
window as shipped: its own sample count, every frame swapped and finished) beside PyMOL at its
defaults and at 4 samples, PyMOL given the view's camera, size and turn (1 degree about y a frame),
bonding by distance as the program does (connect_mode 0; the lattices keep their own bonds) and
the program's van der Waals radii (data/Parameters/vatoms.cnf), so that both draw the same picture.
The share of the window each covers is printed; the program smooths its outlines and PyMOL does
not, so PyMOL's share is counted on its first frame drawn four times larger, a pixel covered where
any of its 4 x 4 is (as a smoothed outline shows a pixel it covers in part). Then open and
show in fresh processes: km_view_bench --open-fresh (File > Open, from the dialog's Return until
the picture is on screen) beside PyMOL's load to its first finished frame, PyMOL started afresh,
in an order shuffled anew each round.
--other KM_VIEW_BENCH: with --window, another build's benchmark in the same rounds, for before and after.
--style NAME: with --window, that display style's frames alone (no opens), for quicker rounds.)

Framing: PyMOL is given km_bench's camera rather than its own orient and zoom. km_bench looks at the
lattice's centre down the -z axis, x to the right and y up, from the distance at which a sphere of
diameter sqrt(3) * edge + 5 A fills a 20 degree field (the views' fit), with a vertical field of view
of 20 degrees in an 800 x 600 picture; PyMOL gets the same through cmd.set_view (no rotation, the
camera that far from the lattice's centre, perspective with field_of_view 20) and slab planes just
outside that sphere, which cut nothing. Each frame then turns the model as km_bench's turns do:
0.64 degrees about the axis of a small drag right and up (0.573 about y, -0.286 about x).

Measures, each in a fresh PyMOL process with an 800 x 600 viewport:
- frames per second, and CPU milliseconds per frame over all of the process's threads (the
  rasteriser's too), over at most 200 frames or 5 s, while the model turns a little per frame
  (cmd.turn, cmd.refresh, then glFinish in PyMOL's context, as km_bench finishes each of its
  frames) for the lattices of km_bench's draw_frames (10 000 and 100 000 carbon atoms 1.5 A apart,
  each bonded to its neighbour along x; in km_bench's framing, above) in ball and stick (spheres
  of 0.2857 of the van der Waals radius, sticks of 0.3 A), CPK (spheres of the van der Waals
  radius), stick (0.3 A; in both stick styles hydrogens' sticks as thick as the others, as the
  program draws them: PyMOL's stick_h_scale 1, not its default 0.4) and wire frame (lines of
  width 2); and the same for 1tii.pdb, framed by PyMOL's orient and zoom;
- the time from cmd.load to the first frame drawn, for Debian's 1tii.pdb (pymol-data) and the
  100 000-atom water box km_view_bench wrote, in PyMOL's default representation.
"""
import argparse
import json
import math
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

TII = "/usr/share/pymol/data/demo/1tii.pdb"
STYLES = {
    "ball_and_stick": "show sticks; show spheres; set sphere_scale, 0.2857142857142857; set stick_radius, 0.3; "
    "set stick_h_scale, 1.0",
    "cpk": "show spheres; set sphere_scale, 1.0",
    "stick": "show sticks; set stick_radius, 0.3; set stick_h_scale, 1.0",
    "wire_frame": "show lines; set line_width, 2",
}

# Each frame is finished before the next begins. cmd.refresh() alone only queues the drawing: under
# a threaded llvmpipe much of what is queued is then never rasterised (an eighth to a half of a
# finished frame's CPU per refresh, CPK at 10 000 atoms, by the number of threads), which counts
# frames nobody could see.
FRAMES = """
import time
from OpenGL.GL import glFinish, glGetIntegerv, GL_SAMPLES
from pymol import cmd
turns = {turns!r}
def frame():
    for axis, angle in turns:
        cmd.turn(axis, angle)
    cmd.refresh()
    cmd._call_with_opengl_context(glFinish)
samples = []
cmd.set("connect_mode", {connect})
cmd.load({path!r}, "m")
cmd.hide("everything")
# The program's van der Waals radii where it has them (PyMOL's own differ: hydrogen 1.2, not 1.1).
radii = {radii!r}
if radii:
    cmd.alter("m", "vdw = radii.get(elem, vdw)", space={{"radii": radii}})
    cmd.rebuild()
for line in {style!r}.split(";"):
    cmd.do(line.strip())
# After the settings: with PyMOL's own panel off the scene takes the whole window, and only a
# viewport set now makes the scene (not the scene and the panel beside it) that size.
cmd.viewport({width}, {height})
view = {view!r}
if view:
    cmd.set("field_of_view", {fov})
    cmd.set_view(view)
else:
    cmd.orient("m")
    cmd.zoom("m", complete=1)
cmd.refresh()
cmd._call_with_opengl_context(glFinish)
cmd._call_with_opengl_context(lambda: samples.append(int(glGetIntegerv(GL_SAMPLES))))
def measure():
    for _ in range(3):
        frame()
    frames, start, cpu = 0, time.perf_counter(), time.process_time()
    while frames < 200 and (frames < 3 or time.perf_counter() - start < 5):
        frame()
        frames += 1
    with open({out!r}, "w") as f:
        f.write("%d %.3f %.1f %d\\n" % (cmd.count_atoms("m"), frames / (time.perf_counter() - start),
                                       1000 * (time.process_time() - cpu) / frames, samples[0]))
if {shot!r}:
    # The first frame (for --check-framing and the covered share), drawn that many times larger.
    cmd.png({shot!r}, width={shot_scale} * {width}, height={shot_scale} * {height}, ray=0)
    with open({shot!r} + ".viewport", "w") as f:  # the size the frames are drawn at
        f.write("%d %d\\n" % tuple(cmd.get_viewport()[:2]))
else:
    measure()
cmd.quit()
"""

OPEN = """
import time
from OpenGL.GL import glFinish
from pymol import cmd
cmd.viewport(800, 600)
cmd.refresh()
cmd._call_with_opengl_context(glFinish)
start, cpu = time.perf_counter(), time.process_time()
cmd.load({path!r}, "m")
cmd.refresh()
cmd._call_with_opengl_context(glFinish)
seconds = time.perf_counter() - start
with open({out!r}, "w") as f:
    f.write("%d %.3f %.3f\\n" % (cmd.count_atoms("m"), seconds, time.process_time() - cpu))
cmd.quit()
"""

# The drag of km_bench's frames: 0.64 degrees about the axis of a small drag right and up.
LATTICE_TURNS = (("y", 0.573), ("x", -0.286))


def program_radii():
    """The van der Waals radius of each element in the program's display atom types (vatoms.cnf:
    the name in columns 0-7, the radius in 8-15, rows between BEGIN and END)."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Parameters", "vatoms.cnf")
    radii, table = {}, False
    for line in open(path):
        words = line.split()
        if not table:
            table = bool(words) and words[0] == "BEGIN"
            continue
        if words and words[0] == "END":
            break
        if not words or words[0].startswith("//") or len(line) < 9:
            continue
        try:
            radii.setdefault(line[:8].split()[0], float(line[8:16]))
        except (ValueError, IndexError):
            pass
    return radii


def lattice_side(atoms):
    """Atoms along an edge of km_bench's cubic lattice of that many atoms."""
    side = math.ceil(round(atoms ** (1 / 3), 9))
    while side ** 3 < atoms:
        side += 1
    return side


def fit_view(atoms):
    """PyMOL's view (cmd.set_view) of km_bench's camera on its lattice of that many atoms."""
    edge = 1.5 * (lattice_side(atoms) - 1)
    size = math.sqrt(3) * edge + 5
    distance = size * 0.5 / math.tan(20 * 0.008722222222222223)  # the views' fit, as km_bench's Scene
    centre = edge / 2
    return (1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0,  # no rotation: x right, y up, looking down -z
            0.0, 0.0, -distance,  # the lattice's centre, seen from the camera
            centre, centre, centre,  # turned about the lattice's centre
            distance - size / 2 - 1, distance + size / 2 + 1,  # slab planes outside every atom
            -20.0)  # perspective, 20 degree field


def lattice(atoms, path):
    """The km_bench draw_frames lattice as a Tripos Mol2 file (explicit bonds)."""
    side = lattice_side(atoms)
    bonds = [(i + 1, i + 2) for i in range(atoms - 1) if i % side != side - 1]
    with open(path, "w") as f:
        f.write("@<TRIPOS>MOLECULE\nlattice\n%d %d 0 0 0\nSMALL\nNO_CHARGES\n\n@<TRIPOS>ATOM\n" % (atoms, len(bonds)))
        for i in range(atoms):
            x, y, z = 1.5 * (i % side), 1.5 * ((i // side) % side), 1.5 * (i // (side * side))
            f.write("%d C%d %.4f %.4f %.4f C.3 1 LAT 0.0\n" % (i + 1, i + 1, x, y, z))
        f.write("@<TRIPOS>BOND\n")
        for n, (a, b) in enumerate(bonds, 1):
            f.write("%d %d %d 1\n" % (n, a, b))


def run_pymol(script_text, folder, multisample=False):
    script = os.path.join(folder, "run.py")
    with open(script, "w") as f:
        f.write(script_text)
    env = dict(os.environ, PATH="/usr/bin:" + os.environ.get("PATH", ""))  # Debian's python3 has pymol
    # -E: PyMOL's Qt window asks for 4 samples whatever the number given.
    subprocess.run(["pymol", "-q", "-W", "800", "-H", "600"] + (["-E", "4"] if multisample else []) + [script],
                   env=env, timeout=900, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def picture_box(path):
    """(left, top, right, bottom) of the pixels unlike the top left one (the background), or None."""
    import numpy
    from PyQt5.QtGui import QImage
    image = QImage(path)
    if image.isNull():
        return None
    image = image.convertToFormat(QImage.Format_RGB32)
    bits = image.constBits()
    bits.setsize(image.height() * image.bytesPerLine())
    pixels = numpy.frombuffer(bits, numpy.uint32).reshape(image.height(), image.bytesPerLine() // 4)[:, :image.width()]
    rows, columns = numpy.nonzero(pixels != pixels[0, 0])
    if not len(rows):
        return None
    return int(columns.min()), int(rows.min()), int(columns.max()), int(rows.max())


def check_framing(km_bench, folder):
    """Compare the first frames of km_bench's draw_frames and of PyMOL; True when they agree."""
    try:
        import numpy  # noqa: F401
        from PyQt5.QtGui import QImage  # noqa: F401
    except ImportError as e:
        sys.exit("reading the pictures needs numpy and PyQt5 (run with Debian's /usr/bin/python3): %s" % e)
    ours = os.path.join(folder, "km_bench")
    os.makedirs(ours, exist_ok=True)
    subprocess.run([km_bench, "--benchmark_filter=draw_frames/atoms:[0-9]+/style:[0-3]/impostors:1/",
                    "--benchmark_min_time=0.01"], env=dict(os.environ, KM_BENCH_FIRST_FRAME=ours),
                   timeout=900, stdout=subprocess.DEVNULL, check=True)
    tolerance = 3
    agree = True
    radii = program_radii()
    print("framing of the first frame, box around what is not background (left, top, right, bottom), 800 x 600")
    for atoms in (10000, 100000):
        path = os.path.join(folder, "lattice-%d.mol2" % atoms)
        lattice(atoms, path)
        for number, (style, commands) in zip((2, 0, 1, 3), STYLES.items()):
            shot = os.path.join(folder, "pymol-%d-%s.png" % (atoms, style))
            run_pymol(FRAMES.format(path=path, style=commands, out="", view=fit_view(atoms), shot=shot, fov=20,
                                    width=800, height=600, turns=LATTICE_TURNS, connect=1, radii=radii,
                                    shot_scale=1), folder)
            mine = picture_box(os.path.join(ours, "draw_frames-%d-%d-1.png" % (atoms, number)))
            theirs = picture_box(shot) if os.path.exists(shot) else None
            same = mine is not None and theirs is not None and all(
                abs(a - b) <= tolerance for a, b in zip(mine, theirs))
            agree = agree and same
            size = lambda box: "%dx%d" % (box[2] - box[0] + 1, box[3] - box[1] + 1) if box else "-"
            print("  lattice %-6d %-15s km_bench %-22s %-8s PyMOL %-22s %-8s %s" % (
                atoms, style, mine, size(mine), theirs, size(theirs), "same" if same else "DIFFERENT"))
    return agree


def read_camera(path):
    """The camera km_view_bench wrote (KM_VIEW_CAMERA) as a dict of lists of numbers."""
    camera = {}
    for line in open(path):
        words = line.split()
        camera[words[0]] = [float(w) for w in words[1:]]
    return camera


def camera_view(camera):
    """PyMOL's view (cmd.set_view) of the program's view: the same rotation, the fitted centre as
    the origin of rotation, placed where the view's eye sees it, slab planes outside the model."""
    r = camera["rotation"]
    eye = camera["eye"]
    distance = -eye[2]
    size = camera["diameter"][0]
    # set_view takes the rotation column by column (model axes as seen from the camera).
    rotation = (r[0], r[3], r[6], r[1], r[4], r[7], r[2], r[5], r[8])
    return rotation + (eye[0], eye[1], eye[2]) + tuple(camera["centre"]) + (
        max(distance - size, 1.0), distance + size, -camera["fov"][0])


def covered_share(path, scale=1):
    """The share of a picture's pixels unlike its top left one (the background); of a picture
    drawn scale times larger, the share of its blocks of scale x scale pixels that hold any such
    pixel: the pixels that an outline covers in part, as a smoothed outline shows them."""
    import numpy
    from PyQt5.QtGui import QImage
    image = QImage(path)
    if image.isNull():
        return None
    image = image.convertToFormat(QImage.Format_RGB32)
    bits = image.constBits()
    bits.setsize(image.height() * image.bytesPerLine())
    pixels = numpy.frombuffer(bits, numpy.uint32).reshape(image.height(), image.bytesPerLine() // 4)[:, :image.width()]
    covered = pixels != pixels[0, 0]
    if scale > 1:
        rows, columns = covered.shape[0] // scale, covered.shape[1] // scale
        covered = covered[:rows * scale, :columns * scale].reshape(rows, scale, columns, scale).any(axis=(1, 3))
    return float(numpy.count_nonzero(covered)) / covered.size


WINDOW_STYLES = (("ball_and_stick", 2), ("cpk", 0), ("stick", 1), ("wire_frame", 3))


def ours_in_window(km_view_bench, which, style, camera, seconds=3):
    """km_view_bench's turn_opened in a fresh process: (fps, samples, CPU ms per frame)."""
    out = subprocess.run([km_view_bench, "--benchmark_filter=^turn_opened/water:%d/style:%d/impostors:1/" % (which, style),
                          "--benchmark_min_time=%g" % seconds, "--benchmark_format=json"],
                         env=dict(os.environ, KM_VIEW_CAMERA=camera), capture_output=True, text=True, timeout=900)
    try:
        run = json.loads(out.stdout)["benchmarks"][0]
    except (ValueError, KeyError, IndexError):
        return None
    return run["fps"], int(run["samples"]), run["cpu_ms"]


# PyMOL's outlines are not smoothed: its covered share is taken from its first frame drawn this
# many times larger, a pixel counted where its outline covers any part of it.
SHOT_SCALE = 4


def pymol_first_frame(path, style, cam, radii, folder, shot):
    """PyMOL's first frame of a model in a style on the view's camera, drawn SHOT_SCALE times
    larger: (covered share, box around what is not background in the view's pixels, the size of
    PyMOL's scene, where it draws its frames), or None."""
    width, height = int(cam["size"][0]), int(cam["size"][1])
    run_pymol(FRAMES.format(path=path, style="set internal_gui, 0; " + STYLES[style], out="", view=camera_view(cam),
                            shot=shot, fov=cam["fov"][0], width=width, height=height, turns=(), connect=0, radii=radii,
                            shot_scale=SHOT_SCALE), folder)
    box = picture_box(shot) if os.path.exists(shot) else None
    if box is None or not os.path.exists(shot + ".viewport"):
        return None
    size = tuple(int(w) for w in open(shot + ".viewport").read().split())
    return covered_share(shot, SHOT_SCALE), tuple(v // SHOT_SCALE for v in box), size


def water_path(atoms):
    return os.path.join(os.environ.get("TMPDIR") or "/tmp", "km-bench", "water-%d.pdb" % atoms)


def check_window_framing(km_view_bench, folder):
    """The first frames of the program's model window and of PyMOL on its camera, for 1tii.pdb and
    10 000 waters in ball and stick and CPK: True when PyMOL's scene is the view's size, their
    boxes agree within 3 pixels a side and their covered shares within 2 %."""
    try:
        import numpy  # noqa: F401
        from PyQt5.QtGui import QImage  # noqa: F401
    except ImportError as e:
        sys.exit("reading the pictures needs numpy and PyQt5 (run with Debian's /usr/bin/python3): %s" % e)
    radii = program_radii()
    camera = os.path.join(folder, "camera.txt")
    agree = True
    print("first frame in the model window and in PyMOL: covered share, box (left, top, right, bottom), size")
    for name, which, path in (("1tii.pdb", 0, TII), ("water 10k", 2, water_path(10000))):
        if which == 0 and not os.path.exists(TII):
            print("  %s missing (pymol-data not installed?)" % TII)
            agree = False
            continue
        for style in ("ball_and_stick", "cpk"):
            if os.path.exists(camera):
                os.remove(camera)
            mine = ours_in_window(km_view_bench, which, dict(WINDOW_STYLES)[style], camera, 0.05)
            ours = theirs = None
            if mine and os.path.exists(camera):
                cam = read_camera(camera)
                ours = covered_share(camera + ".png"), picture_box(camera + ".png"), (int(cam["size"][0]), int(cam["size"][1]))
                theirs = pymol_first_frame(path, style, cam, radii, folder, os.path.join(folder, "pymol.png"))
            same = ours is not None and theirs is not None and ours[1] is not None and ours[2] == theirs[2] and all(
                abs(a - b) <= 3 for a, b in zip(ours[1], theirs[1])) and abs(ours[0] - theirs[0]) <= 0.02 * theirs[0]
            agree = agree and same
            shown = lambda f: "%.4f %s %dx%d" % ((f[0], f[1]) + f[2]) if f else "-"
            print("  %-10s %-15s ours %-40s PyMOL %-40s %s" % (name, style, shown(ours), shown(theirs),
                                                                  "same" if same else "DIFFERENT"))
    return agree


def window_comparison(km_view_bench, folder, rounds, other=None, only=None):
    """Frames per second in the program's model window and in PyMOL's, on the same pictures."""
    try:
        import numpy  # noqa: F401
        from PyQt5.QtGui import QImage  # noqa: F401
    except ImportError as e:
        sys.exit("reading the pictures needs numpy and PyQt5 (run with Debian's /usr/bin/python3): %s" % e)
    models = (("1tii.pdb", 0, TII), ("water 10k", 2, water_path(10000)), ("water 100k", 1, water_path(100000)))
    camera = os.path.join(folder, "camera.txt")
    out = os.path.join(folder, "out.txt")
    radii = program_radii()
    print("frames per second in the model window (medians of %d interleaved rounds; load %s)" % (
        rounds, os.getloadavg()[0]))
    print("  %-11s %-15s %8s %4s %8s %8s %8s %7s %7s %7s %6s %6s%s" % (
        "model", "style", "ours", "smp", "PyMOL", "PyMOL 4s", "ratio", "ratio4s", "CPU ms", "PyMOL ms", "ours%", "PyMOL%",
        "  other smp ratio CPU ms" if other else ""))
    for name, which, path in models:
        for style, number in WINDOW_STYLES:
            if only and style != only:
                continue
            ours, theirs, theirs4, cpus, their_cpus, others, other_cpus = [], [], [], [], [], [], []
            other_samples = 0
            samples, share, their_share = 0, None, None
            for _ in range(rounds):
                mine = ours_in_window(km_view_bench, which, number, camera)
                if mine is None or not os.path.exists(camera):
                    continue
                ours.append(mine[0])
                samples = mine[1]
                cpus.append(mine[2])
                share = covered_share(camera + ".png")
                if other:
                    theirs_too = ours_in_window(other, which, number, camera + ".other")
                    if theirs_too:
                        others.append(theirs_too[0])
                        other_samples = theirs_too[1]
                        other_cpus.append(theirs_too[2])
                cam = read_camera(camera)
                width, height = int(cam["size"][0]), int(cam["size"][1])
                if their_share is None:
                    first = pymol_first_frame(path, style, cam, radii, folder, os.path.join(folder, "pymol.png"))
                    their_share = first[0] if first else None
                for multisample, into in ((False, theirs), (True, theirs4)):
                    # PyMOL's own panel off: the whole window shows the scene, as the view does.
                    commands = "set internal_gui, 0; " + STYLES[style]
                    run_pymol(FRAMES.format(path=path, style=commands, out=out, view=camera_view(cam), shot="",
                                            fov=cam["fov"][0], width=width, height=height, turns=(("y", 1.0),), connect=0,
                                            radii=radii, shot_scale=1),
                              folder, multisample)
                    if os.path.exists(out):
                        words = open(out).read().split()
                        into.append(float(words[1]))
                        if not multisample:
                            their_cpus.append(float(words[2]))
                        os.remove(out)
            if not ours or not theirs:
                print("  %-11s %-15s failed" % (name, style))
                continue
            a, b = statistics.median(ours), statistics.median(theirs)
            b4 = statistics.median(theirs4) if theirs4 else float("nan")
            extra = ""
            if others:
                c = statistics.median(others)
                extra = "  %5.1f %3d %5.2f %6.1f" % (c, other_samples, c / b, statistics.median(other_cpus))
            print("  %-11s %-15s %8.1f %4d %8.1f %8.1f %8.2f %7.2f %7.1f %7.1f %6.1f %6.1f%s" % (
                name, style, a, samples, b, b4, a / b, a / b4, statistics.median(cpus), statistics.median(their_cpus),
                100 * (share or 0), 100 * (their_share or 0), extra))
            sys.stdout.flush()


def fresh_opens(km_view_bench, folder, rounds, other=None):
    """Open and show in fresh processes, ours and PyMOL's in turn: medians of wall and CPU seconds."""
    water = water_path(100000)
    out = os.path.join(folder, "out.txt")
    print("open and show, fresh process, dialog's Return (PyMOL: cmd.load) until the picture is on screen "
          "(medians of %d; load %s)" % (rounds, os.getloadavg()[0]))
    print("  %-20s %9s %9s %9s %9s %7s%s" % ("file", "ours s", "ours CPU", "PyMOL s", "PyMOL CPU", "ratio",
                                           "  other s  CPU  ratio" if other else ""))
    for path in (TII, water):
        ours, ours_cpu, theirs, theirs_cpu, others, others_cpu = [], [], [], [], [], []
        for _ in range(rounds):
            # Each round in its own order: the machine's load drifts, and no program always goes first.
            runs = [(program, walls, cpus) for program, walls, cpus in
                    ((km_view_bench, ours, ours_cpu), (other, others, others_cpu), (None, theirs, theirs_cpu))
                    if program or walls is theirs]
            random.shuffle(runs)
            for program, walls, cpus in runs:
                if program:
                    run = subprocess.run([program, "--open-fresh", path], capture_output=True, text=True, timeout=900)
                    fields = dict(w.split("=") for w in run.stdout.split() if "=" in w)
                    if "open_show_s" in fields:
                        walls.append(float(fields["open_show_s"]))
                        cpus.append(float(fields["cpu_s"]))
                    continue
                run_pymol(OPEN.format(path=path, out=out), folder)
                if os.path.exists(out):
                    words = open(out).read().split()
                    os.remove(out)
                    walls.append(float(words[1]))
                    cpus.append(float(words[2]))
        if not ours or not theirs:
            print("  %-20s failed" % os.path.basename(path))
            continue
        a, b = statistics.median(ours), statistics.median(theirs)
        extra = ""
        if others:
            c = statistics.median(others)
            extra = "  %7.3f %5.3f %5.2f" % (c, statistics.median(others_cpu), c / b)
        print("  %-20s %9.3f %9.3f %9.3f %9.3f %7.2f%s" % (os.path.basename(path), a, statistics.median(ours_cpu), b,
                                                           statistics.median(theirs_cpu), a / b, extra))


def main():
    parser = argparse.ArgumentParser(description="PyMOL on the models of the 3D-view benchmarks")
    parser.add_argument("--open-only", action="store_true",
                        help="only the open-and-show times (with --window: only its fresh opens)")
    parser.add_argument("--multisample", action="store_true", help="PyMOL's window with 4 samples per pixel")
    parser.add_argument("--check-framing", metavar="KM_BENCH",
                        help="compare km_bench's first frames with PyMOL's and exit (1 when they differ)")
    parser.add_argument("--check-window-framing", metavar="KM_VIEW_BENCH",
                        help="compare the model window's first frames with PyMOL's on its camera and exit (1 when they differ)")
    parser.add_argument("--window", metavar="KM_VIEW_BENCH",
                        help="the program's model window against PyMOL's window, and fresh opens, interleaved")
    parser.add_argument("--rounds", type=int, default=3, help="interleaved rounds of --window (medians)")
    parser.add_argument("--other", metavar="KM_VIEW_BENCH",
                        help="with --window: another build's km_view_bench, run in the same rounds (before and after)")
    parser.add_argument("--style", choices=[s for s, _ in WINDOW_STYLES],
                        help="with --window: only this style's frames, and no opens")
    options = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("needs an X server with GL (run under xvfb-run)")
    if options.window:
        with tempfile.TemporaryDirectory() as folder:
            if not options.open_only:
                window_comparison(options.window, folder, options.rounds, options.other, options.style)
            if not options.style:
                fresh_opens(options.window, folder, max(options.rounds, 5), options.other)
        return
    if options.check_window_framing:
        with tempfile.TemporaryDirectory() as folder:
            sys.exit(0 if check_window_framing(options.check_window_framing, folder) else 1)
    if options.check_framing:
        with tempfile.TemporaryDirectory() as folder:
            sys.exit(0 if check_framing(options.check_framing, folder) else 1)
    water = water_path(100000)
    radii = program_radii()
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
            print("frames per second, 800 x 600%s" % (", multisampled" if options.multisample else ""))
        for name, path in models:
            # The lattices in km_bench's framing; 1tii.pdb, which km_bench does not draw, in PyMOL's.
            view = fit_view(int(name.split()[1])) if name.startswith("lattice") else None
            for style, commands in STYLES.items():
                run_pymol(FRAMES.format(path=path, style=commands, out=out, view=view, shot="", fov=20, width=800,
                                        height=600, turns=LATTICE_TURNS, connect=1, radii=radii, shot_scale=1), folder,
                          options.multisample)
                if os.path.exists(out):
                    atoms, fps, cpu, samples = open(out).read().split()
                    os.remove(out)
                    print("  %-14s %-15s %7s atoms %8s fps %8s CPU ms/frame %2s samples" % (
                        name, style, atoms, fps, cpu, samples))
                else:
                    print("  %-14s %-15s failed" % (name, style))
        print("open and show (load to first frame, PyMOL's default representation)")
        for path in (TII, water):
            if not os.path.exists(path):
                print("  %s missing (run km_view_bench first for the water box)" % path)
                continue
            run_pymol(OPEN.format(path=path, out=out), folder, options.multisample)
            if os.path.exists(out):
                atoms, seconds = open(out).read().split()[:2]
                os.remove(out)
                print("  %-40s %7s atoms %8s s" % (os.path.basename(path), atoms, seconds))


if __name__ == "__main__":
    main()
