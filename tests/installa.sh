#!/usr/bin/env bash
# Installs into a temporary prefix and runs the installed programs as a user who cannot write there:
# the statistics must land in that user's own program folder, filled from the installed banks.
# Usage: installa.sh BUILD_DIR
set -euo pipefail
build=$1
radice=$(mktemp -d)
trap 'chmod -R u+w "$radice" 2> /dev/null; rm -rf "$radice"' EXIT
chmod 755 "$radice"
prefisso=$radice/prefisso
casa=$radice/casa
cmake --install "$build" --prefix "$prefisso" > /dev/null
mkdir -p "$casa"

for f in bin/tormiquestquiz bin/tqbanca share/tormiquestquiz/tq_d.bin share/tormiquestquiz/tq_l.bin \
         share/applications/io.tormiquest.tormiquestquiz.desktop \
         share/icons/hicolor/scalable/apps/io.tormiquest.tormiquestquiz.svg \
         share/metainfo/io.tormiquest.tormiquestquiz.metainfo.xml; do
    [ -e "$prefisso/$f" ] || { echo "missing after install: $f"; exit 1; }
done
ls "$prefisso"/share/tormiquestquiz/img/dom*.gif > /dev/null

# As root, drop to nobody, who owns nothing in the prefix; otherwise take the prefix's write access away.
come=()
if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody "$casa"
    come=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
    chmod -R a-w "$prefisso"
fi
esegui() { "${come[@]}" env -i HOME="$casa" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen "$@"; }

esegui "$prefisso/bin/tqbanca" estrai --banca tq_d.bin --numero 3 --ordine 1 > "$radice/estratti"
[ "$(wc -l < "$radice/estratti")" -eq 3 ] || { echo "no test drawn"; exit 1; }
utente=$casa/.local/share/tormiquestquiz
[ -s "$utente/tq_d.bin" ] && [ -e "$utente/img" ] || { echo "the user folder was not filled"; exit 1; }
[ -e "$utente/tq_d.bin.rec" ] || { echo "statistics not in the user folder"; exit 1; }
[ ! -e "$prefisso/share/tormiquestquiz/tq_d.bin.rec" ] || { echo "statistics written into the prefix"; exit 1; }

# A statistics file of the user is never replaced: the next run keeps it as it is.
printf 'dati' > "$utente/tq_d.bin.rec"
esegui "$prefisso/bin/tqbanca" estrai --banca tq_d.bin --numero 1 > /dev/null
[ "$(cat "$utente/tq_d.bin.rec")" = "dati" ] || { echo "the user's statistics were overwritten"; exit 1; }

# The program itself starts from the prefix and keeps running until it is stopped.
set +e
esegui timeout 3 "$prefisso/bin/tormiquestquiz" > /dev/null 2>&1
esito=$?
set -e
[ $esito -eq 124 ] || { echo "tormiquestquiz did not start (exit $esito)"; exit 1; }
echo "installed copy works from $utente"
