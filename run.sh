#!/usr/bin/env bash
# Installs what is missing, builds and starts the program; with --galerie the control gallery instead.
# The other arguments are passed on to the program started.
set -euo pipefail
cd "$(dirname "$0")"

program=build/app/Pelomar
args=()
for arg in "$@"; do
    if [ "$arg" = "--galerie" ]; then
        program=build/galerie/kol-galerie
    else
        args+=("$arg")
    fi
done

scripts/install-deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Kein Bildschirm gefunden (DISPLAY ist leer). Mit Xvfb starten:" >&2
    echo "  xvfb-run -a ./run.sh" >&2
    exit 1
fi
exec "$program" ${args[@]+"${args[@]}"}
