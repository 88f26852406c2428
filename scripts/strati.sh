#!/usr/bin/env bash
# Fails when a file of src/ includes a file of a higher layer. A folder may include its own files
# and those of every folder before it in this list; nothing may include a folder after its own.
set -euo pipefail
cd "$(dirname "$0")/../src"
strati=(common state bank import compose stats session history memory print review exam progress app)

livello() {
    local i
    for i in "${!strati[@]}"; do
        [ "${strati[$i]}" = "$1" ] && { echo "$i"; return; }
    done
    echo -1
}

errori=0
while IFS= read -r file; do
    cartella=${file%%/*}
    proprio=$(livello "$cartella")
    if [ "$proprio" -lt 0 ]; then
        echo "$file: folder $cartella is not in the layer list of scripts/strati.sh"
        errori=1
        continue
    fi
    while IFS= read -r incluso; do
        altro=$(livello "$incluso")
        if [ "$altro" -lt 0 ] || [ "$altro" -gt "$proprio" ]; then
            echo "$file includes $incluso/, a higher layer than $cartella/"
            errori=1
        fi
    done < <(sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z]*\)/.*|\1|p' "$file")
done < <(find . -mindepth 2 \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./||' | sort)
[ "$errori" -eq 0 ] && echo "Layers: every include points down (${strati[*]})"
exit "$errori"
