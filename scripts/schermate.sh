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
# Clicks at a place given in twips inside the active window (15 twips a pixel at 96 dpi).
clic() {
    local info x y
    info=$(xwininfo -id "$(xdotool getactivewindow)")
    x=$(awk '/Absolute upper-left X/ {print $4}' <<< "$info")
    y=$(awk '/Absolute upper-left Y/ {print $4}' <<< "$info")
    xdotool mousemove $((x + $1 / 15)) $((y + $2 / 15)) click 1
}

foto 01-concorso 2
tasto Return
foto 02-avvio
clic 9397 5857; foto 03-statistiche 2
tasto Escape; sleep 1
clic 2760 6030                     # > INIZIA NUOVO TEST <
foto 04-test 2
tasto b; foto 05-esito
tasto Return; sleep 0.8
tasto F1; foto 06-aiuto; tasto Escape
for i in $(seq 1 30); do         # a question with a passage, an explanation or a picture
    if xdotool search --onlyvisible --name "tormiquestquiz - " > /dev/null && \
       [ -n "$(xdotool getactivewindow getwindowname | grep -v 'Esito')" ]; then :; fi
    tasto F5; sleep 0.6
    nome=$(xdotool getactivewindow getwindowname)
    case "$nome" in Spiegazione|Brano|Immagine) foto "07-$nome" 0.3; tasto Escape; break;; esac
    tasto F3; sleep 0.5
done
tasto Escape; foto 08-interrompi
echo "screenshots in $uscita"
