#!/usr/bin/env bash
# Builds everything and runs every test. With --sanitize the build lives in build-asan/ and
# runs under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

"./scripts/dipendenze.sh"

cartella=build
opzioni=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
    cartella=build-asan
    opzioni=(-DCMAKE_BUILD_TYPE=Debug -DTQ_SANITIZE=ON)
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi

cmake -S . -B "$cartella" "${opzioni[@]}" > /dev/null
cmake --build "$cartella" -j2
ctest --test-dir "$cartella" --output-on-failure -j2
