#!/usr/bin/env python3
"""Teaching figures of a bank source, per topic and for the whole bank.

  metriche.py SOURCE [SOURCE ...]  table of figures per source; exit 1 when a target is missed
  options:  --lunghe       list the questions whose key is the strictly longest answer
            --rango N      list the questions whose key is at length rank N (1 = longest)
            --parole       list the questions whose key alone repeats most words of the question

Figures are over valid questions (difficulty not 9); lengths are those of the display text, as the
test window shows it. Each simple rule a candidate could answer by, without knowing the matter, is
scored as the share of questions it answers right; a rule choosing among k tied answers scores 1/k:
  L1..Ln   the answer at that rank of length (L1 the longest, Ln the shortest);
  parole   the answer that repeats most words of the question (words of 4 or more characters that
           are not in PAROLE_VUOTE, compared on their first 5 characters);
  uguale   the key letter of the question before, in bank order (per topic: the topic's question
           before); segue: the letter after it (after the last letter, the first); altra: any letter
           but it.
Targets: every rule at most 1.25/NR of the bank and 1.6/NR of a topic of 40 or more valid questions;
at least 80 valid questions a topic; the key strictly longest in at most 1.2/NR of the bank and 1.6/NR
of any topic; an explanation on at least 85% of the bank; difficulty 3 on at least 20% of the bank.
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

# Words every question and answer share, which tell nothing.
PAROLE_VUOTE = set("""alla alle allo agli dalla dalle dallo dagli della delle dello degli nella
nelle nello negli sulla sulle sullo sugli come anche ogni sono essere questo questa questi queste
quale quali quando dove loro deve devono può possono hanno viene vengono stato stata tutti tutte
dell nell dall sull quello quella quelli quelle cosa the that with from this which what""".split())

LIMITE_BANCA, LIMITE_ARGOMENTO, MINIMO_ARGOMENTO = 1.25, 1.6, 40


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


def risposte(q, nr):
    return [visual(q["f"].get(f"R{i}", "")) for i in range(1, nr + 1)]


def chiave_piu_lunga(q, nr):
    lung = [len(r) for r in risposte(q, nr)]
    k = lung[q["c"] - 1]
    return all(k > l for i, l in enumerate(lung) if i != q["c"] - 1)


def ranghi(q, nr):
    """Share of the question each length rank takes (index 0 the longest); ties shared."""
    lung = [len(r) for r in risposte(q, nr)]
    ordinate = sorted(lung, reverse=True)
    k = lung[q["c"] - 1]
    return [1 / lung.count(l) if l == k else 0.0 for l in ordinate]


def radici(testo):
    parole = re.findall(r"\w+", testo.lower())
    return {p[:5] for p in parole if len(p) >= 4 and p not in PAROLE_VUOTE}


def parole(q, nr):
    """What the rule "the answer that repeats most words of the question" scores on q."""
    domanda = radici(visual(q["f"].get("QD", "")))
    conta = [len(domanda & radici(r)) for r in risposte(q, nr)]
    migliori = [i for i, c in enumerate(conta) if c == max(conta)]
    return 1 / len(migliori) if q["c"] - 1 in migliori else 0.0


def sequenza(chiavi, nr):
    """Shares of the rules on the key letters: same as the one before, the next one, any other."""
    coppie = list(zip(chiavi, chiavi[1:]))
    n = max(len(coppie), 1)
    uguale = sum(a == b for a, b in coppie) / n
    segue = sum(b == a % nr + 1 for a, b in coppie) / n
    return uguale, segue, (1 - uguale) / (nr - 1)


def figure(qs, nr):
    n = max(len(qs), 1)
    rango = [sum(ranghi(q, nr)[r] for q in qs) / n for r in range(nr)]
    return dict(n=len(qs), rango=rango, parole=sum(parole(q, nr) for q in qs) / n,
                sequenza=sequenza([q["c"] for q in qs], nr),
                lunga=sum(chiave_piu_lunga(q, nr) for q in qs) / n,
                spieg=sum("HI" in q["f"] or ("IM" in q["f"] and "NO" in q["f"]) for q in qs) / n,  # a picture question explains in its note
                diff3=sum(q["d"] == 3 for q in qs) / n)


def esamina(percorso, opzioni):
    argomenti, quesiti, nr = leggi(percorso)
    validi = [q for q in quesiti if q["d"] != 9]
    per = defaultdict(list)
    for q in validi:
        per[q["a"]].append(q)
    mancati = []
    regole = [f"L{r + 1}" for r in range(nr)] + ["parole", "uguale", "segue", "altra"]

    def riga(nome, f, intera):
        valori = f["rango"] + [f["parole"], *f["sequenza"]]
        print(f"{nome:<40.40} {f['n']:5d} " + " ".join(f"{v:6.1%}" for v in valori)
              + f" {f['lunga']:6.1%} {f['spieg']:5.0%} {f['diff3']:5.0%}")
        if not intera and f["n"] < 80:
            mancati.append(f"{nome}: {f['n']} valid questions (< 80)")
        limite = (LIMITE_BANCA if intera else LIMITE_ARGOMENTO) / nr
        if intera or f["n"] >= MINIMO_ARGOMENTO:
            for regola, v in zip(regole, valori):
                if v > limite + 1e-9:
                    mancati.append(f"{nome}: rule {regola} answers {v:.1%} (> {limite:.1%})")
        if f["lunga"] > (1.2 if intera else 1.6) / nr + 1e-9:
            mancati.append(f"{nome}: key strictly longest in {f['lunga']:.1%}")
        if intera and f["spieg"] < 0.85:
            mancati.append(f"{nome}: explanations {f['spieg']:.1%} (< 85%)")
        if intera and f["diff3"] < 0.20:
            mancati.append(f"{nome}: difficulty 3 {f['diff3']:.1%} (< 20%)")

    print(f"{percorso}: {len(validi)} valid questions, {nr} answers, chance {1 / nr:.1%}, "
          f"targets {LIMITE_BANCA / nr:.1%} bank, {LIMITE_ARGOMENTO / nr:.1%} topic")
    print(f"{'topic':<40} {'valid':>5} " + " ".join(f"{r:>6}" for r in regole)
          + f" {'>all':>6} {'HI':>5} {'diff3':>5}")
    for i, nome in enumerate(argomenti, 1):
        riga(f"{i:2d} {nome}", figure(per[i], nr), False)
    riga("BANK", figure(validi, nr), True)
    if "--lunghe" in opzioni:
        print("key strictly longest:", " ".join(str(q["g"]) for q in validi if chiave_piu_lunga(q, nr)))
    if "--rango" in opzioni:
        r = int(opzioni[opzioni.index("--rango") + 1]) - 1
        print(f"key at length rank {r + 1}:", " ".join(str(q["g"]) for q in validi if ranghi(q, nr)[r] == 1))
    if "--parole" in opzioni:
        print("key alone repeats most words:", " ".join(str(q["g"]) for q in validi if parole(q, nr) == 1))
    for m in mancati:
        print("TARGET MISSED", m)
    return not mancati


def main():
    sorgenti = [a for i, a in enumerate(sys.argv[1:], 1)
                if not a.startswith("--") and sys.argv[i - 1] != "--rango"]
    if not sorgenti:
        sys.exit(__doc__)
    esiti = [esamina(s, sys.argv[1:]) for s in sorgenti]
    sys.exit(0 if all(esiti) else 1)


if __name__ == "__main__":
    main()
