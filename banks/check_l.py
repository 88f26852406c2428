#!/usr/bin/env python3
"""Authoring checker for bank L (banks/tq_l.txt).

  python3 banks/check_l.py            check and print counts
  python3 banks/check_l.py --numera   first rewrite gazette numbers 1..N in file order
"""
import os
import re
import sys
from collections import Counter

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.join(HERE, "tq_l.txt")
TAGS = ("AM:", "NR:", "QI:", "QD:", "NO:", "LE:", "HI:", "IM:",
        "R1:", "R2:", "R3:", "R4:", "R5:")
ENT = set("nbsp alpha beta gamma delta laquo raquo sect szlig yen times divide "
          "plusmn deg middot sup1 sup2 sup3 gt lt le ge ne infin amp pound pi "
          "euro #36 #64 copy rarr lambda xi psi".split())
# markup the program understands; table and pre markup only where allowed
TAG_OK = re.compile(r"</?(u|br|p|table[^>]*|tr|td|pre)>")
# words a candidate who has not studied takes as the mark of a wrong answer
ASSOLUTE = re.compile(r"\b(mai|sempre|esclusivamente|unicamente|in ogni caso|in nessun caso|"
                      r"senza (?:alcun|limiti|eccezion)\w*|automaticamente|liberamente|qualsiasi)\b", re.I)


def assolute(q):
    """Wrong answers carrying an absolute word the key does not carry."""
    chiave = {m.lower() for m in ASSOLUTE.findall(q["f"].get(f"R{q['r']}:", ""))}
    return [j for j in range(1, 6) if j != q["r"]
            and {m.lower() for m in ASSOLUTE.findall(q["f"].get(f"R{j}:", ""))} - chiave]


def numera(lines):
    n = 0
    out = []
    for ln in lines:
        if ln.startswith("QI:"):
            n += 1
            f = ln[3:].split(",")
            f[0] = str(n)
            ln = "QI:" + ",".join(f)
        out.append(ln)
    return out


def main():
    with open(SRC, encoding="utf-8") as fh:
        lines = fh.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if "--numera" in sys.argv:
        lines = numera(lines)
        with open(SRC, "w", encoding="utf-8", newline="\n") as fh:
            fh.write("\n".join(lines) + "\n")
    err = []
    topics, qs = [], []
    nr_seen = False
    cur = None
    for i, ln in enumerate(lines, 1):
        if not ln.strip() or ln.startswith("#"):
            continue
        tag, pay = ln[:3], ln[3:]
        if tag not in TAGS:
            err.append(f"{i}: unknown tag {tag!r}")
            continue
        try:
            ln.encode("cp1252")
        except UnicodeEncodeError as e:
            err.append(f"{i}: not cp1252: {ln[e.start:e.end]!r}")
        for ent in re.findall(r"&([^;\s]*);", pay):
            if ent not in ENT:
                err.append(f"{i}: unknown entity &{ent};")
        if re.search(r"&(?![^;\s]+;)", pay):
            err.append(f"{i}: bare &")
        for t in re.findall(r"<[^>]*>", pay):
            if not TAG_OK.fullmatch(t):
                err.append(f"{i}: unknown markup {t}")
        if pay != pay.strip() or pay == "":
            err.append(f"{i}: payload empty or with outer blanks")
        if tag == "AM:":
            if nr_seen or qs:
                err.append(f"{i}: AM after the AM block")
            topics.append(pay)
        elif tag == "NR:":
            if pay != "5" or nr_seen or not topics:
                err.append(f"{i}: NR must be 5, once, after AM")
            nr_seen = True
        elif tag == "QI:":
            if not nr_seen:
                err.append(f"{i}: QI before NR")
            m = re.fullmatch(r"(\d+),(\d+),(\d+),(\d+)", pay)
            if not m:
                err.append(f"{i}: bad QI {pay}")
                continue
            cur = dict(line=i, g=int(m[1]), t=int(m[2]), d=int(m[3]),
                       r=int(m[4]), tags=[], f={})
            qs.append(cur)
        else:
            if cur is None:
                err.append(f"{i}: {tag} outside a question")
                continue
            cur["tags"].append(tag)
            cur["f"][tag] = pay
    order = ["QD:", "NO:", "LE:", "HI:", "IM:", "R1:", "R2:", "R3:", "R4:", "R5:"]
    seen_t, last_t, runs = set(), 0, 1  # a second run of topics holds the appended questions
    for k, q in enumerate(qs, 1):
        w = f"q{q['g']} (line {q['line']})"
        if q["g"] != k:
            err.append(f"{w}: gazette should be {k}")
        if not 1 <= q["t"] <= len(topics):
            err.append(f"{w}: topic out of range")
        if q["t"] != last_t:
            if q["t"] < last_t and runs == 1:
                runs, seen_t = 2, set()
            elif q["t"] in seen_t or q["t"] < last_t:
                err.append(f"{w}: topic {q['t']} not contiguous / in order")
            seen_t.add(q["t"])
            last_t = q["t"]
        if q["d"] not in (1, 2, 3, 9):
            err.append(f"{w}: difficulty")
        if not 1 <= q["r"] <= 5:
            err.append(f"{w}: answer")
        tg = q["tags"]
        if len(set(tg)) != len(tg) or tg != sorted(tg, key=order.index):
            err.append(f"{w}: tags repeated or out of order {tg}")
        for need in ("QD:", "R1:", "R2:", "R3:", "R4:", "R5:"):
            if need not in tg:
                err.append(f"{w}: missing {need}")
        ans = [q["f"].get(f"R{j}:") for j in range(1, 6)]
        if len(set(ans)) != 5:
            err.append(f"{w}: duplicate answers")
        if q["d"] == 9 and "NO:" not in tg:
            err.append(f"{w}: annulled without NO")
        if "IM:" in tg:
            if q["f"]["IM:"] != "1":
                err.append(f"{w}: IM must be 1")
            if q["g"] % 2 == 0:
                err.append(f"{w}: picture question with even number")
            if not os.path.exists(os.path.join(HERE, "img", f"dom{q['g']}.gif")):
                err.append(f"{w}: missing img/dom{q['g']}.gif")
        if q["t"] == 1:
            if len(q["f"].get("QD:", "")) > 70 or max(len(a or "") for a in ans) > 30:
                err.append(f"{w}: topic 1 text too long")
    # reading passages: runs of identical LE without a table, 3..5 long
    runs, prev = [], None
    for q in qs:
        le = q["f"].get("LE:")
        if le and "<table" not in le:
            if le == prev:
                runs[-1].append(q["g"])
            else:
                runs.append([q["g"]])
            words = len(re.sub(r"<[^>]*>", " ", le).split())
            if not 80 <= words <= 200:
                err.append(f"q{q['g']}: passage has {words} words")
        prev = le
    for r in runs:
        if not 3 <= len(r) <= 5:
            err.append(f"passage at q{r[0]} shared by {len(r)} questions")
    for e in err:
        print("ERR", e)
    for q in qs:
        if q["d"] != 9 and assolute(q):
            print(f"NOTE q{q['g']}: absolute word only in wrong answer(s) "
                  + ", ".join("ABCDE"[j - 1] for j in assolute(q)))
    n = len(qs)
    print(f"questions {n}, topics {len(topics)}")
    for t in range(1, len(topics) + 1):
        tq = [q for q in qs if q["t"] == t]
        d = Counter(q["d"] for q in tq)
        r = Counter(q["r"] for q in tq)
        print(f"  {t:2} {len(tq):3}  diff {dict(sorted(d.items()))}  "
              f"ans {''.join('ABCDE'[j-1]*0 + str(r[j]) + ' ' for j in range(1, 6))}"
              f" {topics[t-1]}")
    hi = sum("HI:" in q["tags"] for q in qs)
    print(f"HI {hi} ({hi / max(n, 1):.0%}), passages {len(runs)}, "
          f"pictures {[q['g'] for q in qs if 'IM:' in q['tags']]}")
    print(f"tables {sum('<table' in q['f'].get('LE:', '') for q in qs)}, "
          f"pre {sum('<pre>' in q['f'].get('QD:', '') for q in qs)}, "
          f"annulled {[q['g'] for q in qs if q['d'] == 9]}")
    print("answers overall", dict(sorted(Counter('ABCDE'[q['r'] - 1] for q in qs).items())))
    return 1 if err else 0


if __name__ == "__main__":
    sys.exit(main())
