#!/usr/bin/env bash
# Screenshots of the progress window on a history built by real tests: the program under Xvfb and
# openbox answers TESTS tests of 30 questions with keys (letters at random, every box confirmed),
# then opens "Progressi" and shows each tab; also the statistics window and the start screen's
# "Stampa..." saving a PDF (its pages as pictures too). FOLDER keeps the banks, statistics and
# history between runs: a second run with TESTS 0 shows the same history at another screen size.
# Usage: scripts/schermate-progressi.sh OUT_DIR [WIDTHxHEIGHT] [TESTS] [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
uscita=$(realpath -m "$1"); schermo=${2:-1024x768}; prove=${3:-6}; lavoro=${4:-}
mancanti=()
for p in xvfb openbox imagemagick xdotool x11-utils poppler-utils; do
    dpkg-query -W -f='${Status}' "$p" 2> /dev/null | grep -q "install ok installed" || mancanti+=("$p")
done
if [ ${#mancanti[@]} -gt 0 ]; then
    sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${mancanti[@]}" > /dev/null
fi
mkdir -p "$uscita"
if [ -z "$lavoro" ]; then
    lavoro=$(mktemp -d)
    trap 'kill $(jobs -p) 2> /dev/null || true; rm -rf "$lavoro"' EXIT
else
    mkdir -p "$lavoro"
    trap 'kill $(jobs -p) 2> /dev/null || true' EXIT
fi
[ -f "$lavoro/tq_d.bin" ] || cp -r build/bin/tq_d.bin build/bin/tq_l.bin build/bin/img "$lavoro/"
mkdir -p "$lavoro/config/Tormiquest" "$lavoro/home"
printf '[ZUZIZA]\nCodConcorso=D\nTema=default\nNumero=30\nCartellaEsportazioni=%s\n' "$lavoro" \
    > "$lavoro/config/Tormiquest/Tormiquest.ini"

export DISPLAY=:58
Xvfb "$DISPLAY" -screen 0 "${schermo}x24" -nolisten tcp > /dev/null 2>&1 &
sleep 1
openbox > /dev/null 2>&1 &
sleep 1
HOME=$lavoro/home XDG_CONFIG_HOME=$lavoro/config build/bin/tormiquestquiz --cartella "$lavoro" > "$lavoro/log" 2>&1 &
foto() { sleep "${2:-1.2}"; import -window root "$uscita/$1.png"; }
tasto() { xdotool key --delay 80 "$@"; }
visibile() { xdotool search --onlyvisible --name "$1" > /dev/null 2>&1; }
attiva() {
    sleep 0.3
    finestra=$(xdotool search --onlyvisible --name "$1" 2> /dev/null | tail -1 || true)
    [ -n "$finestra" ] && xdotool windowfocus "$finestra" 2> /dev/null || true
}
clic() { # twips inside the window found last
    local info x y
    info=$(xwininfo -id "$finestra")
    x=$(awk '/Absolute upper-left X/ {print $4}' <<< "$info")
    y=$(awk '/Absolute upper-left Y/ {print $4}' <<< "$info")
    xdotool mousemove $((x + $1 / 15)) $((y + $2 / 15)) click 1
}

sleep 2
attiva "Selezione del concorso"; tasto Return; sleep 1.5
lettere=(a b c d)
for ((t = 1; t <= prove; t++)); do
    attiva "tormiquestquiz - Comune"
    # Topics in turn: all, then the first three.
    clic 2760 1750; tasto Home; for ((k = 0; k < (t - 1) % 4; k++)); do tasto Down; done
    clic 2760 6030; sleep 2 # > INIZIA NUOVO TEST <
    for ((passo = 0; passo < 200; passo++)); do
        if visibile "^Esito risposta$"; then attiva "^Esito risposta$"; tasto Return; sleep 0.3
        elif visibile "^Quesito annullato$"; then attiva "^Quesito annullato$"; tasto Return; sleep 0.3
        elif visibile "^tormiquestquiz$"; then attiva "^tormiquestquiz$"; tasto Return; sleep 1.5; break
        else attiva "tormiquestquiz - Comune"; tasto "${lettere[RANDOM % 4]}"; sleep 0.4
        fi
    done
done
attiva "tormiquestquiz - Comune"; foto 01-avvio
clic 6757 6577 # Progressi
sleep 2; attiva "^Progressi"; foto 02-punteggio 1
tasto alt+a; foto 03-argomenti 1
tasto alt+t; foto 04-tempi 1
tasto alt+r; foto 05-ripasso 1
tasto Escape; sleep 1
attiva "tormiquestquiz - Comune"; clic 9397 5857; foto 06-statistiche 2 # Visualizza statistiche
attiva "Statistiche"; tasto Escape; sleep 1
attiva "tormiquestquiz - Comune"; clic 9382 6577; sleep 2 # Stampa...
attiva "(PDF)"; foto 07-stampa-dialogo 0.5
tasto ctrl+a; xdotool type --delay 20 "$lavoro/stampato.pdf"; tasto Return; sleep 3
if [ -f "$lavoro/stampato.pdf" ]; then
    pdftoppm -r 60 -png "$lavoro/stampato.pdf" "$uscita/08-pdf"
    pdftotext -layout "$lavoro/stampato.pdf" "$uscita/08-pdf.txt"
fi
build/bin/tqbanca storia --cartella "$lavoro" --banca tq_d.bin > "$uscita/storia.txt" || true
echo "screenshots in $uscita"
