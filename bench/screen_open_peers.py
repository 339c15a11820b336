#!/usr/bin/python3
"""Open to picture as the screen shows it: the program and PyMOL (Debian package pymol), each started
afresh, timed from the key that asks for the file until the screen stops changing.

    xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/screen_open_peers.py build/stage/bin/kestrane \
        [--other OTHER/stage/bin/kestrane] [--rounds 5] [--file PATH ...] [--keep FOLDER]
    (add --marks build/bench/km_view_bench for the project's own open benchmark in the same rounds)

(Debian's python3, which has numpy; the X server's MIT-SHM and XTEST extensions through ctypes.)

Ours: the program's main window is left to settle, Ctrl+O opens File > Open, the file's full path is
typed into the dialog's name field, and Return is pressed. PyMOL: the same path is loaded by typing
"load PATH" into its command line and pressing Return. In both, time 0 is the moment Return goes to
the X server; the whole screen is then read through shared memory every few milliseconds until it has
not changed for --quiet seconds, and the figure is the time of the last read that changed it. A
change within a box a few pixels across (a text caret blinking) is not counted. No program is told
that it is measured: what is timed is what a person at the screen waits for.

Each open is a fresh process of each program; the programs take turns in an order shuffled each
round, so that the load of a shared machine weighs on all alike. Printed per file: the median
(and range) of the seconds until the screen settled, of the first change after Return, and the
ratio of the medians (ours over PyMOL's), with the load average; with --keep, each open's timeline
of changes (seconds, changed box, changed pixels) and its last picture are written to the folder.

--marks KM_VIEW_BENCH: km_view_bench --open-fresh (the project's own open benchmark, which answers
the dialog itself) as a further side in the same rounds, under the same screen reader, its start
and end marks on the clock the reader uses: printed are the benchmark's own figure, the time from
its start mark until the screen stopped changing, and whether anything changed after its end mark.
"""
import argparse
import ctypes
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TII = "/usr/share/pymol/data/demo/1tii.pdb"

# A change whose box is at most this wide or tall, and at most this many pixels, is a caret.
CARET_SIDE = 3
CARET_PIXELS = 64


class Screen:
    """The X server's root window read through MIT-SHM, and keys sent through XTEST."""

    def __init__(self):
        import numpy
        vp, ul, ci, cu = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint
        x11 = ctypes.CDLL("libX11.so.6")
        xext = ctypes.CDLL("libXext.so.6")
        xtst = ctypes.CDLL("libXtst.so.6")
        libc = ctypes.CDLL("libc.so.6", use_errno=True)

        class Segment(ctypes.Structure):
            _fields_ = [("shmseg", ul), ("shmid", ci), ("shmaddr", vp), ("readOnly", ci)]

        class Image(ctypes.Structure):
            _fields_ = [("width", ci), ("height", ci), ("xoffset", ci), ("format", ci), ("data", vp),
                        ("byte_order", ci), ("bitmap_unit", ci), ("bitmap_bit_order", ci), ("bitmap_pad", ci),
                        ("depth", ci), ("bytes_per_line", ci), ("bits_per_pixel", ci)]

        x11.XOpenDisplay.restype = vp
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ul
        x11.XDefaultRootWindow.argtypes = [vp]
        x11.XDefaultScreen.argtypes = [vp]
        x11.XDefaultVisual.restype = vp
        x11.XDefaultVisual.argtypes = [vp, ci]
        x11.XDefaultDepth.argtypes = [vp, ci]
        x11.XDisplayWidth.argtypes = [vp, ci]
        x11.XDisplayHeight.argtypes = [vp, ci]
        x11.XSync.argtypes = [vp, ci]
        x11.XFlush.argtypes = [vp]
        x11.XStringToKeysym.restype = ul
        x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        x11.XKeysymToKeycode.argtypes = [vp, ul]
        x11.XWarpPointer.argtypes = [vp, ul, ul, ci, ci, cu, cu, ci, ci]
        xext.XShmQueryExtension.argtypes = [vp]
        xext.XShmCreateImage.restype = ctypes.POINTER(Image)
        xext.XShmCreateImage.argtypes = [vp, vp, cu, ci, vp, ctypes.POINTER(Segment), cu, cu]
        xext.XShmAttach.argtypes = [vp, ctypes.POINTER(Segment)]
        xext.XShmGetImage.argtypes = [vp, ul, ctypes.POINTER(Image), ci, ci, ul]
        xtst.XTestFakeKeyEvent.argtypes = [vp, cu, ci, ul]
        libc.shmget.argtypes = [ci, ctypes.c_size_t, ci]
        libc.shmat.restype = vp
        libc.shmat.argtypes = [ci, vp, ci]
        libc.shmctl.argtypes = [ci, ci, vp]

        self.numpy, self.x11, self.xext, self.xtst = numpy, x11, xext, xtst
        self.display = x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("needs an X server (run under xvfb-run)")
        if not xext.XShmQueryExtension(self.display):
            sys.exit("the X server has no MIT-SHM extension")
        screen = x11.XDefaultScreen(self.display)
        self.root = x11.XDefaultRootWindow(self.display)
        self.width, self.height = x11.XDisplayWidth(self.display, screen), x11.XDisplayHeight(self.display, screen)
        self.segment = Segment()
        self.image = xext.XShmCreateImage(self.display, x11.XDefaultVisual(self.display, screen),
                                          x11.XDefaultDepth(self.display, screen), 2, None, ctypes.byref(self.segment),
                                          self.width, self.height)
        line = self.image.contents.bytes_per_line
        self.segment.shmid = libc.shmget(0, line * self.height, 0o1000 | 0o600)  # IPC_PRIVATE, IPC_CREAT
        self.segment.shmaddr = libc.shmat(self.segment.shmid, None, 0)
        self.segment.readOnly = 0
        self.image.contents.data = self.segment.shmaddr
        xext.XShmAttach(self.display, ctypes.byref(self.segment))
        x11.XSync(self.display, 0)
        libc.shmctl(self.segment.shmid, 0, None)  # IPC_RMID: gone once both sides detach
        pixels = ctypes.cast(self.segment.shmaddr, ctypes.POINTER(ctypes.c_uint32))
        self.pixels = numpy.ctypeslib.as_array(pixels, shape=(self.height, line // 4))[:, :self.width]

    def grab(self):
        """(seconds, the screen's pixels): read in one request, timed at its middle."""
        before = time.perf_counter()
        self.xext.XShmGetImage(self.display, self.root, self.image, 0, 0, 0xFFFFFFFF)
        picture = self.pixels.copy()
        return (before + time.perf_counter()) / 2, picture

    def key(self, name, modifiers=()):
        """Presses and releases a key (an X keysym name), with the modifiers held; returns when the
        press was sent, the moment the server got it."""
        codes = [self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(m.encode())) for m in modifiers]
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
        for c in codes:
            self.xtst.XTestFakeKeyEvent(self.display, c, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.x11.XFlush(self.display)
        sent = time.perf_counter()
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        for c in reversed(codes):
            self.xtst.XTestFakeKeyEvent(self.display, c, 0, 0)
        self.x11.XSync(self.display, 0)
        return sent

    def type(self, text):
        names = {"/": ("slash", False), ".": ("period", False), "-": ("minus", False), "_": ("underscore", True),
                 " ": ("space", False), ",": ("comma", False), ":": ("colon", True), "~": ("asciitilde", True)}
        for ch in text:
            name, shift = names.get(ch, (ch, ch.isupper()))
            self.key(name, ("Shift_L",) if shift else ())
            time.sleep(0.01)

    def windows(self):
        """The ids of the shown top-level windows (xdotool)."""
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--maxdepth", "1", "--class", ""],
                             capture_output=True, text=True).stdout
        return [w for w in out.split() if w]

    def focus_new_window(self, before, limit=60):
        """Gives the keyboard to the first shown top-level window not among `before`, waited for:
        with no window manager, nobody else does. False when none came."""
        end = time.perf_counter() + limit
        while time.perf_counter() < end:
            new = [w for w in self.windows() if w not in before]
            if new:
                subprocess.run(["xdotool", "windowfocus", "--sync", new[-1]], capture_output=True, timeout=30)
                return True
            time.sleep(0.05)
        return False


def changed_box(numpy, a, b):
    """(left, top, right, bottom, pixels) of where two pictures differ, or None."""
    rows = numpy.flatnonzero((a != b).any(axis=1))
    if not len(rows):
        return None
    columns = numpy.flatnonzero((a[rows[0]:rows[-1] + 1] != b[rows[0]:rows[-1] + 1]).any(axis=0))
    pixels = int(numpy.count_nonzero(a[rows[0]:rows[-1] + 1] != b[rows[0]:rows[-1] + 1]))
    return int(columns[0]), int(rows[0]), int(columns[-1]), int(rows[-1]), pixels


def is_caret(box):
    left, top, right, bottom, pixels = box
    return (right - left < CARET_SIDE or bottom - top < CARET_SIDE) and pixels <= CARET_PIXELS


def watch(screen, since, quiet, limit, alive=None):
    """Reads the screen until it has not changed (carets aside) for quiet seconds, or limit seconds
    have passed since `since`: (seconds from since to the last change, to the first, the changes
    as (seconds, box), the last picture). Seconds are None when nothing changed."""
    numpy = screen.numpy
    t, last = screen.grab()
    first_change = last_change = None
    changes = []
    settled_at = t
    while True:
        t, picture = screen.grab()
        box = changed_box(numpy, picture, last)
        if box and not is_caret(box):
            changes.append((t - since, box))
            last_change = t - since
            if first_change is None:
                first_change = last_change
            settled_at = t
        last = picture
        if t - settled_at >= quiet or t - since >= limit or (alive and not alive()):
            return last_change, first_change, changes, last
        time.sleep(0.002)


def settle(screen, quiet, limit):
    watch(screen, time.perf_counter(), quiet, limit)


def start(command, env):
    return subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)


def end(process):
    process.kill()
    process.wait()


def open_fresh(screen, command, env, scratch, ask, quiet, limit):
    """Starts the program afresh, lets its window settle, has ask() put the request on the screen
    (false: it could not) and times the Return that sends it: (settled, first change, changes,
    picture). The scratch folder goes with the process."""
    before = screen.windows()
    process = start(command, env)
    try:
        if not screen.focus_new_window(before):
            return None, None, [], None
        settle(screen, 2.0, 60)  # the main window drawn and the GL driver loaded
        if not ask():
            return None, None, [], None
        settle(screen, 0.5, 30)
        t0 = screen.key("Return")
        return watch(screen, t0, quiet, limit, lambda: process.poll() is None)
    finally:
        end(process)
        shutil.rmtree(scratch, ignore_errors=True)


def open_ours(screen, program, path, folder, quiet, limit):
    """File > Open in a fresh process of the program: (settled, first change, changes, picture)."""
    config = tempfile.mkdtemp(dir=folder)

    def ask():
        before = screen.windows()
        screen.key("o", ("Control_L",))
        if not screen.focus_new_window(before):
            return False
        settle(screen, 1.0, 30)  # the dialog shown, its list of files filled
        screen.type(path)
        return True

    return open_fresh(screen, [program], dict(os.environ, XDG_CONFIG_HOME=config), config, ask, quiet, limit)


def open_pymol(screen, path, folder, quiet, limit):
    """PyMOL's load typed into its command line in a fresh process."""
    home = tempfile.mkdtemp(dir=folder)
    env = dict(os.environ, PATH="/usr/bin:" + os.environ.get("PATH", ""), HOME=home)  # Debian's python3 has pymol

    def ask():
        screen.type("load " + path)
        return True

    return open_fresh(screen, ["pymol"], env, home, ask, quiet, limit)


def open_marked(screen, km_view_bench, path, quiet, limit):
    """km_view_bench --open-fresh with --linger in a fresh process, the screen read meanwhile:
    (seconds from the benchmark's start mark to its end mark, to the screen's last change, the
    changes after the end mark as (seconds from the start mark, box), paints at the end mark and
    after), or None."""
    linger = quiet + 1.0
    before = screen.windows()
    process = subprocess.Popen([km_view_bench, "--open-fresh", path, "--linger", str(linger)],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, start_new_session=True)
    try:
        screen.focus_new_window(before)
        first = process.stdout.readline()
        fields = dict(w.split("=") for w in first.split() if "=" in w)
        if "end_clock" not in fields:
            return None
        start, end = float(fields["start_clock"]), float(fields["end_clock"])
        # The screen from the end mark on: the benchmark lingers, drawing whatever is still due.
        last_change, _, changes, _ = watch(screen, end, quiet, min(limit, linger - 0.2))
        rest = process.stdout.readline()
        after = dict(w.split("=") for w in rest.split() if "=" in w)
        settled = end - start + (last_change if last_change is not None else 0)
        late = [(seconds + end - start, box) for seconds, box in changes]
        return end - start, settled, late, int(fields.get("paints", 0)), int(after.get("paints_after_linger", -1))
    finally:
        process.kill()
        process.wait()


def save_picture(picture, path):
    from PyQt5.QtGui import QImage
    data = picture.tobytes()
    QImage(data, picture.shape[1], picture.shape[0], picture.shape[1] * 4, QImage.Format_RGB32).save(path)


def spread(values):
    return "%.3f (%.3f-%.3f)" % (statistics.median(values), min(values), max(values))


def main():
    parser = argparse.ArgumentParser(description="open to picture as the screen shows it, against PyMOL")
    parser.add_argument("program", help="the staged program (build/stage/bin/kestrane)")
    parser.add_argument("--other", help="another build's staged program, in the same rounds (before and after)")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--file", action="append", help="a file to open (default: Debian's 1tii.pdb)")
    parser.add_argument("--quiet", type=float, default=2.0, help="seconds without change that end a watch")
    parser.add_argument("--limit", type=float, default=120.0, help="seconds a watch lasts at most")
    parser.add_argument("--keep", help="a folder for each open's timeline and last picture")
    parser.add_argument("--marks", metavar="KM_VIEW_BENCH",
                        help="km_view_bench --open-fresh in the same rounds: its own start and end marks beside the "
                             "screen's last change (what the benchmark leaves out)")
    options = parser.parse_args()
    files = options.file or [TII]
    for path in files:
        if not os.path.exists(path):
            sys.exit("%s is missing (pymol-data not installed?)" % path)
    if options.keep:
        os.makedirs(options.keep, exist_ok=True)
    screen = Screen()
    sides = [("ours", os.path.abspath(options.program))]
    if options.other:
        sides.append(("other", os.path.abspath(options.other)))
    sides.append(("PyMOL", None))
    if options.marks:
        sides.append(("bench", os.path.abspath(options.marks)))
    loads = [os.getloadavg()[0]]
    with tempfile.TemporaryDirectory() as folder:
        for path in files:
            settled = {name: [] for name, _ in sides}
            first = {name: [] for name, _ in sides}
            marks = []
            for round_ in range(options.rounds):
                order = list(sides)
                random.shuffle(order)
                for name, program in order:
                    if name == "bench":
                        result = open_marked(screen, program, path, options.quiet, options.limit)
                        loads.append(os.getloadavg()[0])
                        if result is None:
                            print("  bench %s round %d: no marks" % (os.path.basename(path), round_ + 1))
                            continue
                        end, settled_at, late, paints, paints_after = result
                        marks.append((end, settled_at, paints, paints_after, late))
                        time.sleep(0.5)
                        continue
                    if program:
                        result = open_ours(screen, program, path, folder, options.quiet, options.limit)
                    else:
                        result = open_pymol(screen, path, folder, options.quiet, options.limit)
                    last_change, first_change, changes, picture = result
                    loads.append(os.getloadavg()[0])
                    if last_change is None:
                        print("  %s %s round %d: the screen did not change" % (name, os.path.basename(path), round_ + 1))
                        continue
                    settled[name].append(last_change)
                    first[name].append(first_change)
                    if options.keep:
                        stem = os.path.join(options.keep, "%s-%s-%d" % (os.path.basename(path), name, round_ + 1))
                        with open(stem + ".txt", "w") as f:
                            for seconds, (left, top, right, bottom, pixels) in changes:
                                f.write("%.4f %d %d %d %d %d\n" % (seconds, left, top, right, bottom, pixels))
                        save_picture(picture, stem + ".png")
                    time.sleep(0.5)
            print("%s: Return until the screen stops changing, %d rounds, seconds: median (range)" % (
                os.path.basename(path), options.rounds))
            for name, _ in sides:
                if settled[name]:
                    print("  %-6s settled %s  first change %s" % (name, spread(settled[name]), spread(first[name])))
            if settled["ours"] and settled["PyMOL"]:
                theirs = statistics.median(settled["PyMOL"])
                for name, _ in sides:
                    if settled[name] and name != "PyMOL":
                        print("  %s / PyMOL: %.2f" % (name, statistics.median(settled[name]) / theirs))
            if marks:
                print("  bench (km_view_bench --open-fresh, from its start mark): its end mark %s, the screen settled %s;"
                      " paints at the end mark %s, after %s; changes after the end mark in %d of %d rounds" % (
                          spread([m[0] for m in marks]), spread([m[1] for m in marks]),
                          sorted(set(m[2] for m in marks)), sorted(set(m[3] for m in marks)),
                          sum(1 for m in marks if m[4]), len(marks)))
                if settled["PyMOL"]:
                    print("  bench end mark / PyMOL settled: %.2f" % (statistics.median([m[0] for m in marks]) /
                                                                  statistics.median(settled["PyMOL"])))
    print("load average (1 min) during the rounds: %.1f-%.1f" % (min(loads), max(loads)))


if __name__ == "__main__":
    main()
