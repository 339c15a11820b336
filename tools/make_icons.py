#!/usr/bin/env python3
"""Makes the icons and pictures of data/: simple SVGs drawn here, rasterised with rsvg-convert
(librsvg2-bin), and a few public-domain icons of Debian's tango-icon-theme copied as they are.

    python3 tools/make_icons.py [--data data] [--tango /usr/share/icons/Tango]

Deterministic: the same inputs give the same files. Every file it writes is listed, relative to
the data folder, in tools/icon_list.txt, which the data tests check against data/.
"""
import argparse
import math
import os
import shutil
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# Element colours and radii of the drawings (a free choice, close to the usual CPK colours).
COLOURS = {"C": "#404040", "H": "#f0f0f0", "O": "#d02020", "N": "#2040d0", "S": "#d0b000",
           "Na": "#8050c0", "Cl": "#20a020"}
RADII = {"H": 0.22, "C": 0.34, "N": 0.33, "O": 0.33, "S": 0.42}


def svg(size, body, width=None):
    w = width or size
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>'
            % (w, size, w, size, body))


def ball(x, y, r, element):
    return ('<circle cx="%.2f" cy="%.2f" r="%.2f" fill="%s" stroke="#202020" stroke-width="%.2f"/>'
            % (x, y, r, COLOURS.get(element, "#808080"), max(0.6, r / 8)))


def stick(x1, y1, x2, y2, w=2.5, colour="#606060"):
    return ('<line x1="%.2f" y1="%.2f" x2="%.2f" y2="%.2f" stroke="%s" stroke-width="%.2f" stroke-linecap="round"/>'
            % (x1, y1, x2, y2, colour, w))


def molecule(atoms, bonds, size, style="ball_and_stick"):
    """atoms: (element, x, y); bonds: (i, j). Fitted into the square of the given size."""
    xs = [a[1] for a in atoms]
    ys = [a[2] for a in atoms]
    span = max(max(xs) - min(xs), max(ys) - min(ys), 1e-6)
    scale = size * 0.72 / span
    cx = (max(xs) + min(xs)) / 2
    cy = (max(ys) + min(ys)) / 2
    p = [(size / 2 + (x - cx) * scale, size / 2 - (y - cy) * scale) for _, x, y in atoms]
    body = ""
    if style != "CPK":
        for i, j in bonds:
            body += stick(p[i][0], p[i][1], p[j][0], p[j][1], w=size / (8 if style == "stick" else 14),
                          colour="#505050")
    if style in ("wireframe",):
        return body
    order = sorted(range(len(atoms)), key=lambda k: RADII.get(atoms[k][0], 0.3))
    for k in order:
        e = atoms[k][0]
        r = RADII.get(e, 0.3) * scale * (1.6 if style in ("CPK", "wireframe_CPK") else 0.55)
        if style == "wireframe_CPK":
            body += '<circle cx="%.2f" cy="%.2f" r="%.2f" fill="none" stroke="%s" stroke-width="1"/>' % (
                p[k][0], p[k][1], r, COLOURS.get(e, "#808080"))
        elif style == "stick":
            body += ball(p[k][0], p[k][1], size / 16, e)
        else:
            body += ball(p[k][0], p[k][1], r, e)
    return body


def read_kernel(path):
    """The atoms (element, x, y, z) and bonds (i, j) of a native file."""
    atoms, bonds, table, header = [], [], None, 0
    for line in open(path):
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if words[0] == "@Table":
            table, header = words[1], 2
            continue
        if words[0].startswith("@"):
            table = None
            continue
        if header:
            header -= 1
            continue
        if table == "Atoms":
            atoms.append((words[1], float(words[2]), float(words[3]), float(words[4])))
        elif table == "Bonds":
            bonds.append((int(words[0]), int(words[1])))
    return atoms, bonds


def view(atoms, turn_x, turn_y):
    """Projection after turning about x, then y (degrees): (element, x, y)."""
    a, b = math.radians(turn_x), math.radians(turn_y)
    out = []
    for e, x, y, z in atoms:
        y, z = y * math.cos(a) - z * math.sin(a), y * math.sin(a) + z * math.cos(a)
        x, z = x * math.cos(b) + z * math.sin(b), -x * math.sin(b) + z * math.cos(b)
        out.append((e, x, y))
    return out


# Small molecules for the style icons: a water and a methane-like branch.
SAMPLE = [("C", 0, 0), ("O", 1.2, 0.7), ("H", 1.9, 0.2), ("C", -1.2, 0.7), ("H", -1.2, 1.8), ("N", 0, -1.3)]
SAMPLE_BONDS = [(0, 1), (1, 2), (0, 3), (3, 4), (0, 5)]


def arrow(x1, y1, x2, y2, colour="#204a87", w=3):
    ang = math.atan2(y2 - y1, x2 - x1)
    h = w * 2.2
    p1 = (x2 - h * math.cos(ang - 0.5), y2 - h * math.sin(ang - 0.5))
    p2 = (x2 - h * math.cos(ang + 0.5), y2 - h * math.sin(ang + 0.5))
    return (stick(x1, y1, x2 - h * 0.6 * math.cos(ang), y2 - h * 0.6 * math.sin(ang), w, colour) +
            '<polygon points="%.2f,%.2f %.2f,%.2f %.2f,%.2f" fill="%s"/>' % (x2, y2, p1[0], p1[1], p2[0], p2[1], colour))


def turn(size, axis, clockwise):
    """A circular arrow about the axis letter."""
    c = size / 2
    r = size * 0.36
    start, end = (200, -20) if clockwise else (-20, 200)
    s = math.radians(start)
    e = math.radians(end)
    x1, y1 = c + r * math.cos(s), c + r * math.sin(s)
    x2, y2 = c + r * math.cos(e), c + r * math.sin(e)
    sweep = 1 if not clockwise else 0
    body = ('<path d="M %.2f %.2f A %.2f %.2f 0 1 %d %.2f %.2f" fill="none" stroke="#204a87" stroke-width="%.2f"/>'
            % (x1, y1, r, r, sweep, x2, y2, size / 12))
    tang = e + (math.pi / 2 if not clockwise else -math.pi / 2)
    h = size / 5
    p1 = (x2 + h * math.cos(tang), y2 + h * math.sin(tang))
    body += '<polygon points="%.2f,%.2f %.2f,%.2f %.2f,%.2f" fill="#204a87"/>' % (
        x2 + h * 0.5 * math.cos(e), y2 + h * 0.5 * math.sin(e), p1[0], p1[1],
        x2 - h * 0.5 * math.cos(e), y2 - h * 0.5 * math.sin(e))
    body += ('<text x="%.2f" y="%.2f" font-family="DejaVu Sans" font-weight="bold" font-size="%.2f" '
             'text-anchor="middle" fill="#a40000">%s</text>' % (c, c + size * 0.14, size * 0.4, axis))
    return svg(size, body)


def text_icon(size, label, colour="#204a87", background="#eeeeec"):
    return svg(size, '<rect x="1" y="1" width="%d" height="%d" rx="%d" fill="%s" stroke="%s" stroke-width="1.5"/>'
               '<text x="%.1f" y="%.1f" font-family="DejaVu Sans" font-weight="bold" font-size="%.1f" '
               'text-anchor="middle" fill="%s">%s</text>'
               % (size - 2, size - 2, size // 6, background, colour, size / 2, size * 0.66,
                  size * (0.5 if len(label) < 3 else 0.34), colour, label))


def drawn(size=32):
    """Name -> SVG of the tool-bar and panel icons drawn here."""
    s = size
    c = s / 2
    eye = ('<path d="M 3 %.1f Q %.1f 4 %.1f %.1f Q %.1f %.1f 3 %.1f Z" fill="#ffffff" stroke="#2e3436" stroke-width="2"/>'
           '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#3465a4"/>' % (c, c, s - 3, c, c, s - 4, c, c, c, s / 7))
    lattice = ""
    for i in range(3):
        for j in range(3):
            x, y = 7 + 9 * i, 7 + 9 * j
            if i < 2:
                lattice += stick(x, y, x + 9, y, 1.5)
            if j < 2:
                lattice += stick(x, y, x, y + 9, 1.5)
    for i in range(3):
        for j in range(3):
            lattice += ball(7 + 9 * i, 7 + 9 * j, 3, "Na" if (i + j) % 2 else "Cl")
    chain = stick(4, 22, 12, 12, 2) + stick(12, 12, 20, 22, 2) + stick(20, 22, 28, 12, 2)
    for x, y, e in ((4, 22, "N"), (12, 12, "C"), (20, 22, "C"), (28, 12, "N")):
        chain += ball(x, y, 3.5, e)
    icons = {
        "geometry": svg(s, stick(6, 26, 16, 8, 2.5) + stick(16, 8, 27, 24, 2.5) +
                        '<path d="M 11.5 16 A 9 9 0 0 0 20.5 15.5" fill="none" stroke="#a40000" stroke-width="2"/>' +
                        ball(6, 26, 4, "C") + ball(16, 8, 4, "O") + ball(27, 24, 4, "N")),
        "delete_bonds": svg(s, stick(6, 16, 26, 16, 4) + ball(6, 16, 5, "C") + ball(26, 16, 5, "O") +
                            stick(10, 8, 22, 24, 3, "#cc0000") + stick(22, 8, 10, 24, 3, "#cc0000")),
        "out": svg(s, arrow(c, c, c, 3) + arrow(c, c, c, s - 3) + arrow(c, c, 3, c) + arrow(c, c, s - 3, c)),
        "in": svg(s, '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="#204a87" stroke-width="3"/>'
                     '<circle cx="%.1f" cy="%.1f" r="3.5" fill="#204a87"/>' % (c, c, s * 0.38, c, c)),
        "show": svg(s, eye),
        "hide": svg(s, eye + stick(5, s - 5, s - 5, 5, 3, "#cc0000")),
        "freeze": svg(s, "".join(stick(c, c, c + 13 * math.cos(k * math.pi / 3), c + 13 * math.sin(k * math.pi / 3),
                                       2.5, "#3465a4") for k in range(6))),
        "wireframe": svg(s, molecule(SAMPLE, SAMPLE_BONDS, s, "wireframe")),
        "wireframe_CPK": svg(s, molecule(SAMPLE, SAMPLE_BONDS, s, "wireframe_CPK")),
        "ball_and_stick": svg(s, molecule(SAMPLE, SAMPLE_BONDS, s, "ball_and_stick")),
        "stick": svg(s, molecule(SAMPLE, SAMPLE_BONDS, s, "stick")),
        "CPK": svg(s, molecule(SAMPLE, SAMPLE_BONDS, s, "CPK")),
        "flush_camera": svg(s, arrow(6, 26, 28, 26, "#cc0000", 2.5) + arrow(6, 26, 6, 4, "#4e9a06", 2.5) +
                            '<circle cx="6" cy="26" r="4" fill="#204a87"/><circle cx="6" cy="26" r="1.5" fill="#ffffff"/>'),
        "monitor": svg(s, '<rect x="2" y="3" width="28" height="24" fill="#ffffff" stroke="#2e3436" stroke-width="2"/>'
                          '<polyline points="4,22 9,14 14,18 19,8 24,12 28,6" fill="none" stroke="#cc0000" stroke-width="2"/>'),
        "intermolecular": svg(s, stick(4, 10, 10, 16, 2) + ball(4, 10, 3.5, "O") + ball(10, 16, 3, "H") +
                              '<line x1="12" y1="17" x2="21" y2="20" stroke="#204a87" stroke-width="2" stroke-dasharray="2,2"/>' +
                              stick(23, 21, 28, 27, 2) + ball(23, 21, 3.5, "O") + ball(28, 27, 3, "H")),
        "energy": svg(s, '<polygon points="18,2 6,18 15,18 12,30 26,12 17,12 21,2" fill="#fce94f" stroke="#c4a000" stroke-width="1.5"/>'),
        "free_drawing": svg(s, '<polygon points="6,26 8,19 23,4 28,9 13,24" fill="#fcaf3e" stroke="#ce5c00" stroke-width="1.5"/>'
                               '<polygon points="6,26 8,19 13,24" fill="#2e3436"/>'),
        "sequence": svg(s, chain),
        "crystal": svg(s, lattice),
        "optimize": svg(s, '<path d="M 3 5 Q 10 28 16 24 Q 22 20 29 22" fill="none" stroke="#204a87" stroke-width="2.5"/>' +
                        ball(16, 24, 3.5, "O")),
        "clash": svg(s, '<polygon points="16,2 19,11 29,8 22,16 29,24 19,21 16,30 13,21 3,24 10,16 3,8 13,11" '
                        'fill="#ef2929" stroke="#a40000" stroke-width="1"/>'),
        "GAMESS": text_icon(s, "FF", "#5c3566"),
        "Tune": svg(s, stick(8, 4, 8, 28, 2, "#555753") + stick(16, 4, 16, 28, 2, "#555753") + stick(24, 4, 24, 28, 2, "#555753") +
                    '<rect x="4" y="18" width="8" height="5" fill="#3465a4"/><rect x="12" y="8" width="8" height="5" fill="#3465a4"/>'
                    '<rect x="20" y="14" width="8" height="5" fill="#3465a4"/>'),
        "Run": svg(s, '<polygon points="4,6 16,16 4,26" fill="#4e9a06"/><polygon points="16,6 28,16 16,26" fill="#4e9a06"/>'),
        "app": svg(s, stick(8, 22, 16, 10, 3) + stick(16, 10, 25, 21, 3) + ball(8, 22, 6, "O") + ball(16, 10, 7, "C") +
                   ball(25, 21, 6, "N")),
        "none": svg(s, stick(8, 22, 16, 10, 3) + stick(16, 10, 25, 21, 3) + ball(8, 22, 5, "H") + ball(16, 10, 6, "C") +
                    ball(25, 21, 5, "H")),
    }
    for axis in "XYZ":
        icons["left_" + axis] = turn(s, axis, False)
        icons["right_" + axis] = turn(s, axis, True)
    return icons


def preset(size, kind):
    s = size
    if kind == "box":
        body = '<rect x="4" y="4" width="%d" height="%d" fill="#e6f0fa" stroke="#204a87" stroke-width="2" stroke-dasharray="5,3"/>' % (s - 8, s - 8)
        for i, (x, y) in enumerate(((14, 14), (40, 18), (22, 40), (48, 46), (30, 26), (12, 50), (50, 8))):
            body += stick(x, y, x + 5, y + 4, 2) + ball(x, y, 4, "O") + ball(x + 5, y + 4, 2.5, "H")
        return svg(s, body)
    if kind == "dna":
        body = '<rect x="0" y="0" width="%d" height="%d" fill="#d8e8f8"/>' % (s, s)
        pts1 = ["%.1f,%.1f" % (s / 2 + 16 * math.sin(t / 6.0), 4 + t) for t in range(0, s - 7, 2)]
        pts2 = ["%.1f,%.1f" % (s / 2 - 16 * math.sin(t / 6.0), 4 + t) for t in range(0, s - 7, 2)]
        body += '<polyline points="%s" fill="none" stroke="#204a87" stroke-width="3"/>' % " ".join(pts1)
        body += '<polyline points="%s" fill="none" stroke="#a40000" stroke-width="3"/>' % " ".join(pts2)
        for t in range(4, s - 8, 8):
            body += stick(s / 2 + 16 * math.sin(t / 6.0), 4 + t, s / 2 - 16 * math.sin(t / 6.0), 4 + t, 1.5, "#888a85")
        return svg(s, body)
    body = '<rect x="0" y="0" width="%d" height="%d" fill="#f4f0ff"/>' % (s, s)
    for k, r in enumerate((26, 18, 10)):
        body += '<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="none" stroke="#5c3566" stroke-width="1.5" transform="rotate(%d %d %d)"/>' % (
            s / 2, s / 2, r + 4, r / 2 + 2, 60 * k, s / 2, s / 2)
    body += ball(s / 2, s / 2, 6, "O")
    return svg(s, body)


def start_picture(width, height, title, caption):
    atoms = [("C", 0, 0), ("C", 1.4, 0.8), ("C", 2.8, 0), ("O", 2.8, -1.4), ("N", 4.2, 0.8), ("H", 4.2, 1.9),
             ("C", 5.6, 0), ("C", 7.0, 0.8), ("O", 7.0, 2.0), ("H", -0.9, 0.6), ("H", 0, -1.1)]
    bonds = [(0, 1), (1, 2), (2, 3), (2, 4), (4, 5), (4, 6), (6, 7), (7, 8), (0, 9), (0, 10)]
    scale = height * 0.09
    body = ('<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#f4f4ee"/>'
            '<stop offset="1" stop-color="#d8d8c8"/></linearGradient></defs>'
            '<rect x="0" y="0" width="%d" height="%d" fill="url(#g)"/>' % (width, height))
    ox, oy = width * 0.5 - 3.5 * scale, height * 0.38
    for i, j in bonds:
        body += stick(ox + atoms[i][1] * scale, oy - atoms[i][2] * scale, ox + atoms[j][1] * scale,
                      oy - atoms[j][2] * scale, scale * 0.18, "#606060")
    for e, x, y in atoms:
        body += ball(ox + x * scale, oy - y * scale, RADII.get(e, 0.3) * scale * 0.9, e)
    body += ('<text x="%d" y="%d" font-family="DejaVu Sans" font-weight="bold" font-size="%d" text-anchor="middle" '
             'fill="#2e3436">%s</text>' % (width / 2, height * 0.78, height * 0.11, title))
    body += ('<text x="%d" y="%d" font-family="DejaVu Sans" font-size="%d" text-anchor="middle" fill="#555753">%s</text>'
             % (width / 2, height * 0.9, height * 0.045, caption))
    return svg(height, body, width)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--data", default=os.path.join(HERE, "..", "data"))
    parser.add_argument("--tango", default="/usr/share/icons/Tango")
    parser.add_argument("--list", default=os.path.join(HERE, "icon_list.txt"))
    args = parser.parse_args()
    data = os.path.abspath(args.data)
    written = []

    def put_svg(relative, text, size=None, width=None):
        target = os.path.join(data, relative)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
            f.write(text)
            name = f.name
        try:
            command = ["rsvg-convert", "-f", "png", "-o", target]
            if size:
                command += ["-h", str(size), "-w", str(width or size)]
            subprocess.run(command + [name], check=True)
        finally:
            os.unlink(name)
        written.append(relative)

    def put_tango(relative, source):
        target = os.path.join(data, relative)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(os.path.join(args.tango, source), target)
        written.append(relative)

    icons = drawn(32)
    # Tool-bar icons: the program looks them up in the Icon folder's subfolder named by the
    # tool-bar icon size, 32.
    for name in ("geometry", "delete_bonds", "out", "show", "hide", "freeze", "wireframe", "wireframe_CPK",
                 "ball_and_stick", "stick", "CPK", "flush_camera", "monitor", "intermolecular", "energy",
                 "free_drawing", "sequence", "crystal", "optimize", "clash", "GAMESS"):
        put_svg("Icon/32/%s.png" % name, icons[name])
    for name, source in (("new", "document-new"), ("open", "document-open"), ("save", "document-save"),
                         ("save_all", "document-save-as")):
        put_tango("Icon/32/%s.png" % name, "32x32/actions/%s.png" % source)
    # Panel buttons (24 x 24) in the Icon folder itself.
    small = drawn(24)
    for name in ("left_X", "right_X", "left_Y", "right_Y", "left_Z", "right_Z", "in", "out", "flush_camera"):
        put_svg("Icon/%s.png" % name, icons[name], 24)
    for name, source in (("up", "go-up"), ("down", "go-down"), ("left", "go-previous"), ("right", "go-next")):
        put_tango("Icon/%s.png" % name, "24x24/actions/%s.png" % source)
    del small
    # Player buttons.
    for name, source in (("Stop", "media-playback-stop"), ("Back", "media-seek-backward"),
                         ("Start", "media-playback-start"), ("Forward", "media-seek-forward"),
                         ("Pause", "media-playback-pause")):
        put_tango("Icon/Player/%s.png" % name, "32x32/actions/%s.png" % source)
    put_svg("Icon/Player/Tune.png", icons["Tune"])
    put_svg("Icon/Player/Run.png", icons["Run"])
    # Window icons and the mark of a tab with unread messages.
    for size in (16, 24, 32):
        put_svg("Icon/icon-%d.png" % size, icons["app"], size)
    put_svg("Icon/none-16.png", icons["none"], 16)
    put_tango("Icon/!.png", "16x16/status/dialog-warning.png")
    # The pictures of the three presets.
    put_svg("Icon/Liquid in periodic box.png", preset(64, "box"))
    put_svg("Icon/DNA with implicit water.png", preset(64, "dna"))
    put_svg("Icon/Quantum calculations.png", preset(64, "quantum"))
    # The start picture and the picture of the About box.
    put_svg("Images/Kestranus_1_700.png", start_picture(700, 400, "Kestrane Morvel", "molecular modelling workbench"))
    put_svg("Images/About_Kes.png", start_picture(300, 300, "Kestrane Morvel", "molecular modelling"))
    # The kernel buttons: each kernel drawn from its own file.
    turns = {"CH4": (20, 25), "NH3": (-60, 0), "H2O": (0, 0), "H2S": (0, 0)}
    for name in ("CH4", "H2O", "NH3", "H2S", "C2H4", "HCHO", "Furan", "Benzene"):
        atoms, bonds = read_kernel(os.path.join(data, "Kernels", name + ".qvl"))
        flat = view(atoms, *turns.get(name, (0, 0)))
        put_svg("Kernels/%s.png" % name, svg(32, molecule(flat, bonds, 32)))

    with open(args.list, "w") as f:
        f.write("# Files written by tools/make_icons.py, relative to the data folder.\n")
        for relative in written:
            f.write(relative + "\n")


if __name__ == "__main__":
    main()
