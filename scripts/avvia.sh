#!/usr/bin/env bash
# Builds the program and starts it. Any argument is passed on (for example --cartella DIR).
set -euo pipefail
cd "$(dirname "$0")/.."

"./scripts/dipendenze.sh"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j2

# Until the windows exist, check the installed banks (or a generated one while there are none).
banche=(build/bin/tq_*.bin)
if [ ! -e "${banche[0]}" ]; then
    build/bin/tqbanca genera --quesiti 1000 build/bin/generata.bin
    banche=(build/bin/generata.bin)
fi
for b in "${banche[@]}"; do
    build/bin/tqbanca verifica "$b"
done
