#!/usr/bin/env python3
"""Teaching figures of a bank source, per topic and for the whole bank.

  metriche.py SOURCE             table of figures; exit 1 when a target is missed
  metriche.py SOURCE --lunghe    also list the questions whose key is the strictly longest answer

Figures are over valid questions (difficulty not 9); lengths are those of the display text, as the
test window shows it. Targets: at least 80 valid questions a topic; the key strictly longest in at
most 1.2/NR of the bank and 1.6/NR of any topic; an explanation on at least 85% of the bank;
difficulty 3 on at least 20% of the bank.
"""
import re
import sys
from collections import defaultdict

# The display conversion of the test window, in its order.
TABELLA = [("<br>", "\r\n"), ("&nbsp;", " "), ("&alpha;", "alfa"), ("&beta;", "beta"),
           ("&gamma;", "gamma"), ("&delta;", "delta"), ("&laquo;", "«"), ("&raquo;", "»"),
           ("&sect;", "§"), ("&szlig;", "ß"), ("&yen;", "¥"), ("&times;", "×"), ("&divide;", "÷"),
           ("&plusmn;", "±"), ("&deg;", "°"), ("&middot;", "·"), ("&sup1;", "¹"), ("&sup2;", "²"),
           ("&sup3;", "³"), ("&gt;", ">"), ("&lt;", "<"), ("&le;", "<="), ("&ge;", ">="),
           ("&ne;", "<>"), ("&infin;", "[infinito]"), ("&amp;", "&"), ("&pound;", "£"),
           ("&pi;", "[pi]"), ("&euro;", "€"), ("&#36;", "$"), ("&#64;", "@"), ("&copy;", "©"),
           ("&rarr;", "-->"), ("&lambda;", "[lambda]"), ("&xi;", "[xi]"), ("&psi;", "[psi]"),
           ("\u201c", '"'), ("\u201d", '"')]


def visual(t):
    t = re.sub("<u>", "<<", t, flags=re.I)
    t = re.sub("</u>", ">>", t, flags=re.I)
    while "  " in t:
        t = t.replace("  ", " ")
    t = t.replace("\u2026", "...")
    for trova, metti in TABELLA:
        t = re.sub(re.escape(trova), lambda _: metti, t, flags=re.I)
    return t.strip()


def leggi(percorso):
    argomenti, quesiti, nr, q = [], [], 4, None
    with open(percorso, encoding="utf-8") as f:
        for riga in f.read().split("\n"):
            if not riga.strip() or riga.startswith("#"):
                continue
            tag, testo = riga[:3], riga[3:]
            if tag == "AM:":
                argomenti.append(testo)
            elif tag == "NR:":
                nr = int(testo)
            elif tag == "QI:":
                g, a, d, c = (int(x) for x in testo.split(","))
                q = dict(g=g, a=a, d=d, c=c, f={})
                quesiti.append(q)
            elif q is not None:
                q["f"][tag[:2]] = testo
    return argomenti, quesiti, nr


def chiave_piu_lunga(q, nr):
    lung = [len(visual(q["f"].get(f"R{i}", ""))) for i in range(1, nr + 1)]
    k = lung[q["c"] - 1]
    return all(k > l for i, l in enumerate(lung) if i != q["c"] - 1)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    argomenti, quesiti, nr = leggi(sys.argv[1])
    validi = [q for q in quesiti if q["d"] != 9]
    per = defaultdict(list)
    for q in validi:
        per[q["a"]].append(q)
    mancati = []

    def riga(nome, qs, limite_lunga, intera):
        n = len(qs)
        lunga = sum(chiave_piu_lunga(q, nr) for q in qs) / max(n, 1)
        spieg = sum("HI" in q["f"] for q in qs) / max(n, 1)
        diff3 = sum(q["d"] == 3 for q in qs) / max(n, 1)
        print(f"{nome:<48.48} {n:5d} {lunga:7.0%} {spieg:7.0%} {diff3:7.0%}")
        if not intera and n < 80:
            mancati.append(f"{nome}: {n} valid questions (< 80)")
        if lunga > limite_lunga + 1e-9:
            mancati.append(f"{nome}: key longest in {lunga:.1%} (> {limite_lunga:.0%})")
        if intera and spieg < 0.85:
            mancati.append(f"{nome}: explanations {spieg:.1%} (< 85%)")
        if intera and diff3 < 0.20:
            mancati.append(f"{nome}: difficulty 3 {diff3:.1%} (< 20%)")

    print(f"{'topic':<48} {'valid':>5} {'longest':>7} {'HI':>7} {'diff 3':>7}")
    for i, nome in enumerate(argomenti, 1):
        riga(f"{i:2d} {nome}", per[i], 1.6 / nr, False)
    riga("BANK", validi, 1.2 / nr, True)
    if "--lunghe" in sys.argv:
        print("key strictly longest:", " ".join(str(q["g"]) for q in validi if chiave_piu_lunga(q, nr)))
    for m in mancati:
        print("TARGET MISSED", m)
    sys.exit(1 if mancati else 0)


if __name__ == "__main__":
    main()
