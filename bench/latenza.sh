#!/usr/bin/env bash
# Times the trainer's windows from outside, as a candidate sees them: under Xvfb with openbox, bench/latenza/sonda
# presses a key (or clicks) through the X server and waits for the screen's damage events to stop; the time is
# from the key to the last change. For tests of 30, 1,000 and 100,000 questions (banks from `tqbanca genera`),
# each run takes: the competition chosen -> the start screen painted, "INIZIA NUOVO TEST" -> the first question
# painted, then ANSWERS times the answer key -> the feedback painted and Enter -> the next question painted.
# The minimal Qt program bench/latenza/riferimento.cpp (same windows, nothing behind them) runs the same steps in
# the same runs, interleaved; PRIMA=/path/to/an/earlier/tormiquestquiz adds that build as a third program.
# Prints medians, the 90th percentile and the worst, and the median count of separate paints (bursts of damage).
# STORIA=/path/to/tq_d.storia.db (a history of the 100,000-question bank, e.g. from bench_ripasso) times only the
# first two steps, on that bank with that history (the start screen's daily review count reads all of it).
# Usage: bench/latenza.sh [FOLDER [RUNS [ANSWERS]]]   (FOLDER holds the generated banks; default /tmp/tq-latenza)
set -euo pipefail
cd "$(dirname "$0")/.."
dati=${1:-/tmp/tq-latenza}
giri=${2:-3}
risposte=${3:-10}
mkdir -p "$dati"

./scripts/dipendenze.sh
# What only this benchmark needs: the X server, a window manager, the damage and key injection libraries.
mancanti=()
for p in xvfb openbox xdotool libx11-dev libxdamage-dev libxtst-dev gcc python3; do
    dpkg-query -W -f='${Status}' "$p" 2> /dev/null | grep -q "install ok installed" || mancanti+=("$p")
done
if [ ${#mancanti[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${mancanti[@]}"
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j2 --target tormiquestquiz tqbanca riferimento_finestre > /dev/null
cc -O2 -o build/bin/sonda bench/latenza/sonda.c -lX11 -lXdamage -lXtst
sonda=$PWD/build/bin/sonda

schermo=:$((90 + RANDOM % 100))
Xvfb "$schermo" -screen 0 1280x1024x24 -nolisten tcp > "$dati/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY=$schermo
avviato=""
fine() {
    [ -n "$avviato" ] && kill -9 "$avviato" 2> /dev/null || true
    [ -n "${wm:-}" ] && kill "$wm" 2> /dev/null || true
    kill "$xvfb" 2> /dev/null || true
}
trap fine EXIT
for _ in $(seq 50); do xdotool getmouselocation > /dev/null 2>&1 && break; sleep 0.1; done
openbox > "$dati/openbox.log" 2>&1 &
wm=$!
sleep 1

programmi=("attuale=$PWD/build/bin/tormiquestquiz" "riferimento=$PWD/build/bin/riferimento_finestre")
[ -n "${PRIMA:-}" ] && programmi+=("prima=$PRIMA")
for n in 30 1000 100000; do
    [ -f "$dati/banca_$n.bin" ] || build/bin/tqbanca genera --quesiti "$n" "$dati/banca_$n.bin" > /dev/null
done

misure=$dati/misure.txt
: > "$misure"
# misura PROGRAM SIZE WHAT KEY [QUIET_MS [finestra]]: one timed step, appended as "program size what ms paints".
misura() {
    local r
    r=$("$sonda" "$4" "${5:-150}" 30000 ${6:-})
    echo "$1 $2 $3 ${r%% *} $(echo "$r" | cut -d' ' -f3)" >> "$misure"
}
# A question the bank marks annulled opens its notice after the next question: closed, its step not counted.
annullato() {
    if xdotool search --onlyvisible --name "Quesito annullato" > /dev/null 2>&1; then
        xdotool key Return
        sleep 0.3
        return 0
    fi
    return 1
}

misure_di=(30 1000 100000)
[ -n "${STORIA:-}" ] && misure_di=(100000) && risposte=0
for giro in $(seq "$giri"); do
    for n in "${misure_di[@]}"; do
        for voce in "${programmi[@]}"; do
            nome=${voce%%=*}
            eseguibile=${voce#*=}
            cartella=$dati/giro
            rm -rf "$cartella" "$dati/casa"
            mkdir -p "$cartella" "$dati/casa"
            cp "$dati/banca_$n.bin" "$cartella/tq_d.bin"
            [ -n "${STORIA:-}" ] && cp "$STORIA" "$cartella/tq_d.storia.db"
            if [ "$nome" = riferimento ]; then
                HOME=$dati/casa "$eseguibile" "$n" > "$dati/programma.log" 2>&1 &
                titolo="riferimento - concorso"
            else
                HOME=$dati/casa "$eseguibile" --cartella "$cartella" > "$dati/programma.log" 2>&1 &
                titolo="Selezione del concorso"
            fi
            avviato=$!
            xdotool search --sync --onlyvisible --name "$titolo" > /dev/null
            sleep 1
            misura "$nome" "$n" concorso Return 60 finestra
            sleep 0.5
            if [ "$nome" = riferimento ]; then
                misura "$nome" "$n" inizio Return 150 finestra
            else
                "$sonda" Home 100 > /dev/null # every topic
                eval "$(xdotool getactivewindow getwindowgeometry --shell)"
                misura "$nome" "$n" inizio "clic+$((X + 184))+$((Y + 402))" 150 finestra
            fi
            sleep 1
            annullato || true
            for _ in $(seq 1 "$risposte"); do
                misura "$nome" "$n" risposta a 150 finestra
                if annullato; then sed -i '$d' "$misure"; fi
                misura "$nome" "$n" conferma Return
                if annullato; then sed -i '$d' "$misure"; fi
            done
            kill -9 "$avviato" 2> /dev/null || true
            wait "$avviato" 2> /dev/null || true
            avviato=""
        done
    done
done

python3 - "$misure" << 'EOF'
import sys, statistics
righe = [l.split() for l in open(sys.argv[1]) if l.strip()]
gruppi = {}
for p, n, cosa, ms, tratti in righe:
    gruppi.setdefault((cosa, int(n), p), []).append((float(ms), int(tratti)))
print("| what | questions | program | median ms | p90 ms | worst ms | paints (median) | samples |")
print("|---|---:|---|---:|---:|---:|---:|---:|")
ordine = {"concorso": 0, "inizio": 1, "risposta": 2, "conferma": 3}
for (cosa, n, p), v in sorted(gruppi.items(), key=lambda g: (ordine[g[0][0]], g[0][1], g[0][2])):
    ms = sorted(x[0] for x in v)
    p90 = ms[min(len(ms) - 1, int(0.9 * len(ms)))]
    print(f"| {cosa} | {n} | {p} | {statistics.median(ms):.1f} | {p90:.1f} | {ms[-1]:.1f} | "
          f"{statistics.median(x[1] for x in v):g} | {len(ms)} |")
EOF
