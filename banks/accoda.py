#!/usr/bin/env python3
"""Appends new questions to a bank source, after every existing question.

  accoda.py BANK NEW [NEW ...] [-o OUT]     (default OUT: BANK itself)

A NEW file holds questions in the source format; its gazette numbers are ignored and the appended
questions are numbered on from the bank's last one, so the codes of the existing questions, and the
statistics recorded under them, stay with their questions. "AM:" lines in a NEW file add topics at the
end of the bank's topic block when the bank does not have them yet. Comments and blank lines are kept.
"""
import sys


def main():
    argomenti = sys.argv[1:]
    uscita = None
    if "-o" in argomenti:
        i = argomenti.index("-o")
        uscita = argomenti[i + 1]
        del argomenti[i:i + 2]
    if len(argomenti) < 2:
        sys.exit(__doc__)
    banca, nuovi = argomenti[0], argomenti[1:]
    with open(banca, encoding="utf-8") as f:
        righe = f.read().rstrip("\n").split("\n")
    topici = [r[3:] for r in righe if r.startswith("AM:")]
    ultima_am = max(i for i, r in enumerate(righe) if r.startswith("AM:"))
    numero = sum(r.startswith("QI:") for r in righe)
    aggiunte_am, coda = [], []
    for nome in nuovi:
        with open(nome, encoding="utf-8") as f:
            for r in f.read().rstrip("\n").split("\n"):
                if r.startswith("AM:"):
                    if r[3:] not in topici and r[3:] not in [a[3:] for a in aggiunte_am]:
                        aggiunte_am.append(r)
                    continue
                if r.startswith("QI:"):
                    numero += 1
                    campi = r[3:].split(",")
                    campi[0] = str(numero)
                    r = "QI:" + ",".join(campi)
                coda.append(r)
    righe[ultima_am + 1:ultima_am + 1] = aggiunte_am
    with open(uscita or banca, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(righe + [""] + coda) + "\n")


if __name__ == "__main__":
    main()
