#!/usr/bin/env bash
# Times `tqbanca estrai --numero 30` in each of the five orders against `wc -l` on the same bank,
# for generated banks of 10,000, 100,000 and 1,000,000 questions, with peak memory; then the cost
# of one statistics update on the largest statistics file, and the statistics window filling and
# sorting the rows of the 100,000-question bank, the daily review rebuilding every memory state from a
# history of 300,000 answers, and the progress window opening on a history of 10,000 tests and 300,000
# answers of bank D (generated once into FOLDER/progressi) and on 1,000,020 answers with the daily review and
# the answers' table against sqlite3 reading the same rows, the import's list parser on a generated
# 5,000-question list, and the reading of a generated 5,000-question PDF (written once into FOLDER).
# Prints Markdown tables.
# Usage: bench/misura.sh [FOLDER]   (FOLDER holds the generated banks; default /tmp/tq-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
dati=${1:-/tmp/tq-bench}
mkdir -p "$dati"

./scripts/dipendenze.sh
command -v /usr/bin/time > /dev/null || { sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo; $sudo apt-get install -y -qq time; }
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j2 --target tqbanca banche bench_statistiche bench_statistiche_finestra bench_ripasso bench_progressi \
    bench_import bench_importa_pdf > /dev/null
tq=build/bin/tqbanca

# Best of five runs: "seconds peak-KB" (wall time from the shell's microsecond clock).
migliore() {
    local meglio="" riga misura inizio fine
    misura=$(mktemp)
    for _ in 1 2 3 4 5; do
        inizio=$EPOCHREALTIME
        /usr/bin/time -f "%M" -o "$misura" "$@" > /dev/null 2>&1 || true
        fine=$EPOCHREALTIME
        riga="$(awk -v a="$inizio" -v b="$fine" 'BEGIN{printf "%.3f", b - a}') $(tail -n 1 "$misura")"
        if [ -z "$meglio" ] || awk -v a="${riga%% *}" -v b="${meglio%% *}" 'BEGIN{exit !(a<b)}'; then
            meglio=$riga
        fi
    done
    rm -f "$misura"
    echo "$meglio"
}

echo "| questions | bank MB | wc -l s | order | estrai s | ratio to wc -l | peak MB | peak / bank |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|"
for n in 10000 100000 1000000; do
    banca=tq_bench_$n.bin
    [ -f "$dati/$banca" ] || "$tq" genera --quesiti "$n" "$dati/$banca"
    rm -f "$dati/$banca.rec"
    mb=$(awk -v b="$(stat -c %s "$dati/$banca")" 'BEGIN{printf "%.1f", b/1048576}')
    cat "$dati/$banca" > /dev/null # in the page cache for both tools
    wc=$(migliore wc -l "$dati/$banca")
    wcs=${wc%% *}
    for ordine in 0 1 2 3 4; do
        e=$(migliore "$tq" estrai --cartella "$dati" --banca "$banca" --numero 30 --ordine "$ordine" --seme 1)
        s=${e%% *}
        kb=${e##* }
        awk -v n="$n" -v mb="$mb" -v wc="$wcs" -v o="$ordine" -v s="$s" -v kb="$kb" 'BEGIN{
            printf "| %d | %s | %.3f | %d | %.3f | %.1f | %.0f | %.2f |\n", n, mb, wc, o, s, (wc > 0 ? s / wc : 0), kb / 1024, kb / 1024 / mb }'
    done
done
echo
build/bin/bench_statistiche "$dati/tq_bench_1000000.bin.rec" 100000
build/bin/bench_statistiche_finestra "$dati/tq_bench_100000.bin" 2> /dev/null
build/bin/bench_ripasso "$dati" tq_bench_10000.bin 300000
mkdir -p "$dati/progressi"
[ -f "$dati/progressi/tq_d.bin" ] || cp build/bin/tq_d.bin "$dati/progressi/"
build/bin/bench_progressi "$dati/progressi/tq_d.bin" 2> /dev/null
# A million answers: the progress window, then the review and the answers' table against sqlite3 reading
# the same rows (best of five each).
mkdir -p "$dati/progressi1m"
[ -f "$dati/progressi1m/tq_d.bin" ] || cp build/bin/tq_d.bin "$dati/progressi1m/"
build/bin/bench_progressi "$dati/progressi1m/tq_d.bin" 33334 2> /dev/null
db="$dati/progressi1m/tq_d.storia.db"
echo "ripasso, 1M risposte: $(migliore "$tq" ripasso --cartella "$dati/progressi1m" --banca tq_d.bin --numero 30 --seme 1) s KB;" \
    "sqlite3: $(migliore sqlite3 "$db" "SELECT chiave, argomento, esito, millisecondi, ora FROM risposta WHERE esito IN ('esatta', 'errata') ORDER BY id")"
echo "storia --risposte --csv, 1M risposte: $(migliore "$tq" storia --cartella "$dati/progressi1m" --banca tq_d.bin --risposte --csv) s KB;" \
    "sqlite3 -csv: $(migliore sqlite3 -csv "$db" "SELECT test, posizione, codice, chiave, argomento, data, corretta, esito, millisecondi, ora, impronta FROM risposta ORDER BY ora, id")"
echo "ripasso senza storico, 1M quesiti: $(migliore "$tq" ripasso --cartella "$dati" --banca tq_bench_1000000.bin --numero 30 --seme 1) s KB;" \
    "wc -l: $(migliore wc -l "$dati/tq_bench_1000000.bin")"
echo
build/bin/bench_import 5000
build/bin/bench_importa_pdf "$dati/banca_5000.pdf" 5000 2> /dev/null
