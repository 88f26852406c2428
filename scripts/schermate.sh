#!/usr/bin/env bash
# Screenshots of the real program under Xvfb, driven by the keyboard and the mouse as a user would,
# for looking at it: every window in one theme, at one screen size, with or without a window manager.
# Usage: scripts/schermate.sh OUT_DIR [WIDTHxHEIGHT] [default|bright|dark] [openbox|nessuno]
set -euo pipefail
cd "$(dirname "$0")/.."
uscita=$(realpath -m "$1"); schermo=${2:-1024x768}; tema=${3:-default}; wm=${4:-openbox}
mancanti=()
for p in xvfb openbox imagemagick xdotool x11-utils; do
    dpkg-query -W -f='${Status}' "$p" 2> /dev/null | grep -q "install ok installed" || mancanti+=("$p")
done
if [ ${#mancanti[@]} -gt 0 ]; then
    sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${mancanti[@]}" > /dev/null
fi
mkdir -p "$uscita"
lavoro=$(mktemp -d)
trap 'kill $(jobs -p) 2> /dev/null || true; cp "$lavoro/log" "$uscita/log.txt"; rm -rf "$lavoro"' EXIT
cp -r build/bin/tq_d.bin build/bin/tq_l.bin build/bin/img "$lavoro/"
mkdir -p "$lavoro/config/Tormiquest"
printf '[ZUZIZA]\nCodConcorso=D\nTema=%s\nNumero=30\n' "$tema" > "$lavoro/config/Tormiquest/Tormiquest.ini"

export DISPLAY=:57
Xvfb "$DISPLAY" -screen 0 "${schermo}x24" -nolisten tcp > /dev/null 2>&1 &
sleep 1
[ "$wm" = openbox ] && { openbox > /dev/null 2>&1 & sleep 1; }
XDG_CONFIG_HOME=$lavoro/config build/bin/tormiquestquiz --cartella "$lavoro" > "$lavoro/log" 2>&1 &
foto() { sleep "${2:-1.2}"; import -window root "$uscita/$1.png"; }
tasto() { xdotool key --delay 120 "$@"; }
# The window whose title matches, given the keyboard focus (with or without a window manager).
attiva() {
    sleep 0.5
    finestra=$(xdotool search --onlyvisible --name "$1" 2> /dev/null | tail -1 || true)
    [ -n "$finestra" ] && xdotool windowfocus "$finestra" 2> /dev/null || true
}
# Clicks at a place given in twips inside that window (15 twips a pixel at 96 dpi).
clic() {
    local info x y
    info=$(xwininfo -id "$finestra")
    x=$(awk '/Absolute upper-left X/ {print $4}' <<< "$info")
    y=$(awk '/Absolute upper-left Y/ {print $4}' <<< "$info")
    xdotool mousemove $((x + $1 / 15)) $((y + $2 / 15)) click 1
}

foto 01-concorso 2
attiva "Selezione del concorso"; tasto Return
foto 02-avvio
attiva "tormiquestquiz - Comune"; clic 9397 5857; foto 03-statistiche 2
attiva "Statistiche"; tasto Escape; sleep 1
attiva "tormiquestquiz - Comune"; clic 2760 6030     # > INIZIA NUOVO TEST <
foto 04-test 2
attiva "tormiquestquiz - Comune"; tasto b; foto 05-esito
attiva "Esito risposta"; tasto Return; sleep 0.8
attiva "tormiquestquiz - Comune"; tasto F1; foto 06-aiuto
attiva "Tasti del test"; tasto Escape
for _ in $(seq 1 30); do         # a question with a passage, an explanation or a picture
    attiva "tormiquestquiz - Comune"; tasto F5; sleep 0.6
    for nome in Spiegazione Brano Immagine; do
        if xdotool search --onlyvisible --name "^$nome\$" > /dev/null 2>&1; then
            foto "07-$nome" 0.3; attiva "^$nome\$"; tasto Escape; break 2
        fi
    done
    tasto F3; sleep 0.5
done
attiva "tormiquestquiz - Comune"; tasto Escape; foto 08-interrompi
attiva "Attenzione"; tasto alt+s; sleep 1.5       # Sì: the start screen comes back
attiva "tormiquestquiz - Comune"; clic 1500 6577; foto 09-test-svolti 2     # "Rivedi i test"
attiva "Test svolti"; tasto Return; foto 10-revisione 2
attiva "Revisione del test"; tasto Down Down; foto 11-revisione-dettaglio
tasto alt+e; foto 12-revisione-errati
tasto Escape; sleep 0.5; attiva "Test svolti"; tasto Escape; sleep 0.8
attiva "tormiquestquiz - Comune"; clic 4132 6577; foto 13-profilo-esame 2    # "Simulazione d'esame"
attiva "profilo"; tasto Return; foto 14-esame 2
attiva "Simulazione d'esame -"; tasto b Next c Next; foto 15-esame-risposte
tasto ctrl+Return; foto 16-consegna
attiva "Consegna"; tasto alt+s; foto 17-risultato 2
attiva "Risultato dell'esame"; tasto alt+r; foto 18-revisione-esame 2
attiva "Revisione del test"; tasto Escape; sleep 0.5; attiva "Risultato dell'esame"; tasto Escape
echo "screenshots in $uscita"
