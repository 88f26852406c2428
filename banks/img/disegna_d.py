#!/usr/bin/python3
"""Draw the pictures of bank D into banks/img/dom<N>.gif.

The question numbers are read from banks/tq_d.txt: a comment line
"# figura: NAME" right before a question ties drawing NAME to it, so the
pictures follow the questions if the bank is renumbered.
Bank D owns the even numbers of the shared img/ folder (bank L the odd ones).

Usage: /usr/bin/python3 banks/img/disegna_d.py   (needs Pillow)
"""
import math
import os
import re
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "tq_d.txt")

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (200, 200, 200)
DARK = (90, 90, 90)
BLUE = (40, 90, 170)
ORANGE = (230, 130, 30)
GREEN = (60, 150, 70)
RED = (200, 50, 50)
YELLOW = (235, 200, 40)
PURPLE = (130, 80, 160)


def font(size, bold=False):
    name = "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"
    for d in ("/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu"):
        try:
            return ImageFont.truetype(os.path.join(d, name), size)
        except OSError:
            pass
    return ImageFont.load_default()


def canvas(w, h):
    img = Image.new("RGB", (w, h), WHITE)
    return img, ImageDraw.Draw(img)


def text_c(d, xy, s, f, fill=BLACK):
    """Text centred on xy."""
    x0, y0, x1, y1 = d.textbbox((0, 0), s, font=f)
    d.text((xy[0] - (x1 - x0) / 2 - x0, xy[1] - (y1 - y0) / 2 - y0), s, font=f, fill=fill)


# ---- shapes used by the figure series -------------------------------------

def polygon(d, cx, cy, r, n, fill=None, rot=-90):
    pts = [(cx + r * math.cos(math.radians(rot + 360 * i / n)),
            cy + r * math.sin(math.radians(rot + 360 * i / n))) for i in range(n)]
    d.polygon(pts, outline=BLACK, fill=fill)
    d.line(pts + [pts[0]], fill=BLACK, width=3)


def shape(d, kind, cx, cy, r):
    if kind == "cerchio":
        d.ellipse((cx - r, cy - r, cx + r, cy + r), outline=BLACK, width=3, fill=(180, 210, 240))
    elif kind == "quadrato":
        polygon(d, cx, cy, r * 1.2, 4, fill=(250, 210, 150), rot=45)
    elif kind == "triangolo":
        polygon(d, cx, cy + r * 0.15, r * 1.1, 3, fill=(190, 230, 180))
    elif kind == "rombo":
        polygon(d, cx, cy, r * 1.1, 4, fill=(230, 190, 230), rot=-90)


def dots(d, cx, cy, n):
    """n black dots in rows of three, centred in a box."""
    rows = [3] * (n // 3) + ([n % 3] if n % 3 else [])
    for ri, k in enumerate(rows):
        y = cy + (ri - (len(rows) - 1) / 2) * 18
        for i in range(k):
            x = cx + (i - (k - 1) / 2) * 18
            d.ellipse((x - 6, y - 6, x + 6, y + 6), fill=BLACK)


def arrow(d, cx, cy, ang, size=26):
    """Arrow pointing at angle ang (0 = up, clockwise)."""
    a = math.radians(ang)
    ux, uy = math.sin(a), -math.cos(a)
    px, py = -uy, ux
    tip = (cx + ux * size, cy + uy * size)
    tail = (cx - ux * size, cy - uy * size)
    d.line([tail, (cx + ux * size * 0.3, cy + uy * size * 0.3)], fill=BLACK, width=6)
    d.polygon([tip, (cx + ux * size * 0.2 + px * 13, cy + uy * size * 0.2 + py * 13),
               (cx + ux * size * 0.2 - px * 13, cy + uy * size * 0.2 - py * 13)], fill=BLACK)


def series(draw_cell, top, options, title):
    """Row of cells with a '?' and, below, options A-D."""
    img, d = canvas(480, 320)
    f, fb = font(16), font(20, True)
    text_c(d, (240, 18), title, f)
    box = 80
    for i, item in enumerate(top + ["?"]):
        x = 40 + i * 105
        d.rectangle((x, 45, x + box, 45 + box), outline=BLACK, width=2)
        if item == "?":
            text_c(d, (x + box / 2, 45 + box / 2), "?", font(40, True))
        else:
            draw_cell(d, x + box / 2, 45 + box / 2, item)
    d.line((20, 160, 460, 160), fill=GREY, width=2)
    for i, item in enumerate(options):
        x = 40 + i * 105
        d.rectangle((x, 185, x + box, 185 + box), outline=BLACK, width=2)
        draw_cell(d, x + box / 2, 185 + box / 2, item)
        text_c(d, (x + box / 2, 290), "ABCD"[i], fb)
    return img


def serie_punti():
    return series(dots, [1, 3, 5], [6, 8, 7, 9], "Quale figura completa la serie?")


def freccia():
    return series(lambda d, x, y, a: arrow(d, x, y, a), [0, 90, 180], [0, 270, 90, 180],
                  "Quale figura completa la serie?")


def poligoni():
    def cell(d, x, y, n):
        if n == 0:
            d.ellipse((x - 28, y - 28, x + 28, y + 28), outline=BLACK, width=3)
        else:
            polygon(d, x, y + (4 if n == 3 else 0), 30, n, rot=-45 if n == 4 else -90)
    return series(cell, [3, 4, 5], [6, 7, 0, 3], "Quale figura completa la serie?")


def serie_cerchi():
    corners = {"AS": (-1, -1), "AD": (1, -1), "BD": (1, 1), "BS": (-1, 1), "C": (0, 0)}

    def cell(d, x, y, where):
        d.rectangle((x - 26, y - 26, x + 26, y + 26), outline=DARK, width=2)
        dx, dy = corners[where]
        cx, cy = x + dx * 26, y + dy * 26
        d.ellipse((cx - 10, cy - 10, cx + 10, cy + 10), fill=BLACK)
    return series(cell, ["AS", "AD", "BD"], ["BS", "AD", "C", "AS"], "Quale figura completa la serie?")


def quadrato_latino():
    img, d = canvas(480, 340)
    f, fb = font(16), font(20, True)
    grid = [["cerchio", "quadrato", "triangolo"],
            ["quadrato", "triangolo", "cerchio"],
            ["triangolo", "cerchio", None]]
    c = 70
    x0, y0 = 30, 40
    text_c(d, (140, 18), "Griglia", f)
    for r in range(3):
        for k in range(3):
            x, y = x0 + k * c, y0 + r * c
            d.rectangle((x, y, x + c, y + c), outline=BLACK, width=2)
            if grid[r][k]:
                shape(d, grid[r][k], x + c / 2, y + c / 2, 22)
            else:
                text_c(d, (x + c / 2, y + c / 2), "?", font(36, True))
    text_c(d, (380, 18), "Alternative", f)
    for i, kind in enumerate(["cerchio", "triangolo", "rombo", "quadrato"]):
        x, y = 290 + (i % 2) * 100, 45 + (i // 2) * 150
        d.rectangle((x, y, x + 80, y + 80), outline=BLACK, width=2)
        shape(d, kind, x + 40, y + 40, 24)
        text_c(d, (x + 40, y + 100), "ABCD"[i], fb)
    return img


# ---- charts ----------------------------------------------------------------

def bars(title, labels, values, ymax, step, unit=""):
    img, d = canvas(480, 340)
    f, fs, fb = font(14), font(13), font(16, True)
    text_c(d, (240, 18), title, fb)
    left, bottom, top, right = 60, 290, 50, 460
    for v in range(0, ymax + 1, step):
        y = bottom - (bottom - top) * v / ymax
        d.line((left, y, right, y), fill=GREY, width=1)
        d.text((left - 8 - d.textlength(str(v), font=fs), y - 8), str(v), font=fs, fill=BLACK)
    d.line((left, top, left, bottom), fill=BLACK, width=2)
    d.line((left, bottom, right, bottom), fill=BLACK, width=2)
    slot = (right - left) / len(values)
    for i, (lab, v) in enumerate(zip(labels, values)):
        x = left + slot * i + slot * 0.2
        y = bottom - (bottom - top) * v / ymax
        d.rectangle((x, y, x + slot * 0.6, bottom), fill=BLUE, outline=BLACK)
        text_c(d, (x + slot * 0.3, y - 10), f"{v}{unit}", fs)
        text_c(d, (x + slot * 0.3, bottom + 16), lab, f)
    return img


def istogramma_anagrafe():
    return bars("Certificati rilasciati dall'anagrafe (1° semestre)",
                ["Gen", "Feb", "Mar", "Apr", "Mag", "Giu"], [120, 150, 180, 90, 160, 140], 200, 50)


def istogramma_pratiche():
    img, d = canvas(480, 360)
    f, fs, fb = font(14), font(13), font(16, True)
    text_c(d, (240, 18), "Pratiche ricevute e concluse per ufficio", fb)
    left, bottom, top, right = 50, 290, 60, 465
    ymax = 100
    for v in range(0, ymax + 1, 20):
        y = bottom - (bottom - top) * v / ymax
        d.line((left, y, right, y), fill=GREY)
        d.text((left - 8 - d.textlength(str(v), font=fs), y - 8), str(v), font=fs, fill=BLACK)
    d.line((left, top, left, bottom), fill=BLACK, width=2)
    d.line((left, bottom, right, bottom), fill=BLACK, width=2)
    data = [("Edilizia", 60, 45), ("Commercio", 40, 35), ("Tributi", 80, 70), ("Sociale", 50, 48)]
    slot = (right - left) / len(data)
    for i, (lab, ric, con) in enumerate(data):
        x = left + slot * i + slot * 0.15
        w = slot * 0.35
        for j, (v, col) in enumerate(((ric, BLUE), (con, ORANGE))):
            y = bottom - (bottom - top) * v / ymax
            d.rectangle((x + j * w, y, x + (j + 1) * w, bottom), fill=col, outline=BLACK)
            text_c(d, (x + j * w + w / 2, y - 10), str(v), fs)
        text_c(d, (x + w, bottom + 16), lab, f)
    for j, (lab, col) in enumerate((("Ricevute", BLUE), ("Concluse", ORANGE))):
        x = 150 + j * 120
        d.rectangle((x, 330, x + 16, 346), fill=col, outline=BLACK)
        d.text((x + 22, 330), lab, font=f, fill=BLACK)
    return img


def linea_museo():
    img, d = canvas(480, 330)
    f, fs, fb = font(14), font(13), font(16, True)
    text_c(d, (240, 18), "Visitatori del museo civico (migliaia)", fb)
    left, bottom, top, right = 60, 280, 50, 450
    years, vals, ymax = [2021, 2022, 2023, 2024, 2025], [8, 12, 15, 18, 24], 30
    for v in range(0, ymax + 1, 5):
        y = bottom - (bottom - top) * v / ymax
        d.line((left, y, right, y), fill=GREY)
        d.text((left - 8 - d.textlength(str(v), font=fs), y - 8), str(v), font=fs, fill=BLACK)
    d.line((left, top, left, bottom), fill=BLACK, width=2)
    d.line((left, bottom, right, bottom), fill=BLACK, width=2)
    pts = []
    for i, (yr, v) in enumerate(zip(years, vals)):
        x = left + 40 + i * (right - left - 80) / (len(years) - 1)
        y = bottom - (bottom - top) * v / ymax
        pts.append((x, y))
        text_c(d, (x, bottom + 16), str(yr), f)
    d.line(pts, fill=BLUE, width=3)
    for (x, y), v in zip(pts, vals):
        d.ellipse((x - 5, y - 5, x + 5, y + 5), fill=BLUE)
        text_c(d, (x, y - 16), str(v), fs)
    return img


def pie(title, parts):
    img, d = canvas(480, 320)
    f, fb = font(15), font(16, True)
    text_c(d, (240, 18), title, fb)
    box = (30, 50, 270, 290)
    start = -90.0
    for lab, pct, col in parts:
        end = start + 360 * pct / 100
        d.pieslice(box, start, end, fill=col, outline=WHITE, width=2)
        mid = math.radians((start + end) / 2)
        text_c(d, (150 + 80 * math.cos(mid), 170 + 80 * math.sin(mid)), f"{pct}%", font(15, True), WHITE)
        start = end
    for i, (lab, pct, col) in enumerate(parts):
        y = 90 + i * 34
        d.rectangle((290, y, 310, y + 20), fill=col, outline=BLACK)
        d.text((318, y), f"{lab} {pct}%", font=f, fill=BLACK)
    return img


def torta_rifiuti():
    return pie("Composizione dei rifiuti raccolti",
               [("Umido", 35, GREEN), ("Carta", 20, BLUE), ("Plastica", 15, YELLOW),
                ("Vetro", 10, PURPLE), ("Indifferenziato", 20, DARK)])


def torta_bilancio():
    return pie("Spese del bilancio comunale",
               [("Personale", 40, BLUE), ("Servizi", 30, ORANGE),
                ("Investimenti", 20, GREEN), ("Altre spese", 10, RED)])


# ---- map, plan, form, clock, squares ----------------------------------------

def mappa():
    img, d = canvas(480, 400)
    f, fb = font(14), font(15, True)
    d.rectangle((0, 0, 480, 400), fill=(235, 240, 230))
    d.rectangle((0, 180, 480, 220), fill=GREY)      # east-west street
    d.rectangle((180, 0, 220, 400), fill=GREY)      # north-south street
    d.text((400, 192), "Via Roma", font=f, fill=BLACK)
    text_c(d, (200, 385), "Via Garibaldi", f)
    places = {"Municipio": (200, 200), "Biblioteca": (200, 80), "Scuola": (330, 200),
              "Ufficio postale": (200, 320), "Parco": (70, 200)}
    for name, (x, y) in places.items():
        col = (170, 215, 160) if name == "Parco" else (250, 230, 190)
        w = max(90, d.textlength(name, font=fb) + 16)
        d.rectangle((x - w / 2, y - 22, x + w / 2, y + 22), fill=col, outline=BLACK, width=2)
        text_c(d, (x, y), name, fb)
    cx, cy = 430, 60                                 # compass
    d.ellipse((cx - 32, cy - 32, cx + 32, cy + 32), outline=BLACK, width=2, fill=WHITE)
    d.polygon([(cx, cy - 26), (cx - 8, cy), (cx + 8, cy)], fill=BLACK)
    d.polygon([(cx, cy + 26), (cx - 8, cy), (cx + 8, cy)], outline=BLACK, fill=WHITE)
    text_c(d, (cx, cy - 42), "N", font(16, True))
    return img


def pianta_uffici():
    img, d = canvas(480, 330)
    f, fb = font(14, True), font(16, True)
    text_c(d, (240, 16), "Piano terra - Municipio", fb)
    x0, w = 30, 140
    top = ["Protocollo", "Anagrafe", "Tributi"]
    bottom = ["URP", "Sala d'attesa", "Ufficio tecnico"]
    for i, name in enumerate(top):
        d.rectangle((x0 + i * w, 40, x0 + (i + 1) * w, 140), outline=BLACK, width=3, fill=(250, 240, 215))
        text_c(d, (x0 + i * w + w / 2, 90), name, f)
    d.rectangle((x0, 140, x0 + 3 * w, 200), fill=(225, 225, 225), outline=BLACK, width=3)
    text_c(d, (240, 170), "Corridoio", font(14))
    for i, name in enumerate(bottom):
        d.rectangle((x0 + i * w, 200, x0 + (i + 1) * w, 300), outline=BLACK, width=3, fill=(215, 235, 250))
        text_c(d, (x0 + i * w + w / 2, 250), name, f)
    return img


def modulo():
    img, d = canvas(480, 400)
    f, fb, fh = font(14), font(14, True), font(17, True)
    d.rectangle((10, 10, 470, 390), outline=BLACK, width=2)
    text_c(d, (240, 34), "COMUNE DI ZUZIZA - Ufficio anagrafe", fh)
    text_c(d, (240, 58), "Richiesta di certificato anagrafico", font(15))
    fields = [("Cognome", "VERDI"), ("Nome", "LUCIA"), ("Nata a", "ZUZIZA"),
              ("Il", "14/05/1988"), ("Residente in", "VIA DEI MILLE 12")]
    y = 90
    for lab, val in fields:
        d.text((30, y), lab + ":", font=fb, fill=BLACK)
        d.line((150, y + 18, 450, y + 18), fill=DARK)
        d.text((160, y), val, font=font(15), fill=BLUE)
        y += 32
    d.text((30, y + 6), "Certificato richiesto:", font=fb, fill=BLACK)
    y += 36
    for i, (lab, on) in enumerate([("Residenza", True), ("Stato di famiglia", False),
                                   ("Nascita", False), ("Cittadinanza", False)]):
        x, yy = 40 + (i % 2) * 210, y + (i // 2) * 30
        d.rectangle((x, yy, x + 18, yy + 18), outline=BLACK, width=2)
        if on:
            d.line((x + 3, yy + 3, x + 15, yy + 15), fill=BLUE, width=3)
            d.line((x + 15, yy + 3, x + 3, yy + 15), fill=BLUE, width=3)
        d.text((x + 28, yy), lab, font=f, fill=BLACK)
    y += 72
    d.text((30, y), "Data: 03/11/2026", font=f, fill=BLACK)
    d.text((270, y), "Firma:", font=f, fill=BLACK)
    d.line((330, y + 22, 450, y + 14), fill=BLUE, width=2)
    d.line((335, y + 8, 350, y + 20), fill=BLUE, width=2)
    return img


def orologio():
    img, d = canvas(320, 320)
    cx, cy, r = 160, 160, 140
    d.ellipse((cx - r, cy - r, cx + r, cy + r), outline=BLACK, width=5, fill=WHITE)
    for m in range(60):
        a = math.radians(m * 6)
        r0 = r - (18 if m % 5 == 0 else 8)
        d.line((cx + r0 * math.sin(a), cy - r0 * math.cos(a),
                cx + (r - 4) * math.sin(a), cy - (r - 4) * math.cos(a)),
               fill=BLACK, width=4 if m % 5 == 0 else 1)
    fn = font(22, True)
    for h in range(1, 13):
        a = math.radians(h * 30)
        text_c(d, (cx + (r - 38) * math.sin(a), cy - (r - 38) * math.cos(a)), str(h), fn)
    hh, mm = 9, 25
    for ang, length, width in (((hh % 12 + mm / 60) * 30, 70, 9), (mm * 6, 110, 5)):
        a = math.radians(ang)
        d.line((cx, cy, cx + length * math.sin(a), cy - length * math.cos(a)), fill=BLACK, width=width)
    d.ellipse((cx - 8, cy - 8, cx + 8, cy + 8), fill=BLACK)
    return img


def quadrati():
    img, d = canvas(300, 300)
    x0, c = 45, 70
    for i in range(4):
        d.line((x0, x0 + i * c, x0 + 3 * c, x0 + i * c), fill=BLACK, width=4)
        d.line((x0 + i * c, x0, x0 + i * c, x0 + 3 * c), fill=BLACK, width=4)
    return img


DRAWINGS = {f.__name__: f for f in (
    serie_punti, freccia, poligoni, serie_cerchi, quadrato_latino, istogramma_anagrafe,
    istogramma_pratiche, linea_museo, torta_rifiuti, torta_bilancio, mappa, pianta_uffici,
    modulo, orologio, quadrati)}


def figures_in_source(path):
    """Map drawing name -> question number, from '# figura: NAME' comments."""
    found, pending = {}, None
    with open(path, encoding="utf-8") as fh:
        for line in fh:
            m = re.match(r"#\s*figura:\s*(\w+)", line)
            if m:
                pending = m.group(1)
            elif line.startswith("QI:") and pending:
                found[pending] = int(line[3:].split(",")[0])
                pending = None
    return found


def main():
    figs = figures_in_source(SOURCE)
    bad = False
    for name, num in sorted(figs.items(), key=lambda kv: kv[1]):
        if name not in DRAWINGS:
            print(f"unknown drawing {name}", file=sys.stderr)
            bad = True
            continue
        if num % 2:
            print(f"{name}: question {num} is odd (bank D uses even numbers)", file=sys.stderr)
            bad = True
            continue
        img = DRAWINGS[name]()
        assert img.width <= 500 and img.height <= 400
        out = os.path.join(HERE, f"dom{num}.gif")
        img.convert("P", palette=Image.ADAPTIVE, colors=64).save(out)
        print(f"{out}: {name} {img.width}x{img.height}")
    unused = set(DRAWINGS) - set(figs)
    if unused:
        print("drawings not used:", ", ".join(sorted(unused)), file=sys.stderr)
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
