#!/usr/bin/env bash
# Installs into a temporary prefix and runs the installed programs as a user who cannot write there:
# the statistics must land in that user's own program folder, filled from the installed banks.
# Usage: installa.sh BUILD_DIR [SOURCE_DIR]
set -euo pipefail
build=$1
sorgenti=${2:-$(dirname "$0")/..}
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

# A newer installed bank replaces the user's copy, and each statistics record follows its question:
# first an earlier bank is installed and copied, a record is noted for its first question, then the
# bank of this version is installed over it.
condivisa=$prefisso/share/tormiquestquiz
scrivi_prefisso() { [ "$(id -u)" -eq 0 ] || chmod -R u+w "$prefisso"; "$@"; [ "$(id -u)" -eq 0 ] || chmod -R a-w "$prefisso"; }
cp "$condivisa/tq_d.bin" "$radice/attuale.bin"
scrivi_prefisso cp "$sorgenti/tests/dati/tq_d_prima.bin" "$condivisa/tq_d.bin"
scrivi_prefisso touch -d '2 days ago' "$condivisa/tq_d.bin"
rm -f "$utente/tq_d.bin" "$utente/tq_d.bin.rec"
esegui "$prefisso/bin/tqbanca" estrai --banca tq_d.bin --numero 1 > /dev/null
cmp -s "$utente/tq_d.bin" "$sorgenti/tests/dati/tq_d_prima.bin" || { echo "the earlier bank was not copied"; exit 1; }
printf '\x07' | dd of="$utente/tq_d.bin.rec" bs=1 seek=0 conv=notrunc status=none
scrivi_prefisso cp "$radice/attuale.bin" "$condivisa/tq_d.bin"
esegui "$prefisso/bin/tqbanca" estrai --banca tq_d.bin --numero 1 > /dev/null
cmp -s "$utente/tq_d.bin" "$radice/attuale.bin" || { echo "the newer installed bank did not replace the copy"; exit 1; }
[ "$(od -An -tu1 -N1 "$utente/tq_d.bin.rec" | tr -d ' ')" = 7 ] || { echo "the statistics did not follow"; exit 1; }
[ "$(stat -c %s "$utente/tq_d.bin.rec")" -eq $(( $(grep -c '^QI:' <(esegui "$prefisso/bin/tqbanca" esporta "$utente/tq_d.bin")) * 20 )) ] ||
    { echo "the statistics file does not match the new bank"; exit 1; }

# A bank the user changed is never replaced, even by a newer installed one.
printf 'AM:La mia banca\r\n' > "$utente/tq_l.bin"
scrivi_prefisso touch "$condivisa/tq_l.bin"
esegui "$prefisso/bin/tqbanca" estrai --banca tq_d.bin --numero 1 > /dev/null
[ "$(cat "$utente/tq_l.bin")" = "$(printf 'AM:La mia banca\r\n')" ] || { echo "the user's own bank was overwritten"; exit 1; }

# Without HOME (a service, a broken session), the home the system knows for the user is tried, then
# a temporary folder, and the user is told. Only as root: another user's home is the real one.
if [ "$(id -u)" -eq 0 ]; then
    mkdir -p "$radice/tmp" && chown nobody "$radice/tmp"
    senza_casa() { "${come[@]}" env -i TMPDIR="$radice/tmp" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen "$@"; }
    senza_casa "$prefisso/bin/tqbanca" estrai --banca tq_d.bin --numero 1 > /dev/null 2> "$radice/errori"
    grep -q "una cartella temporanea" "$radice/errori" || { echo "no word about the temporary folder"; exit 1; }
    ls "$radice"/tmp/tormiquestquiz-*/tq_d.bin.rec > /dev/null || { echo "statistics not kept without HOME"; exit 1; }
fi

# The program itself starts from the prefix and keeps running until it is stopped.
set +e
esegui timeout 3 "$prefisso/bin/tormiquestquiz" > /dev/null 2>&1
esito=$?
set -e
[ $esito -eq 124 ] || { echo "tormiquestquiz did not start (exit $esito)"; exit 1; }
echo "installed copy works from $utente"
