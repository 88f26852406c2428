#!/usr/bin/env python3
"""Teaching figures of a bank source, per topic and for the whole bank.

  metriche.py SOURCE [SOURCE ...]  table of figures per source; exit 1 when a target is missed
  options:  --lunghe       list the questions whose key is the strictly longest answer
            --rango N      list the questions whose key is at length rank N (1 = longest)
            --parole       list the questions whose key alone repeats most words of the question
            --mediano      list the questions of quantities whose key is the median, or an inner value

Figures are over valid questions (difficulty not 9); lengths are those of the display text, as the
test window shows it. Each simple rule a candidate could answer by, without knowing the matter, is
scored as the share of questions it answers right; a rule choosing among k tied answers scores 1/k:
  L1..Ln   the answer at that rank of length (L1 the longest, Ln the shortest);
  parole   the answer that repeats most words of the question (words of 4 or more characters that
           are not in PAROLE_VUOTE, compared on their first 5 characters);
  uguale   the key letter of the question before, in bank order (per topic: the topic's question
           before); segue: the letter after it (after the last letter, the first); altra: any letter
           but it.
  mediano  over the questions whose answers all start with a quantity (the first number among the
           first words, digits or Italian words, a time in days): the answer of the median value (with
           an even number of answers, the two middle ones); also the key's rank among the values.
Targets: every rule at most 1.25/NR of the bank and 1.6/NR of a topic of 40 or more valid questions;
at least 80 valid questions a topic; the key strictly longest in at most 1.2/NR of the bank and 1.6/NR
of any topic; over the questions of quantities, the median rule and every rank of the key's value at most
1.6/NR and the key the lowest or the highest in at least 1.6/NR of the bank; an explanation on at least 85% of the bank; difficulty 3 on at least 20% of the bank.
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

# Italian number words, so that "dieci giorni" and "10 giorni" weigh the same.
NUMERI = {"zero": 0, "un": 1, "uno": 1, "una": 1, "due": 2, "tre": 3, "quattro": 4, "cinque": 5, "sei": 6,
          "sette": 7, "otto": 8, "nove": 9, "dieci": 10, "undici": 11, "dodici": 12, "tredici": 13,
          "quattordici": 14, "quindici": 15, "sedici": 16, "diciassette": 17, "diciotto": 18,
          "diciannove": 19}
DECINE = {"vent": 20, "trent": 30, "quarant": 40, "cinquant": 50, "sessant": 60, "settant": 70,
          "ottant": 80, "novant": 90}
# A figure in hours, weeks, months or years is compared with one in days at its length in days.
UNITA = {"ora": 1 / 24, "ore": 1 / 24, "giorn": 1, "settiman": 7, "mes": 30, "mesi": 30, "ann": 365}
ESTREMI = 1.6  # the key at the lowest or the highest value in at least ESTREMI/NR (chance 2/NR)
PAROLE_INIZIALI = 4
MESI = ["gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno", "luglio", "agosto", "settembre",
        "ottobre", "novembre", "dicembre"]  # a quantity further into the answer is not what the answer is about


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


def numero_parola(p):
    """The value of an Italian number word up to the thousands ("ventiquattro", "centottanta"), or None."""
    if p in NUMERI:
        return NUMERI[p]
    for radice, base in (("mila", 1000), ("mille", 1000), ("cent", 100)):
        if radice in p:
            prima, _, dopo = p.partition(radice)
            molt = 1 if prima == "" and radice != "mila" else numero_parola(prima)
            resto = 0 if dopo in ("", "o") else numero_parola(dopo)
            if resto is None and radice == "cent" and dopo[:1] == "o":
                resto = numero_parola(dopo[1:])
            if molt is None or resto is None:
                return None
            return molt * base + resto
    for radice, decina in DECINE.items():
        if p.startswith(radice):
            dopo = p[len(radice):]
            dopo = dopo[1:] if dopo[:1] in "ai" else dopo
            if dopo == "":
                return decina
            u = NUMERI.get(dopo) if dopo not in ("una", "un") else 1
            return None if u is None or u > 9 else decina + u
    return None


def quantita(testo):
    """The first quantity among the first words of an answer, in days when it has a time unit; else None."""
    parole = re.findall(r"\d+(?:[.,]\d+)*(?:/\d+)?|[^\W\d]+", testo.lower())[:PAROLE_INIZIALI + 1]
    for i, p in enumerate(parole[:PAROLE_INIZIALI]):
        if p[0].isdigit():
            if "/" in p:
                a, b = p.split("/")
                if re.fullmatch(r"19\d\d|20\d\d", b):  # "241/1990" names a law, it is not a fraction
                    v = float(a)
                else:
                    v = float(a) / float(b) if float(b) else None
            else:
                if re.fullmatch(r"\d{1,3}(\.\d{3})+(,\d+)?", p):
                    v = float(p.replace(".", "").replace(",", "."))
                elif re.fullmatch(r"\d+([.,]\d+)?", p):
                    v = float(p.replace(",", "."))
                else:  # an address or a version, not a quantity
                    v = None
        else:
            v = numero_parola(p)
        if v is None:
            continue
        dopo = parole[i + 1] if i + 1 < len(parole) else ""
        if dopo in MESI:  # a date: its day of the year
            return MESI.index(dopo) * 31 + v
        for u, fattore in UNITA.items():
            if dopo.startswith(u):
                return v * fattore
        if p in ("un", "uno", "una"):  # an article, unless a unit follows
            continue
        return v
    return None


def valori(q, nr):
    """The quantities of the answers when every answer has one, else None."""
    v = [quantita(r) for r in risposte(q, nr)]
    return None if None in v or len(set(v)) < 3 else v


def mediano(q, nr):
    """What the rule "the answer of the median value" scores on q (the two middle ones with an even
    number of answers), ties shared; None when the answers are not all quantities."""
    v = valori(q, nr)
    if v is None:
        return None
    ordinati = sorted(v)
    medi = {ordinati[(nr - 1) // 2], ordinati[nr // 2]}
    scelte = [i for i, x in enumerate(v) if x in medi]
    return 1 / len(scelte) if q["c"] - 1 in scelte else 0.0


def posto(q, nr):
    """Share of each rank of the key among the answers' values (index 0 the lowest), ties shared."""
    v = valori(q, nr)
    ordinati = sorted(v)
    k = v[q["c"] - 1]
    return [1 / v.count(k) if x == k else 0.0 for x in ordinati]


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
    numerici = [q for q in validi if valori(q, nr)]
    if numerici:
        n = len(numerici)
        med = sum(mediano(q, nr) for q in numerici) / n
        pos = [sum(posto(q, nr)[r] for q in numerici) / n for r in range(nr)]
        print(f"answers all quantities: {n} questions; median rule {med:.1%}; key among the values, "
              "lowest first: " + " ".join(f"{p:.1%}" for p in pos))
        if med > LIMITE_ARGOMENTO / nr + 1e-9:
            mancati.append(f"BANK: median rule answers {med:.1%} (> {LIMITE_ARGOMENTO / nr:.1%})")
        for r, p in enumerate(pos):
            if p > LIMITE_ARGOMENTO / nr + 1e-9:
                mancati.append(f"BANK: key at value rank {r + 1} in {p:.1%} (> {LIMITE_ARGOMENTO / nr:.1%})")
        if pos[0] + pos[-1] < ESTREMI / nr - 1e-9:
            mancati.append(f"BANK: key lowest or highest in {pos[0] + pos[-1]:.1%} (< {ESTREMI / nr:.1%})")
    if "--mediano" in opzioni:
        print("key the median value:", " ".join(str(q["g"]) for q in numerici if mediano(q, nr) == 1))
        print("key at an inner value:", " ".join(str(q["g"]) for q in numerici
                                                  if posto(q, nr)[0] + posto(q, nr)[-1] == 0))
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
