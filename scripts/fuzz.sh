#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and runs each for SECONDS (default 60) on a copy of
# its seed corpus. Findings land in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
secondi=${1:-60}

"./scripts/dipendenze.sh" --fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTQ_FUZZ=ON \
    -DBUILD_TESTING=OFF > /dev/null
harness=(banca decode visualfix tabella sessione impostazioni import_lista import_piattaforme import_contenitori)
cmake --build build-fuzz -j2 --target "${harness[@]/#/fuzz_}"

mkdir -p build-fuzz/findings
for h in "${harness[@]}"; do
    lavoro=build-fuzz/corpus/$h
    mkdir -p "$lavoro"
    cp -n fuzz/corpus/$h/* "$lavoro"/ 2> /dev/null || true
    echo "== fuzz_$h for ${secondi}s"
    build-fuzz/bin/fuzz_$h "$lavoro" -max_total_time="$secondi" -max_len=65536 -timeout=20 -rss_limit_mb=2048 \
        -artifact_prefix=build-fuzz/findings/$h- -print_final_stats=1 2>&1 | grep -E "^(stat::|#[0-9]+ *DONE|==|SUMMARY)" || true
    if ls build-fuzz/findings/$h-* > /dev/null 2>&1; then
        echo "fuzz_$h found a failing input:" build-fuzz/findings/$h-*
        exit 1
    fi
done
