#!/usr/bin/env python3
"""Authoring checker for a question-bank source (tq_d.txt, tq_l.txt).

Usage: check_source.py SOURCE NR
NR = answers per question (4 for bank D, 5 for bank L).
Prints counts; exits 1 on any error.
"""
import os
import re
import sys
from collections import Counter, defaultdict

OPTIONAL = ["NO", "LE", "HI", "IM"]  # the order they must follow after QD
ENTITIES = set("""nbsp alpha beta gamma delta laquo raquo sect szlig yen times divide
plusmn deg middot sup1 sup2 sup3 gt lt le ge ne infin amp pound pi euro #36 #64 copy
rarr lambda xi psi""".split())
TAG_RE = re.compile(r"</?([a-zA-Z]+)[^>]*>")
TEXT_TAGS = {"u", "br", "pre"}
TABLE_TAGS = {"p", "table", "tr", "td"}


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    path, nr = sys.argv[1], int(sys.argv[2])
    errs = []
    qs = []
    topics = []
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    cur = None
    for ln, line in enumerate(lines, 1):
        def err(msg):
            errs.append(f"{path}:{ln}: {msg}")
        try:
            line.encode("cp1252")
        except UnicodeEncodeError as e:
            err(f"character not in Windows-1252: {line[e.start:e.end]!r}")
        if not line.strip() or line.startswith("#"):
            continue
        tag, pay = line[:3], line[3:]
        if len(tag) < 3 or tag[2] != ":":
            err("line without a tag")
            continue
        tag = tag[:2]
        for ent in re.findall(r"&([^;\s&]*);", pay):
            if ent not in ENTITIES:
                err(f"unknown entity &{ent};")
        if re.search(r"&(?![^;\s&]*;)", pay):
            err("bare '&' (write &amp;)")
        allowed = TEXT_TAGS | (TABLE_TAGS if tag == "LE" else set())
        for t in TAG_RE.findall(pay):
            if t.lower() not in allowed:
                err(f"markup <{t}> not allowed in {tag}")
        if re.search(r"<(?![/a-zA-Z])", pay):
            err("literal '<' (write &lt;)")
        if tag == "AM":
            if qs:
                err("AM: after the first question")
            topics.append(pay)
            continue
        if tag == "NR":
            if qs:
                err("NR: after the first question")
            continue
        if tag == "QI":
            m = re.fullmatch(r"(\d+),(\d+),(\d+),(\d+)", pay)
            if not m:
                err("bad QI payload")
                cur = None
                continue
            g, t, d, a = map(int, m.groups())
            cur = dict(ln=ln, g=g, t=t, d=d, a=a, tags=[], f={})
            qs.append(cur)
            if g != len(qs):
                err(f"gazzetta {g}, expected {len(qs)}")
            if not 1 <= t <= len(topics):
                err(f"topic {t} out of range")
            if d not in (1, 2, 3, 9):
                err(f"difficolta {d}")
            if not 1 <= a <= nr:
                err(f"correct answer {a} out of 1..{nr}")
            continue
        if cur is None:
            err(f"{tag}: outside a question")
            continue
        cur["tags"].append(tag)
        cur["f"][tag] = pay
        if not pay.strip():
            err(f"empty {tag}:")
    # per-question structure
    for q in qs:
        where = f"{path}:{q['ln']}: question {q['g']}"
        answers = [f"R{i}" for i in range(1, nr + 1)]
        opt = [t for t in q["tags"] if t in OPTIONAL]
        expect = ["QD"] + sorted(opt, key=OPTIONAL.index) + answers
        if q["tags"] != expect:
            errs.append(f"{where}: tags {q['tags']}, expected order {expect}")
        if "NR" in q["tags"] and nr == 4:
            errs.append(f"{where}: NR: not allowed in this bank")
        if q["d"] == 9 and "NO" not in q["f"]:
            errs.append(f"{where}: annulled without NO:")
        if "IM" in q["f"]:
            gif = os.path.join(os.path.dirname(path), "img", f"dom{q['g']}.gif")
            if not os.path.exists(gif):
                errs.append(f"{where}: missing {gif}")
        rs = [q["f"].get(r, "") for r in answers]
        if len(set(rs)) != len(rs):
            errs.append(f"{where}: duplicate answers")
    # topics contiguous and in order; new questions are appended after the original ones in a
    # second run of the topics, so that earlier codes (and their statistics) keep their questions
    seen, last, runs = set(), None, 1
    for q in qs:
        if q["t"] != last:
            if last is not None and q["t"] < last and runs == 1:
                runs, seen = 2, set()
            elif q["t"] in seen or (last is not None and q["t"] < last):
                errs.append(f"question {q['g']}: topic {q['t']} not contiguous/in order")
            seen.add(q["t"])
            last = q["t"]
    # shared passages (text ones: 3-5 consecutive questions; tables 1-5)
    runs = []
    prev = None
    for q in qs:
        le = q["f"].get("LE")
        if le and le == prev:
            runs[-1][1].append(q["g"])
        elif le:
            runs.append((le, [q["g"]]))
        prev = le
    texts = [r for r in runs if "<table" not in r[0]]
    tables = [r for r in runs if "<table" in r[0]]
    seen_le = Counter(r[0] for r in runs)
    for le, gs in runs:
        n = len(gs)
        if seen_le[le] > 1:
            errs.append(f"passage of question {gs[0]} repeated non-consecutively")
        if "<table" in le:
            if n > 5:
                errs.append(f"table of question {gs[0]} shared by {n} questions")
        elif not 3 <= n <= 5:
            errs.append(f"passage of question {gs[0]} shared by {n} questions (want 3-5)")
    # report
    per = Counter(q["t"] for q in qs)
    print(f"questions: {len(qs)}")
    for i, name in enumerate(topics, 1):
        print(f"  topic {i}: {per[i]:3d}  {name}")
    hi = sum("HI" in q["f"] for q in qs)
    print(f"HI: {hi} ({100 * hi / max(len(qs), 1):.0f}%)")
    print(f"text passages: {len(texts)}  table questions: "
          f"{sum(len(g) for _, g in tables)} ({len(tables)} tables)")
    print("pictures:", [q["g"] for q in qs if "IM" in q["f"]])
    print("pre:", sum("<pre>" in q["f"].get("QD", "") for q in qs))
    print("annulled:", [q["g"] for q in qs if q["d"] == 9])
    print("difficulty:", dict(sorted(Counter(q["d"] for q in qs).items())))
    print("correct:", dict(sorted(Counter(q["a"] for q in qs).items())))
    for e in errs:
        print("ERROR", e)
    sys.exit(1 if errs else 0)


if __name__ == "__main__":
    main()
