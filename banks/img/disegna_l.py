#!/usr/bin/python3
"""Draws the pictures of bank L as img/dom<N>.gif.

A picture question in ../tq_l.txt is preceded by a comment "# figura: KEY";
the gazette number is read from the source, so renumbering only needs a rerun:
    /usr/bin/python3 banks/img/disegna_l.py
"""
import glob
import math
import os
import re

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.join(HERE, "..", "tq_l.txt")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
FONTB = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
W, H = 480, 360
COL = [(52, 101, 164), (204, 0, 0), (78, 154, 6), (237, 212, 0),
       (117, 80, 123), (245, 121, 0), (136, 138, 133)]
BLACK, GREY, WHITE = (0, 0, 0), (150, 150, 150), (255, 255, 255)


def font(size, bold=False):
    return ImageFont.truetype(FONTB if bold else FONT, size)


def canvas(title=None):
    im = Image.new("RGB", (W, H), WHITE)
    d = ImageDraw.Draw(im)
    if title:
        d.text((W // 2, 14), title, fill=BLACK, font=font(15, True), anchor="mm")
    return im, d


def axes(d, x0, y0, x1, y1):
    d.line([(x0, y0), (x0, y1), (x1, y1)], fill=BLACK, width=2)


def bars(title, labels, values, vmax, step, fmt, ylabel=None, gap=0.25):
    im, d = canvas(title)
    x0, y0, x1, y1 = 60, 40, 460, 310
    axes(d, x0, y0, x1, y1)
    f = font(12)
    v = 0
    while v <= vmax + 1e-9:
        y = y1 - (y1 - y0) * v / vmax
        d.line([(x0 - 4, y), (x1, y)], fill=(225, 225, 225) if v else BLACK)
        d.text((x0 - 8, y), fmt(v), fill=BLACK, font=f, anchor="rm")
        v += step
    n = len(values)
    bw = (x1 - x0) / n
    for i, (lab, val) in enumerate(zip(labels, values)):
        bx0 = x0 + i * bw + bw * gap / 2
        bx1 = x0 + (i + 1) * bw - bw * gap / 2
        y = y1 - (y1 - y0) * val / vmax
        d.rectangle([bx0, y, bx1, y1 - 1], fill=COL[0], outline=BLACK)
        d.text(((bx0 + bx1) / 2, y - 9), fmt(val), fill=BLACK, font=font(12, True), anchor="mm")
        d.text(((bx0 + bx1) / 2, y1 + 14), lab, fill=BLACK, font=f, anchor="mm")
    if ylabel:
        d.text((x1, y1 + 34), ylabel, fill=BLACK, font=f, anchor="rm")
    return im


def num_it(v, dec=1):
    return f"{v:.{dec}f}".replace(".", ",")


def torta_spesa():
    im, d = canvas("Comune di Zuziza - spesa corrente 2026 per missione")
    data = [("Ambiente e rifiuti", 30), ("Diritti sociali e famiglia", 22),
            ("Istruzione e diritto allo studio", 18), ("Servizi istituzionali e generali", 15),
            ("Trasporti e mobilità", 10), ("Altre missioni", 5)]
    box = [20, 60, 250, 290]
    a = -90.0
    for i, (_, p) in enumerate(data):
        b = a + 360 * p / 100
        d.pieslice(box, a, b, fill=COL[i], outline=WHITE, width=2)
        m = math.radians((a + b) / 2)
        d.text((135 + 80 * math.cos(m), 175 + 80 * math.sin(m)), f"{p}%",
               fill=WHITE if i not in (3,) else BLACK, font=font(13, True), anchor="mm")
        a = b
    f = font(12)
    for i, (lab, p) in enumerate(data):
        y = 90 + i * 32
        d.rectangle([265, y - 8, 281, y + 8], fill=COL[i], outline=BLACK)
        d.text((288, y), lab, fill=BLACK, font=f, anchor="lm")
    return im


def barre_entrate():
    return bars("Entrate previste 2026 per titolo (milioni di euro)",
                ["Titolo 1", "Titolo 2", "Titolo 3", "Titolo 4", "Titolo 6"],
                [12.0, 3.0, 4.5, 6.0, 1.5], 14, 2, lambda v: num_it(v))


def istogramma_eta():
    im = bars("Dipendenti del Comune per classe di età (totale 100)",
              ["20-29", "30-39", "40-49", "50-59", "60 e oltre"],
              [8, 20, 35, 28, 9], 40, 5, lambda v: str(int(v)), "anni", gap=0.0)
    ImageDraw.Draw(im).text((22, 175), "n.", fill=BLACK, font=font(12), anchor="mm")
    return im


def linea_residenti():
    im, d = canvas("Popolazione residente a Zuziza al 31 dicembre")
    years = list(range(2020, 2026))
    vals = [20000, 20200, 20500, 20900, 21500, 22000]
    x0, y0, x1, y1 = 75, 45, 455, 310
    axes(d, x0, y0, x1, y1)
    lo, hi = 19500, 22500
    f = font(12)
    for v in range(lo, hi + 1, 500):
        y = y1 - (y1 - y0) * (v - lo) / (hi - lo)
        d.line([(x0 - 4, y), (x1, y)], fill=(225, 225, 225) if v > lo else BLACK)
        d.text((x0 - 8, y), f"{v:,}".replace(",", "."), fill=BLACK, font=f, anchor="rm")
    pts = []
    for i, (yr, v) in enumerate(zip(years, vals)):
        x = x0 + 30 + i * (x1 - x0 - 60) / (len(years) - 1)
        y = y1 - (y1 - y0) * (v - lo) / (hi - lo)
        pts.append((x, y))
        d.text((x, y1 + 14), str(yr), fill=BLACK, font=f, anchor="mm")
    d.line(pts, fill=COL[1], width=3)
    for (x, y), v in zip(pts, vals):
        d.ellipse([x - 5, y - 5, x + 5, y + 5], fill=COL[1], outline=BLACK)
        d.text((x, y - 15), f"{v:,}".replace(",", "."), fill=BLACK, font=font(12, True), anchor="mm")
    return im


def dispersione():
    im, d = canvas("Uffici comunali: formazione e pratiche evase")
    pts = [(2, 48), (4, 55), (5, 52), (7, 63), (8, 66), (10, 70), (12, 79),
           (13, 77), (15, 86), (17, 90), (19, 97), (21, 101), (23, 110)]
    x0, y0, x1, y1 = 65, 40, 455, 300
    axes(d, x0, y0, x1, y1)
    f = font(12)
    for v in range(0, 26, 5):
        x = x0 + (x1 - x0) * v / 25
        d.line([(x, y1), (x, y1 + 4)], fill=BLACK)
        d.text((x, y1 + 14), str(v), fill=BLACK, font=f, anchor="mm")
    for v in range(40, 121, 20):
        y = y1 - (y1 - y0) * (v - 40) / 80
        d.line([(x0 - 4, y), (x0, y)], fill=BLACK)
        d.text((x0 - 8, y), str(v), fill=BLACK, font=f, anchor="rm")
    for px, py in pts:
        x = x0 + (x1 - x0) * px / 25
        y = y1 - (y1 - y0) * (py - 40) / 80
        d.ellipse([x - 5, y - 5, x + 5, y + 5], fill=COL[0], outline=BLACK)
    d.text(((x0 + x1) / 2, y1 + 36), "Ore di formazione per addetto (anno)", fill=BLACK, font=f, anchor="mm")
    d.text((x0 + 6, y0 - 8), "Pratiche evase al mese", fill=BLACK, font=f, anchor="lm")
    return im


def boxplot_attese():
    im, d = canvas("Tempi di attesa allo sportello anagrafe (minuti)")
    x0, x1 = 40, 450
    ya = 250

    def X(v):
        return x0 + (x1 - x0) * v / 45

    d.line([(x0, ya), (x1, ya)], fill=BLACK, width=2)
    f = font(12)
    for v in range(0, 46, 5):
        d.line([(X(v), ya), (X(v), ya + 6)], fill=BLACK)
        d.text((X(v), ya + 18), str(v), fill=BLACK, font=f, anchor="mm")
    mn, q1, me, q3, mx = 5, 10, 15, 25, 40
    yc, h = 150, 40
    d.line([(X(mn), yc), (X(q1), yc)], fill=BLACK, width=2)
    d.line([(X(q3), yc), (X(mx), yc)], fill=BLACK, width=2)
    for v in (mn, mx):
        d.line([(X(v), yc - 15), (X(v), yc + 15)], fill=BLACK, width=2)
    d.rectangle([X(q1), yc - h, X(q3), yc + h], fill=(173, 201, 234), outline=BLACK, width=2)
    d.line([(X(me), yc - h), (X(me), yc + h)], fill=COL[1], width=3)
    for v in (mn, q1, me, q3, mx):
        d.line([(X(v), yc + h + 4), (X(v), ya - 2)], fill=GREY)
    d.text((W // 2, 310), "Rilevazione su 200 utenti, marzo 2026", fill=BLACK, font=f, anchor="mm")
    return im


def foglio_calcolo():
    im, d = canvas()
    f, fb = font(14), font(14, True)
    d.rectangle([20, 20, 460, 52], outline=BLACK, fill=(240, 240, 240))
    d.text((30, 36), "B1", fill=BLACK, font=fb, anchor="lm")
    d.line([(80, 20), (80, 52)], fill=BLACK)
    d.text((90, 36), "fx", fill=GREY, font=font(14), anchor="lm")
    d.text((120, 36), "=SOMMA(A2:A4)", fill=BLACK, font=f, anchor="lm")
    cols, cw, rh, gx, gy = ["", "A", "B", "C"], [40, 130, 130, 130], 36, 20, 70
    vals = {(1, 1): "10", (2, 1): "20", (3, 1): "30", (4, 1): "40", (5, 1): "50"}
    for r in range(7):
        x = gx
        for c in range(4):
            box = [x, gy + r * rh, x + cw[c], gy + (r + 1) * rh]
            head = r == 0 or c == 0
            d.rectangle(box, fill=(225, 225, 225) if head else WHITE, outline=GREY)
            txt = cols[c] if r == 0 else (str(r) if c == 0 else vals.get((r, c), ""))
            if head:
                d.text(((box[0] + box[2]) / 2, (box[1] + box[3]) / 2), txt, fill=BLACK, font=fb, anchor="mm")
            elif txt:
                d.text((box[2] - 8, (box[1] + box[3]) / 2), txt, fill=BLACK, font=f, anchor="rm")
            x += cw[c]
    sel = [gx + cw[0] + cw[1], gy + rh, gx + cw[0] + cw[1] + cw[2], gy + 2 * rh]
    d.rectangle(sel, outline=(0, 120, 0), width=3)
    d.text(((sel[0] + sel[2]) / 2, (sel[1] + sel[3]) / 2), "?", fill=BLACK, font=fb, anchor="mm")
    return im


def diagramma_flusso():
    im, d = canvas()
    f = font(14)
    cx = 170

    def box(y, text, kind="rect"):
        w, h = 150, 36
        if kind == "oval":
            d.ellipse([cx - w / 2, y - h / 2, cx + w / 2, y + h / 2], outline=BLACK, width=2, fill=(230, 240, 255))
        elif kind == "io":
            d.polygon([(cx - w / 2 + 12, y - h / 2), (cx + w / 2 + 12, y - h / 2),
                       (cx + w / 2 - 12, y + h / 2), (cx - w / 2 - 12, y + h / 2)], outline=BLACK, fill=(255, 250, 220))
        else:
            d.rectangle([cx - w / 2, y - h / 2, cx + w / 2, y + h / 2], outline=BLACK, width=2, fill=WHITE)
        d.text((cx, y), text, fill=BLACK, font=f, anchor="mm")

    def arrow(p, q):
        d.line([p, q], fill=BLACK, width=2)
        ang = math.atan2(q[1] - p[1], q[0] - p[0])
        for s in (-0.4, 0.4):
            d.line([q, (q[0] - 10 * math.cos(ang + s), q[1] - 10 * math.sin(ang + s))], fill=BLACK, width=2)

    box(25, "INIZIO", "oval")
    arrow((cx, 43), (cx, 67))
    box(85, "Leggi N", "io")
    arrow((cx, 103), (cx, 132))
    # decision diamond
    d.polygon([(cx, 132), (cx + 90, 170), (cx, 208), (cx - 90, 170)], outline=BLACK, fill=(255, 235, 235))
    d.text((cx, 170), "N ≤ 100 ?", fill=BLACK, font=f, anchor="mm")
    # yes branch to the right
    arrow((cx + 90, 170), (cx + 150, 170))
    d.text((cx + 118, 158), "Sì", fill=BLACK, font=f, anchor="mm")
    d.rectangle([cx + 150, 152, cx + 290, 188], outline=BLACK, width=2)
    d.text((cx + 220, 170), "N = N × 3", fill=BLACK, font=f, anchor="mm")
    d.line([(cx + 220, 152), (cx + 220, 115), (cx + 40, 115)], fill=BLACK, width=2)
    arrow((cx + 40, 115), (cx + 5, 115))
    # no branch down
    arrow((cx, 208), (cx, 247))
    d.text((cx + 16, 226), "No", fill=BLACK, font=f, anchor="mm")
    box(265, "Stampa N", "io")
    arrow((cx, 283), (cx, 307))
    box(325, "FINE", "oval")
    return im


def modulo_accesso():
    im = Image.new("RGB", (W, 400), WHITE)
    d = ImageDraw.Draw(im)
    fb, f, fs = font(14, True), font(13), font(11)
    d.rectangle([10, 10, 470, 392], outline=BLACK, width=2)
    d.text((240, 28), "COMUNE DI ZUZIZA", fill=BLACK, font=fb, anchor="mm")
    d.text((240, 48), "Richiesta di accesso civico generalizzato", fill=BLACK, font=f, anchor="mm")
    d.text((240, 64), "(art. 5, comma 2, D.Lgs. 33/2013)", fill=BLACK, font=fs, anchor="mm")
    fields = [("Cognome e nome *", 1), ("Recapito per la risposta *", 1),
              ("Documenti o dati richiesti *", 2), ("Motivazione della richiesta *", 2)]
    y = 82
    for lab, rows in fields:
        d.text((24, y + 8), lab, fill=BLACK, font=f, anchor="lm")
        d.rectangle([24, y + 18, 456, y + 18 + 22 * rows], outline=GREY)
        y += 18 + 22 * rows + 10
    d.text((24, y + 8), "Data", fill=BLACK, font=f, anchor="lm")
    d.rectangle([24, y + 18, 180, y + 40], outline=GREY)
    d.text((260, y + 8), "Firma", fill=BLACK, font=f, anchor="lm")
    d.rectangle([260, y + 18, 456, y + 40], outline=GREY)
    d.text((24, 378), "* campo obbligatorio: la richiesta priva di tali campi non è ricevibile", fill=BLACK, font=fs, anchor="lm")
    return im


def _arrow_fig(d, cx, cy, deg, r=24):
    a = math.radians(deg - 90)  # 0 = north, clockwise
    tip = (cx + r * math.cos(a), cy + r * math.sin(a))
    tail = (cx - r * math.cos(a), cy - r * math.sin(a))
    d.line([tail, tip], fill=BLACK, width=4)
    for s in (2.6, -2.6):
        d.line([tip, (tip[0] + 12 * math.cos(a + s), tip[1] + 12 * math.sin(a + s))], fill=BLACK, width=4)


def _series(title, draw_item, top, opts):
    im, d = canvas(title)
    fb = font(16, True)
    size, gap = 70, 18
    x = (W - (5 * size + 4 * gap)) / 2
    for i in range(5):
        box = [x, 40, x + size, 40 + size]
        d.rectangle(box, outline=BLACK, width=2)
        if i < 4:
            draw_item(d, x + size / 2, 40 + size / 2, top[i])
        else:
            d.text((x + size / 2, 40 + size / 2), "?", fill=BLACK, font=font(30, True), anchor="mm")
        x += size + gap
    d.line([(20, 150), (W - 20, 150)], fill=GREY, width=1)
    d.text((W // 2, 168), "Risposte", fill=BLACK, font=font(13), anchor="mm")
    x = (W - (5 * size + 4 * gap)) / 2
    for i, o in enumerate(opts):
        box = [x, 195, x + size, 195 + size]
        d.rectangle(box, outline=BLACK, width=2)
        draw_item(d, x + size / 2, 195 + size / 2, o)
        d.text((x + size / 2, 195 + size + 18), "ABCDE"[i], fill=BLACK, font=fb, anchor="mm")
        x += size + gap
    return im


def serie_frecce():
    return _series("Quale figura completa la serie?", _arrow_fig,
                   [0, 45, 90, 135], [225, 180, 0, 90, 315])


def _poly(d, cx, cy, n, r=27):
    if n == 0:
        d.ellipse([cx - r, cy - r, cx + r, cy + r], outline=BLACK, width=3)
        return
    pts = [(cx + r * math.cos(math.radians(-90 + 360 * k / n)),
            cy + r * math.sin(math.radians(-90 + 360 * k / n))) for k in range(n)]
    d.polygon(pts, outline=BLACK, fill=(173, 201, 234))
    d.line(pts + [pts[0]], fill=BLACK, width=3)
    for p in pts:
        d.ellipse([p[0] - 3, p[1] - 3, p[0] + 3, p[1] + 3], fill=BLACK)


def serie_poligoni():
    return _series("Quale figura completa la serie?", _poly,
                   [3, 4, 5, 6], [8, 5, 0, 6, 7])


def mappa():
    im, d = canvas("Centro di Zuziza")
    ox, oy, step = 80, 320, 90
    f, fb = font(12), font(12, True)

    def P(x, y):
        return (ox + x * step, oy - y * step)

    for i in range(4):
        d.line([P(i, 0), P(i, 3)], fill=(190, 190, 190), width=10)
        d.line([P(0, i), P(3, i)], fill=(190, 190, 190), width=10)
    places = {"Municipio": (1, 0), "Biblioteca": (2, 2), "Stazione": (1, 2),
              "Parco": (2, 1), "Scuola": (3, 2), "Ospedale": (0, 2)}
    for name, (x, y) in places.items():
        px, py = P(x, y)
        c = COL[1] if name == "Municipio" else COL[0]
        d.rectangle([px - 8, py - 8, px + 8, py + 8], fill=c, outline=BLACK)
        d.text((px + 11, py - 12), name, fill=BLACK, font=fb if name == "Municipio" else f, anchor="lm")
    # compass
    cx, cy = 440, 80
    d.polygon([(cx, cy - 30), (cx - 9, cy), (cx + 9, cy)], fill=BLACK)
    d.line([(cx, cy), (cx, cy + 22)], fill=BLACK, width=2)
    d.text((cx, cy - 40), "N", fill=BLACK, font=font(14, True), anchor="mm")
    d.text((400, 345), "1 isolato", fill=BLACK, font=f, anchor="mm")
    d.line([(355, 332), (445, 332)], fill=BLACK, width=2)
    return im


def _clock(d, cx, cy, h, m, r=42, mark=False):
    d.ellipse([cx - r, cy - r, cx + r, cy + r], outline=BLACK, width=3, fill=WHITE)
    for k in range(12):
        a = math.radians(k * 30 - 90)
        d.line([(cx + (r - 7) * math.cos(a), cy + (r - 7) * math.sin(a)),
                (cx + (r - 2) * math.cos(a), cy + (r - 2) * math.sin(a))], fill=BLACK, width=2)
    if mark:
        d.text((cx, cy), "?", fill=BLACK, font=font(30, True), anchor="mm")
        return
    ah = math.radians((h % 12 + m / 60) * 30 - 90)
    am = math.radians(m * 6 - 90)
    d.line([(cx, cy), (cx + 23 * math.cos(ah), cy + 23 * math.sin(ah))], fill=BLACK, width=6)
    d.line([(cx, cy), (cx + 35 * math.cos(am), cy + 35 * math.sin(am))], fill=COL[0], width=3)
    d.ellipse([cx - 3, cy - 3, cx + 3, cy + 3], fill=BLACK)


def orologi():
    im, d = canvas("Quale orario indica il quinto orologio?")
    times = [(1, 0), (2, 30), (4, 0), (5, 30)]
    for i in range(5):
        cx = 52 + i * 94
        if i < 4:
            _clock(d, cx, 130, *times[i])
        else:
            _clock(d, cx, 130, 0, 0, mark=True)
        d.text((cx, 195), str(i + 1), fill=BLACK, font=font(14, True), anchor="mm")
    d.text((W // 2, 240), "Lancetta corta: ore (nera) - lancetta lunga: minuti (blu)",
           fill=BLACK, font=font(12), anchor="mm")
    return im


DRAW = {k: v for k, v in globals().items() if callable(v) and not k.startswith("_")
        and k not in ("font", "canvas", "axes", "bars", "num_it", "main")}


def main():
    pending, g, found = None, None, {}
    with open(SRC, encoding="utf-8") as fh:
        for ln in fh:
            ln = ln.rstrip("\n")
            m = re.match(r"#\s*figura:\s*(\w+)", ln)
            if m:
                pending = m.group(1)
            elif ln.startswith("QI:"):
                g, key, pending = int(ln[3:].split(",")[0]), pending, None
            elif ln == "IM:1":
                if key not in DRAW:
                    raise SystemExit(f"question {g}: no drawing for {key!r}")
                found[g] = key
    # bank L owns the odd numbers: drop its pictures that no longer match
    for p in glob.glob(os.path.join(HERE, "dom*.gif")):
        n = int(re.sub(r"\D", "", os.path.basename(p)))
        if n % 2 == 1 and n not in found:
            os.remove(p)
    for g, key in sorted(found.items()):
        im = DRAW[key]().convert("P", palette=Image.ADAPTIVE, colors=64)
        im.save(os.path.join(HERE, f"dom{g}.gif"))
        print(f"dom{g}.gif  {key}")


if __name__ == "__main__":
    main()
