#!/usr/bin/env bash
# Builds the program and starts it. Arguments are passed on, for example --cartella DIR to keep
# banks, pictures, statistics and logs in another folder.
set -euo pipefail
cd "$(dirname "$0")/.."

"./scripts/dipendenze.sh"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j2
exec build/bin/tormiquestquiz "$@"
