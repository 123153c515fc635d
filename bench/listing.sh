#!/bin/bash
# Times the recursive listing with two file-time reads per file against `find` on the same tree.
#   bench/listing.sh <build folder> [<tree>]
# Without <tree> a tree of 100,000 files is built in a temporary folder and removed afterwards.
set -euo pipefail
build=${1:?usage: listing.sh <build folder> [<tree>]}
bench="$build/bench/bench_listing"
[ -x "$bench" ] || { echo "no $bench: build the target bench_listing first" >&2; exit 1; }
if [ $# -ge 2 ]; then
    tree=$2
else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    tree=$work/src
fi
"$bench" "$tree" "${tree}.mirror"
start=$(date +%s%N)
find "$tree" -type f -printf '%T@\n' >/dev/null
end=$(date +%s%N)
printf 'find -type f -printf %%T@: %d.%03d s\n' $(((end - start) / 1000000000)) $((((end - start) / 1000000) % 1000))
